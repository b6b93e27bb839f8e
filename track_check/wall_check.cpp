// The walls of every section: the layout kurvex's wall check demands at both edges (one finding
// per cause, where kurvex may count several), and the lines the mesh builder draws the ground
// between: in lateral order, near the centre line, inside the traces and clear of a corner's
// centre.

#include <cmath>
#include <cstdint>
#include <limits>

#include "track_check/checks.h"
#include "track_check/drawn_walls.h"
#include "track_check/track_check.h"

namespace trackcheck {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;
using kurvex::Wall;

constexpr std::int32_t kWallBandSurface = 2048;
constexpr std::int64_t kWallsPerSection = 4;

const Wall& WallAt(const TrackDescription& td, std::int64_t i) { return td.walls[std::size_t(i)]; }

// Whether the section's walls, from its WallIdx, all lie among the track's.
bool WallsInTrack(const TrackDescription& td, const Section& s) {
  return s.WallIdx >= 0 && s.WallCount >= 0 && std::int64_t(s.WallIdx) + s.WallCount <= td.WallCount();
}

bool IsFar(const Wall& w) { return std::fabs(w.From) > kFarWallMetres || std::fabs(w.To) > kFarWallMetres; }

// The findings of kurvex's wall check in one section: errors where it counts one; in the last
// section, which it never checks, warnings that say so.
class KurvexWalls {
 public:
  KurvexWalls(const TrackDescription& td, int s, Findings& out)
      : td_(td), s_(s), out_(out), checked_(s + 1 < td.SectionCount()) {}

  void Check() const;

 private:
  std::string Noted(std::string what) const {
    return checked_ ? what : what + "; kurvex does not check the last section, but the compile relies on it";
  }
  void Problem(std::string what) const { out_.AtSection(checked_, s_, Noted(std::move(what))); }
  void Problem(std::int64_t wall, std::string what) const { out_.AtWall(checked_, s_, wall, Noted(std::move(what))); }
  void CheckBand(std::int64_t band, const char* name) const;
  void CheckThickness(std::int64_t band, std::int64_t line, const char* name) const;

  const TrackDescription& td_;
  int s_;
  Findings& out_;
  bool checked_;
};

// The wall at an edge of the road: a wall surface and a height.
void KurvexWalls::CheckBand(std::int64_t band, const char* name) const {
  const Wall& w = WallAt(td_, band);
  std::string wrong;
  if (w.Surface < kWallBandSurface) wrong = "its surface " + std::to_string(w.Surface) + " is below 2048";
  if (w.Height <= 0) {
    if (!wrong.empty()) wrong += " and ";
    wrong += "its height is " + Metres(w.Height);
  }
  if (wrong.empty()) return;
  Problem(band, std::string("the ") + name + " is no wall band: " + wrong +
                    " (each edge of the road needs a wall surface and a height above 0)");
}

// The band's thickness: the line after it runs apart from it at both ends of the section.
void KurvexWalls::CheckThickness(std::int64_t band, std::int64_t line, const char* name) const {
  const Wall& b = WallAt(td_, band);
  const Wall& l = WallAt(td_, line);
  const bool from = l.From == b.From, to = l.To == b.To;
  if (!from && !to) return;
  const std::string other = out_.WallName(s_, line);
  std::string how;
  if (from && to) {
    how = "it starts and ends where " + other + " does (" + Metres(b.From) + ", " + Metres(b.To) + ")";
  } else if (from) {
    how = "it starts where " + other + " does (" + Metres(b.From) + ")";
  } else {
    how = "it ends where " + other + " does (" + Metres(b.To) + ")";
  }
  Problem(band, std::string("the ") + name + " has no thickness: " + how);
}

void KurvexWalls::Check() const {
  const Section& s = td_.sections[std::size_t(s_)];
  const std::int64_t f = s.WallIdx, n = s.WallCount;
  if (!WallsInTrack(td_, s)) {
    Problem("its walls lie beyond the track's: it names " + std::to_string(n) + " walls from wall_idx " + std::to_string(f) +
            ", and the track has " + std::to_string(td_.WallCount()));
    return;
  }
  if (f != out_.StoredStart(s_)) {
    out_.AtSection(false, s_,
                   "kurvex takes its walls from wall_idx " + std::to_string(f) + " on, but the walls written with it start at " +
                       std::to_string(out_.StoredStart(s_)) + ": it is drawn with walls written for other sections");
  }
  if (n < 2) {
    Problem(SectionName(s_) + " has " + std::to_string(n) + (n == 1 ? " wall" : " walls") +
            ": a section needs a wall band and its closing wall at least, and gets no road without them");
    return;
  }
  if (n < kWallsPerSection) {
    out_.AtSection(false, s_,
                   std::to_string(n) + " walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)");
  }
  CheckBand(f, "1st wall");
  CheckThickness(f, f + 1, "1st wall");
  const std::int64_t closing = f + n - 1;
  if (WallAt(td_, closing).Surface != kClosingSurface) {
    // The walls before it are then not the last edge kurvex means: one cause, one finding.
    Problem(closing, SectionName(s_) + " has no closing wall (surface 10) as its last wall");
    return;
  }
  // With two walls both edges are the same pair, already looked at.
  if (closing - 1 == f) return;
  CheckBand(closing - 1, "last-but-one wall");
  CheckThickness(closing - 1, closing, "last-but-one wall");
}

std::string Ends(bool start, bool end, const std::string& start_text, const std::string& end_text) {
  if (start && end) return "at the section's start (" + start_text + ") and end (" + end_text + ")";
  return start ? "at the section's start (" + start_text + ")" : "at the section's end (" + end_text + ")";
}

// Lines more than kFarWallMetres from the centre line, and neighbours out of lateral order (a
// far line is left out of the order, being one mistake).
void CheckLines(const TrackDescription& td, int s, Findings& out) {
  const Section& section = td.sections[std::size_t(s)];
  const std::int64_t f = section.WallIdx, end = f + section.WallCount;
  for (std::int64_t k = f; k < end; ++k) {
    const Wall& w = WallAt(td, k);
    if (!IsFar(w)) continue;
    const bool start = std::fabs(w.From) > kFarWallMetres, at_end = std::fabs(w.To) > kFarWallMetres;
    out.AtWall(true, s, k,
               "its line lies more than 100 m from the centre line " + Ends(start, at_end, Metres(w.From), Metres(w.To)) +
                   ": a typing mistake?");
  }
  for (std::int64_t k = f; k + 1 < end; ++k) {
    const Wall& a = WallAt(td, k);
    const Wall& b = WallAt(td, k + 1);
    if (IsFar(a) || IsFar(b)) continue;
    const bool start = b.From < a.From, at_end = b.To < a.To;
    if (!start && !at_end) continue;
    out.AtWall(true, s, k + 1,
               "its line lies right of the line of " + out.WallName(s, k) + " " +
                   Ends(start, at_end, Metres(b.From) + " against " + Metres(a.From), Metres(b.To) + " against " + Metres(a.To)) +
                   ": a section's walls go from right to left");
  }
}

bool TracesAscend(const TrackDescription& td) {
  for (int t = 1; t < td.TraceCount(); ++t) {
    if (!(td.Traces[std::size_t(t)] > td.Traces[std::size_t(t - 1)])) return false;
  }
  return td.TraceCount() > 0;
}

// Lines beyond the outermost traces compile (the bands are cut at the traces), so one warning
// for the whole track, at the first of them.
void CheckBeyondTraces(const TrackDescription& td, Findings& out) {
  if (!TracesAscend(td)) return;
  const double right = td.Traces[0], left = td.Traces[std::size_t(td.TraceCount() - 1)];
  int sections = 0;
  int first_section = -1;
  std::int64_t first_wall = -1;
  double first_lat = 0;
  for (const Section& s : td.sections) {
    if (!WallsInTrack(td, s)) continue;
    bool beyond = false;
    for (std::int64_t k = s.WallIdx; k < std::int64_t(s.WallIdx) + s.WallCount && !beyond; ++k) {
      const Wall& w = WallAt(td, k);
      if (IsFar(w)) continue;
      for (const double lat : {w.From, w.To}) {
        if (beyond || (lat >= right && lat <= left)) continue;
        beyond = true;
        if (first_section < 0) first_section = s.index, first_wall = k, first_lat = lat;
      }
    }
    sections += beyond;
  }
  if (first_section < 0) return;
  const bool is_right = first_lat < right;
  out.AtWall(false, first_section, first_wall,
             "its line (" + Metres(first_lat) + ") lies " + (is_right ? "right of the rightmost" : "left of the leftmost") +
                 " trace (" + Metres(is_right ? right : left) + "), as do walls of " + std::to_string(sections) +
                 (sections == 1 ? " section" : " sections") +
                 " in all: the compile draws the ground only as far as the outermost traces");
}

}  // namespace

void CheckWallLayout(const TrackDescription& td, Findings& out) {
  for (int s = 0; s < td.SectionCount(); ++s) KurvexWalls(td, s, out).Check();
}

void CheckWallLines(const TrackDescription& td, Findings& out) {
  for (int s = 0; s < td.SectionCount(); ++s) {
    if (WallsInTrack(td, td.sections[std::size_t(s)])) CheckLines(td, s, out);
  }
  CheckBeyondTraces(td, out);
}

void CheckFolds(const TrackDescription& td, Findings& out) {
  for (const Section& s : td.sections) {
    if (s.IsStraight() || !WallsInTrack(td, s)) continue;
    // The mesh builder's radius of a lateral position: R - lat turning left, R + lat otherwise.
    const double radius = std::hypot(s.StartXY.x - s.centre_x, s.StartXY.y - s.centre_y);
    const bool left = s.Curvature > 0;
    double least = std::numeric_limits<double>::infinity(), reach = 0;
    std::int64_t wall = -1;
    for (std::int64_t k = s.WallIdx; k < std::int64_t(s.WallIdx) + s.WallCount; ++k) {
      const Wall& w = WallAt(td, k);
      if (IsFar(w)) continue;
      for (const double lat : {w.From, w.To}) {
        const double r = left ? radius - lat : radius + lat;
        if (r < least) least = r, reach = lat, wall = k;
      }
    }
    if (!(least <= 0) || !std::isfinite(radius)) continue;
    const char* side = left ? "left" : "right";
    out.AtWall(true, s.index, wall,
               "the corner's centre lies " + Metres(radius) + " to the " + side + " of its centre line, and this wall line " +
                   "reaches " + Metres(std::fabs(reach)) + " to the " + side + ": the inside of the corner folds over its centre");
  }
}

}  // namespace trackcheck
