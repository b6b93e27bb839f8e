// Heights and slope angles of every trace at every section boundary, the last section's end
// against section 0's start included.

#include <cmath>
#include <cstdint>

#include "track/gtk_records.h"
#include "track_check/checks.h"
#include "track_check/track_check.h"

namespace trackcheck {
namespace {

using kurvex::TrackDescription;

double SlopeAngle(const TrackDescription& td, int s, int t, double u) {
  return kurvex::AtanDeg(td.ElevationAt(s, t).SlopeAt(u) / td.sections[std::size_t(s)].length);
}

// Trace t from the end of section s into the start of section `next`: its height in length
// units, as kurvex compares it, and its slope angle, as kurvex -f lists it.
void CheckBoundary(const TrackDescription& td, int s, int next, int t, Findings& out) {
  const std::string where = "sections " + std::to_string(s) + " and " + std::to_string(next) + ", trace " + std::to_string(t);
  const std::string ends = ": the trace ends section " + std::to_string(s) + " at ";
  const std::string starts = " and starts section " + std::to_string(next) + " at ";
  const kurvex::ElevationUnits& e = td.ElevationAt(s, t).units;
  const std::int64_t end = std::int64_t(e.Alt) + e.delta3 + e.delta2 + e.delta1;
  const std::int64_t start = td.ElevationAt(next, t).units.Alt;
  if (end != start) {
    const std::int64_t step = start - end;
    out.AtSection(false, s,
                  "height steps by " + Fixed(double(step) * kurvex::gtk::kMetresPerUnit, 4) + " m (" + std::to_string(step) +
                      (step == 1 || step == -1 ? " length unit)" : " length units)") + ends +
                      Metres(double(end) * kurvex::gtk::kMetresPerUnit) + starts +
                      Metres(double(start) * kurvex::gtk::kMetresPerUnit),
                  where);
  }
  const double end_angle = SlopeAngle(td, s, t, 1.0);
  const double start_angle = SlopeAngle(td, next, t, 0.0);
  if (std::fabs(start_angle - end_angle) > kSlopeJumpDegrees) {
    out.AtSection(false, s,
                  "slope angle jumps by " + Degrees(start_angle - end_angle) + ends + Degrees(end_angle) + starts +
                      Degrees(start_angle),
                  where);
  }
}

}  // namespace

void CheckHeights(const TrackDescription& td, Findings& out) {
  const int sections = td.SectionCount();
  if (td.ElevationCount() != std::int64_t(sections) * td.TraceCount()) return;
  for (int s = 0; s < sections; ++s) {
    for (int t = 0; t < td.TraceCount(); ++t) CheckBoundary(td, s, (s + 1) % sections, t, out);
  }
}

}  // namespace trackcheck
