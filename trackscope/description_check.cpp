#include "trackscope/description_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "track/gtk_records.h"
#include "track/track_description.h"
#include "track/track_validation.h"
#include "trackscope/object_file.h"

namespace trackscope {
namespace {

using kurvex::TrackDescription;
using kurvex::Wall;

// The layout kurvex's wall check demands of the walls at both edges of a section.
constexpr std::int32_t kWallSurface = 2048;
constexpr std::int32_t kClosingSurface = 10;
constexpr std::int64_t kWallsPerSection = 4;

std::string Fixed(double value, int decimals) {
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.000"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Metres(double value) { return Fixed(value, 3) + " m"; }
std::string Degrees(double value) { return Fixed(value, 3) + " degrees"; }

void Add(CheckReport* report, bool error, std::string where, std::string what, int section = -1) {
  report->findings.push_back({error, std::move(where), std::move(what), section});
  ++(error ? report->errors : report->warnings);
}

// Wall indices come from the file as words: computed in 64 bits, so that an index near the
// word's limit names no wall instead of overflowing.
const Wall* WallAt(const TrackDescription& td, std::int64_t i) {
  return i >= 0 && i < td.WallCount() ? &td.walls[static_cast<std::size_t>(i)] : nullptr;
}

// The findings of one section's walls: errors where kurvex's wall check counts one; in the last
// section, which it never checks, warnings that say so.
class WallFindings {
 public:
  WallFindings(CheckReport* report, int section, bool checked)
      : report_(report), section_(section), checked_(checked) {}

  void Problem(const std::string& what) { Record(Name(), what); }
  void Problem(std::int64_t wall, const std::string& what) { Record(Name() + ", wall " + std::to_string(wall), what); }

 private:
  void Record(const std::string& where, const std::string& what) {
    if (checked_) {
      Add(report_, true, where, what, section_);
    } else {
      Add(report_, false, where, what + "; kurvex does not check the last section, but the compile relies on it",
          section_);
    }
  }
  std::string Name() const { return "section " + std::to_string(section_); }

  CheckReport* report_;
  int section_;
  bool checked_;
};

// One edge of a section: `band` carries the wall band (surface and height) and `line`, the wall
// after it, gives the band its thickness. At the last edge the line is the closing wall.
struct Edge {
  const char* band_name;
  bool line_closes;
};
constexpr Edge kFirstEdge = {"1st wall", false};
constexpr Edge kLastEdge = {"last-but-one wall", true};

std::string WallsOfTrack(const TrackDescription& td) {
  if (td.WallCount() == 0) return "the track has no walls";
  return "the track has walls 0 to " + std::to_string(td.WallCount() - 1);
}

// Where a band and its line meet: at the section start (From), the end (To) or both.
std::string NoThickness(const Wall& band, const Wall& line, std::int64_t line_index) {
  const bool from = line.From == band.From;
  const bool to = line.To == band.To;
  const std::string other = "wall " + std::to_string(line_index);
  if (from && to) return "it starts and ends where " + other + " does (" + Metres(band.From) + ", " + Metres(band.To) + ")";
  if (from) return "it starts where " + other + " does (" + Metres(band.From) + ")";
  return "it ends where " + other + " does (" + Metres(band.To) + ")";
}

// The findings kurvex counts at one edge, in its order.
void CheckEdge(const TrackDescription& td, std::int64_t band_index, const Edge& edge, WallFindings& out) {
  const std::int64_t line_index = band_index + 1;
  const Wall* band = WallAt(td, band_index);
  const Wall* line = WallAt(td, line_index);
  const std::string name = edge.band_name;
  if (band == nullptr || line == nullptr) {
    out.Problem("walls missing: its " + name + " and the wall after it would be walls " + std::to_string(band_index) +
                " and " + std::to_string(line_index) + ", but " + WallsOfTrack(td));
    return;
  }
  if (edge.line_closes && line->Surface != kClosingSurface) {
    out.Problem(line_index, "the last wall has surface " + std::to_string(line->Surface) +
                                ", not the surface 10 that closes a section");
  }
  if (band->Surface < kWallSurface) {
    out.Problem(band_index, "the " + name + " has surface " + std::to_string(band->Surface) +
                                ", below 2048: the band at this edge of the road must be a wall");
  }
  if (band->Height <= 0) {
    out.Problem(band_index, "the " + name + " has height " + Metres(band->Height) + ": the wall at this edge needs a height above 0");
  }
  if (line->From == band->From || line->To == band->To) {
    out.Problem(band_index, "the " + name + " has no thickness: " + NoThickness(*band, *line, line_index));
  }
}

void CheckSectionWalls(const TrackDescription& td, int s, CheckReport* report) {
  const kurvex::Section& section = td.sections[static_cast<std::size_t>(s)];
  const std::int64_t f = section.WallIdx;
  const std::int64_t n = section.WallCount;
  if (n < kWallsPerSection) {
    Add(report, false, "section " + std::to_string(s),
        std::to_string(n) + (n == 1 ? " wall" : " walls") +
            ", fewer than 4 (a wall band and the wall that gives it thickness at each edge)",
        s);
  }
  WallFindings out(report, s, s + 1 < td.SectionCount());
  CheckEdge(td, f, kFirstEdge, out);
  CheckEdge(td, f + n - 2, kLastEdge, out);
}

double Heading(double degrees) {
  const double h = std::remainder(degrees, 360.0);
  return h == -180.0 ? 180.0 : h;
}

std::string Point(double x, double y) {
  // Appended, not "(" + std::string: GCC 12 at -O2 warns wrongly (-Wrestrict) about that.
  std::string text = "(";
  text += Fixed(x, 3);
  text += ", ";
  text += Fixed(y, 3);
  text += ')';
  return text;
}

void CheckLoop(const TrackDescription& td, CheckReport* report) {
  if (td.sections.empty()) return;
  const kurvex::LoopGap gap = kurvex::ClosingGap(td);
  if (kurvex::IsClosed(gap)) return;
  const kurvex::Section& first = td.sections.front();
  const kurvex::Section& last = td.sections.back();
  // The gap's turn leads from the end heading to the first section's heading.
  const double end_heading = Heading(first.Orientation - gap.degrees);
  Add(report, true, "loop",
      "the track does not close: end of section " + std::to_string(last.index) + " at " +
          Point(last.EndXY.x, last.EndXY.y) + " heading " + Fixed(end_heading, 3) + " vs start of section 0 at " +
          Point(td.start_point.x, td.start_point.y) + " heading " + Fixed(first.Orientation, 3) + ": gap " +
          Metres(gap.metres) + " and " + Degrees(gap.degrees) + " (closed within " + Metres(kurvex::kLoopGapMetres) +
          " and " + Degrees(kurvex::kLoopGapDegrees) + ")",
      last.index);
}

double SlopeAngle(const TrackDescription& td, int s, int t, double u) {
  return kurvex::AtanDeg(td.ElevationAt(s, t).SlopeAt(u) / td.sections[static_cast<std::size_t>(s)].length);
}

// Trace t from the end of section s into the start of section `next`: its height in length
// units, as kurvex compares it, and its slope angle, as kurvex -f lists it.
void CheckBoundary(const TrackDescription& td, int s, int next, int t, CheckReport* report) {
  const std::string where = "sections " + std::to_string(s) + " and " + std::to_string(next) + ", trace " + std::to_string(t);
  const std::string ends = ": the trace ends section " + std::to_string(s) + " at ";
  const std::string starts = " and starts section " + std::to_string(next) + " at ";
  const kurvex::ElevationUnits& e = td.ElevationAt(s, t).units;
  const std::int64_t end = std::int64_t(e.Alt) + e.delta3 + e.delta2 + e.delta1;
  const std::int64_t start = td.ElevationAt(next, t).units.Alt;
  if (end != start) {
    const std::int64_t step = start - end;
    Add(report, false, where,
        "height steps by " + Fixed(double(step) * kurvex::gtk::kMetresPerUnit, 4) + " m (" + std::to_string(step) +
            (step == 1 || step == -1 ? " length unit)" : " length units)") + ends +
            Metres(double(end) * kurvex::gtk::kMetresPerUnit) + starts +
            Metres(double(start) * kurvex::gtk::kMetresPerUnit),
        s);
  }
  const double end_angle = SlopeAngle(td, s, t, 1.0);
  const double start_angle = SlopeAngle(td, next, t, 0.0);
  if (std::fabs(start_angle - end_angle) > kSlopeJumpDegrees) {
    Add(report, false, where,
        "slope angle jumps by " + Degrees(start_angle - end_angle) + ends + Degrees(end_angle) + starts + Degrees(start_angle),
        s);
  }
}

// Every boundary of the loop, the last section's end against section 0's start included.
void CheckBoundaries(const TrackDescription& td, CheckReport* report) {
  const int sections = td.SectionCount();
  if (td.ElevationCount() != std::int64_t(sections) * td.TraceCount()) return;
  for (int s = 0; s < sections; ++s) {
    for (int t = 0; t < td.TraceCount(); ++t) CheckBoundary(td, s, (s + 1) % sections, t, report);
  }
}

}  // namespace

CheckReport CheckDescription(const TrackDescription& td) {
  CheckReport report;
  for (int s = 0; s < td.SectionCount(); ++s) CheckSectionWalls(td, s, &report);
  CheckLoop(td, &report);
  CheckBoundaries(td, &report);
  return report;
}

bool CheckDescriptionFile(const std::string& path, CheckReport* report, std::string* err) {
  TrackDescription td;
  if (!ReadTrackDescription(path, &td, err)) return false;
  *report = CheckDescription(td);
  return true;
}

}  // namespace trackscope
