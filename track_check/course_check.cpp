// The course of the track: its traces, each section starting where the one before ends, and the
// loop closing, with what would close it when it does not.

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout_editor/model/layout_edits.h"
#include "mesh/surface_polygons.h"
#include "track/track_validation.h"
#include "track_check/checks.h"
#include "track_check/track_file.h"
#include "track_text/text_numbers.h"

namespace trackcheck {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;

// In (-180, 180].
double Heading(double degrees) {
  const double h = std::remainder(degrees, 360.0);
  return h == -180.0 ? 180.0 : h;
}

double EndHeading(const Section& s) { return s.Orientation + (s.IsStraight() ? 0.0 : s.Curvature); }

std::string Placed(const kurvex::XY& p, double heading) { return "at " + Point(p.x, p.y) + " heading " + Fixed(Heading(heading), 3); }

// How many sections the search for two that close the loop may derive, over all its tries: a
// try derives the whole track some forty times.
constexpr long kSearchSections = 20000;
constexpr int kCandidatesOfEachKind = 3;

// "making section 7 7.500 m shorter (150.000 m instead of 157.500 m)" when one straight, made
// longer or shorter, takes the end onto the start: the gap has no turn and runs along it. The
// straight nearest the end is named. Empty when none can.
std::string OneStraight(const TrackDescription& td, const kurvex::LoopGap& gap) {
  if (std::fabs(gap.degrees) > kurvex::kLoopGapDegrees) return {};
  const Section& first = td.sections.front();
  const Section& last = td.sections.back();
  const double dx = last.EndXY.x - first.StartXY.x, dy = last.EndXY.y - first.StartXY.y;
  for (auto s = td.sections.rbegin(); s != td.sections.rend(); ++s) {
    if (!s->IsStraight()) continue;
    const double cx = kurvex::CosDeg(s->Orientation), cy = kurvex::SinDeg(s->Orientation);
    const double along = dx * cx + dy * cy;
    const double length = s->length - along;
    if (std::fabs(dx * cy - dy * cx) > kurvex::kLoopGapMetres || !(length > 0) ||
        !tracktext::FitsWord(length, tracktext::Unit::kMetres)) continue;
    return "making " + SectionName(s->index) + " " + Metres(std::fabs(along)) + (along > 0 ? " shorter" : " longer") + " (" +
           Metres(length) + " instead of " + Metres(s->length) + ") closes it";
  }
  return {};
}

// "trackscope close FILE 7 8 closes it" for the first two of the last few straights and corners
// with which trazo's closing of the loop succeeds, nearest the end first (the command closes a
// text; a .GTK is told the sections). Empty when none do.
std::string TwoSections(const kurvex::TrackLayout& layout, const std::string& file) {
  std::vector<int> candidates;
  int straights = 0, corners = 0;
  for (int s = int(layout.sections.size()) - 1; s >= 0; --s) {
    int& taken = layout.sections[std::size_t(s)].IsStraight() ? straights : corners;
    if (taken < kCandidatesOfEachKind) ++taken, candidates.push_back(s);
  }
  long tries = kSearchSections / std::max<long>(long(layout.sections.size()), 1);
  for (std::size_t j = 1; j < candidates.size(); ++j) {
    for (std::size_t i = 0; i < j && tries > 0; ++i, --tries) {
      const int a = candidates[j], b = candidates[i];
      if (!trazo::CloseLoop(layout, a, b).change) continue;
      const std::string pair = std::to_string(a) + " " + std::to_string(b);
      if (file.empty() || IsTrackText(file)) {
        return "trackscope close " + (file.empty() ? "FILE" : file) + " " + pair + " closes it";
      }
      return "sections " + std::to_string(a) + " and " + std::to_string(b) +
             " close it (trackscope close on the track's text, or trazo's Close loop)";
    }
  }
  return {};
}

}  // namespace

void CheckTraces(const TrackDescription& td, Findings& out) {
  const int count = td.TraceCount();
  if (count < 2) {
    out.AtTraces(true, "the track has " + std::to_string(count) + (count == 1 ? " trace" : " traces") +
                           ": the road is drawn between traces, so it needs 2 at least");
    return;
  }
  const auto lat = [&](int t) { return td.Traces[std::size_t(t)]; };
  bool descending = true;
  int first_wrong = -1;
  for (int t = 1; t < count; ++t) {
    descending = descending && lat(t) < lat(t - 1);
    if (first_wrong < 0 && !(lat(t) > lat(t - 1))) first_wrong = t;
  }
  if (first_wrong < 0) return;
  if (descending) {
    out.AtTraces(true, "the traces go from left to right (" + Metres(lat(0)) + " first, " + Metres(lat(count - 1)) +
                           " last): they must go from right to left, the rightmost first, or the compile makes no road");
    return;
  }
  out.AtTraces(true, "trace " + std::to_string(first_wrong) + " (" + Metres(lat(first_wrong)) + ") does not lie left of trace " +
                         std::to_string(first_wrong - 1) + " (" + Metres(lat(first_wrong - 1)) +
                         "): the traces must go from right to left, each further left than the one before");
}

void CheckJoins(const TrackDescription& td, Findings& out) {
  for (int s = 0; s + 1 < td.SectionCount(); ++s) {
    const Section& a = td.sections[std::size_t(s)];
    const Section& b = td.sections[std::size_t(s) + 1];
    // Where the mesh builder draws the centre line's ends.
    const kurvex::XY end = kurvex::SectionPoint(a, 1, 0);
    const kurvex::XY start = kurvex::SectionPoint(b, 0, 0);
    const double metres = std::hypot(start.x - end.x, start.y - end.y);
    const double turn = Heading(b.Orientation - EndHeading(a));
    if (!std::isfinite(metres) || !std::isfinite(turn)) continue;
    if (metres <= kurvex::kLoopGapMetres && std::fabs(turn) <= kurvex::kLoopGapDegrees) continue;
    out.AtSection(true, b.index,
                  "it does not start where " + SectionName(a.index) + " ends: it starts " + Placed(start, b.Orientation) +
                      ", " + Metres(metres) + " and " + Degrees(turn) + " from the end of " + SectionName(a.index) + " " +
                      Placed(end, EndHeading(a)) + " (sections meet within " + Metres(kurvex::kLoopGapMetres) + " and " +
                      Degrees(kurvex::kLoopGapDegrees) + ")");
  }
}

void CheckLoop(const kurvex::TrackLayout& layout, const TrackDescription& td, const std::string& command_file,
               Findings& out) {
  if (td.sections.empty()) return;
  const kurvex::LoopGap gap = kurvex::ClosingGap(td);
  if (kurvex::IsClosed(gap) || !std::isfinite(gap.metres) || !std::isfinite(gap.degrees)) return;
  const Section& first = td.sections.front();
  const Section& last = td.sections.back();
  std::string remedy = OneStraight(td, gap);
  if (remedy.empty()) remedy = TwoSections(layout, command_file);
  if (remedy.empty()) remedy = "neither one straight nor two of the last straights and corners close it";
  out.AtSection(true, last.index,
                "the track does not close: the end of " + SectionName(last.index) + " " + Placed(last.EndXY, EndHeading(last)) +
                    " lies " + Metres(gap.metres) + " and " + Degrees(gap.degrees) + " from the start of section 0 " +
                    Placed(first.StartXY, first.Orientation) + " (closed within " + Metres(kurvex::kLoopGapMetres) + " and " +
                    Degrees(kurvex::kLoopGapDegrees) + "); " + remedy);
}

}  // namespace trackcheck
