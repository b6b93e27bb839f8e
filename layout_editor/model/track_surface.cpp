#include "layout_editor/model/track_surface.h"

#include <algorithm>
#include <cmath>

#include "mesh/slu.h"

namespace trazo {
namespace {

// Steps per section when the height range is sought: a cubic has at most two turns, so this
// finds its extremes to a small fraction of its rise.
constexpr int kRangeSteps = 32;

// Degrees into [-180, 180).
double Wrapped(double degrees) { return degrees - 360.0 * std::floor((degrees + 180.0) / 360.0); }

}  // namespace

std::optional<TrackPlace> PlaceIn(const kurvex::TrackDescription& td, int section, double x, double y) {
  const kurvex::Section* s = td.SectionByIndex(section);
  if (s == nullptr || !(s->length > 0)) return std::nullopt;
  TrackPlace place;
  place.section = section;
  if (s->IsStraight()) {
    const double dx = x - s->StartXY.x, dy = y - s->StartXY.y;
    const double theta = s->Orientation;
    const double along = dx * kurvex::CosDeg(theta) + dy * kurvex::SinDeg(theta);
    place.lat = dx * kurvex::CosDeg(theta + 90) + dy * kurvex::SinDeg(theta + 90);
    place.t = along / s->length;
  } else {
    const double span = s->end_angle - s->start_angle;
    if (span == 0) return std::nullopt;
    const double r = std::hypot(x - s->centre_x, y - s->centre_y);
    const double radius = std::hypot(s->StartXY.x - s->centre_x, s->StartXY.y - s->centre_y);
    // The same hands as the compiler's points: a corner of Curvature 0 or less bends right.
    place.lat = s->Curvature > 0 ? radius - r : r - radius;
    // The angle is measured from the middle of the arc, so that a point off either end gets
    // the t nearer to it.
    const double middle = s->start_angle + span / 2;
    const double angle = std::atan2(y - s->centre_y, x - s->centre_x) * kurvex::kDegreesPerRadian;
    place.t = 0.5 + Wrapped(angle - middle) / span;
  }
  place.lon = s->start + place.t * s->length;
  return place;
}

std::optional<TrackPlace> PlaceAtLon(const kurvex::TrackDescription& td, double lon, double lat) {
  const kurvex::Section* s = td.SectionAtLon(lon);
  if (s == nullptr || !(s->length > 0)) return std::nullopt;
  return TrackPlace{s->index, (lon - s->start) / s->length, lon, lat};
}

double SurfaceHeightAt(const kurvex::TrackDescription& td, const TrackPlace& place) {
  const kurvex::Section* s = td.SectionByIndex(place.section);
  if (s == nullptr || td.TraceCount() < 1) return 0;
  const kurvex::ChosenLaterals traces = kurvex::ChooseLaterals(td, place.lat);
  return kurvex::SurfaceHeight(td, *s, std::clamp(place.t, 0.0, 1.0), place.lat, traces.lower, traces.upper);
}

double GradeAt(const kurvex::TrackDescription& td, const TrackPlace& place) {
  const kurvex::Section* s = td.SectionByIndex(place.section);
  if (s == nullptr || td.TraceCount() < 1 || !(s->length > 0)) return 0;
  const kurvex::ChosenLaterals traces = kurvex::ChooseLaterals(td, place.lat);
  const double per_section =
      kurvex::SurfaceSlope(td, *s, std::clamp(place.t, 0.0, 1.0), place.lat, traces.lower, traces.upper);
  return 100 * per_section / s->length;
}

HeightRange HeightsOf(const kurvex::TrackDescription& td) {
  HeightRange range;
  bool any = false;
  for (const kurvex::Section& s : td.sections) {
    for (int trace = 0; trace < td.TraceCount(); ++trace) {
      const kurvex::Elevation& e = td.ElevationAt(s.index, trace);
      for (int i = 0; i <= kRangeSteps; ++i) {
        const double z = e.HeightAt(double(i) / kRangeSteps);
        range.low = any ? std::min(range.low, z) : z;
        range.high = any ? std::max(range.high, z) : z;
        any = true;
      }
    }
  }
  return range;
}

}  // namespace trazo
