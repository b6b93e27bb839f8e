/*
 * Turns stored section and trace data into plane geometry and answers position queries against it.
 * DeriveGeometry walks the sections in order and fills the centre line points and corner angles;
 * LonLatToXyz depends on those results, so it must run afterwards. A query first finds the section
 * by lon, then works with the fraction u of that section, and takes height from the cubic of the
 * traces on either side of lat. Heights are held both as integer length units and as metres, with
 * the integers as the source.
 */
#include "track/track_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/configuration.h"
#include "track/gtk_records.h"

namespace kurvex {

namespace {

using gtk::kMetresPerUnit;
constexpr double kStraightCentreDistance = 54546.084659418186;  // 2^30 length units

template <typename T>
const T* ByIndex(const std::vector<T>& list, int i) {
  // The sign test comes first because a negative int cast to size_t would become a huge index.
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[i] : nullptr;
}

double Distance(XY a, double bx, double by) { return std::hypot(a.x - bx, a.y - by); }

}  // namespace

double CosDeg(double degrees) { return std::cos(degrees * kRadiansPerDegree); }
double SinDeg(double degrees) { return std::sin(degrees * kRadiansPerDegree); }
double TanDeg(double degrees) { return std::tan(degrees * kRadiansPerDegree); }
double AtanDeg(double x) { return std::atan(x) * kDegreesPerRadian; }

void Elevation::SetCoefficients(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t alt) {
  units.delta1 = d1;
  units.delta2 = d2;
  units.delta3 = d3;
  units.Alt = alt;
  delta1 = d1 * kMetresPerUnit;
  delta2 = d2 * kMetresPerUnit;
  delta3 = d3 * kMetresPerUnit;
  Alt = alt * kMetresPerUnit;
  RecalculateDeltas();
}

void Elevation::RecalculateDeltas() {
  // Widened before multiplying, since three times a 32-bit word may not fit in 32 bits. Only the
  // integer coefficients are read here, so a change made to the metre fields alone has no effect
  // on the slope terms.
  units.delta4 = 3 * std::int64_t(units.delta1);
  units.delta5 = 2 * std::int64_t(units.delta2);
  delta4 = static_cast<double>(units.delta4) * kMetresPerUnit;
  delta5 = static_cast<double>(units.delta5) * kMetresPerUnit;
}

double Elevation::HeightAt(double u) const { return Alt + delta3 * u + delta2 * u * u + delta1 * u * u * u; }

// The derivative is taken with respect to u, so the result is metres per whole section; divide by
// the section length to get a gradient.
double Elevation::SlopeAt(double u) const { return delta3 + delta5 * u + delta4 * u * u; }

void SetStraightCornerFields(Section& section) {
  const double theta = section.Orientation;
  section.Curvature = -kStraightCentreDistance * SinDeg(theta);
  section.centre_x = kStraightCentreDistance * CosDeg(theta);
  section.centre_y = kStraightCentreDistance * SinDeg(theta);
  section.start_angle = 3.0;
  section.end_angle = 6.0;
}

TrackDescription::WallRange TrackDescription::WallsOf(const Section& section) const {
  const std::int64_t count = WallCount();
  const std::int64_t first = std::clamp<std::int64_t>(section.WallIdx, 0, count);
  // The sum is formed in 64 bits so that two large words cannot overflow. Using first as the lower
  // bound makes a negative count give an empty range rather than a reversed one.
  const std::int64_t end = std::clamp<std::int64_t>(std::int64_t(section.WallIdx) + section.WallCount, first, count);
  return {static_cast<int>(first), static_cast<int>(end)};
}

const Section* TrackDescription::SectionByIndex(int i) const { return ByIndex(sections, i); }
const Elevation* TrackDescription::ElevationByIndex(int i) const { return ByIndex(elevations, i); }
const Wall* TrackDescription::WallByIndex(int i) const { return ByIndex(walls, i); }

const Section* TrackDescription::SectionAtLon(double lon) const {
  for (const Section& s : sections) {
    if (s.start <= lon && lon < s.end) return &s;
  }
  return nullptr;
}

TraceRef TrackDescription::ClipL(const Section& section, double lat) const {
  const int last = trace_count - 1;
  int trace = last;
  if (lat < Traces[0]) {
    trace = 0;
  } else if (lat <= Traces[last]) {
    for (int i = 0; i <= last; ++i) {
      // Traces ascend, so the first one not below lat is the nearest on the left. A lat exactly on
      // a trace gives that trace here and in ClipR, which LonLatToXyz uses to skip interpolation.
      if (Traces[i] >= lat) {
        trace = i;
        break;
      }
    }
  }
  return {&ElevationAt(section.index, trace), trace};
}

TraceRef TrackDescription::ClipR(const Section& section, double lat) const {
  const int last = trace_count - 1;
  int trace = 0;
  if (lat > Traces[last]) {
    trace = last;
  } else if (lat >= Traces[0]) {
    for (int i = last; i >= 0; --i) {
      if (Traces[i] <= lat) {
        trace = i;
        break;
      }
    }
  }
  return {&ElevationAt(section.index, trace), trace};
}

int TrackDescription::LonLatToXyz(double lon, double lat, XYZ* out) const {
  const Section* s = SectionAtLon(lon);
  if (s == nullptr) return -1;
  const double u = (lon - s->start) / s->length;
  XYZ p;
  if (s->IsStraight()) {
    const double theta = s->Orientation;
    p.x = s->StartXY.x + u * s->length * CosDeg(theta) + lat * CosDeg(theta + 90);
    p.y = s->StartXY.y + u * s->length * SinDeg(theta) + lat * SinDeg(theta + 90);
    if (u < 0 || u > 1) std::printf("T: %7.4f. sid: %3d. lon,lat [%11.4f,%11.4f]\n", u, s->index, lon, lat);
  } else {
    const double a = s->start_angle + u * (s->end_angle - s->start_angle);
    const double radius = Distance(s->StartXY, s->centre_x, s->centre_y);
    // The centre of a left-hand corner lies on the positive side of lat, so moving left shortens
    // the radius; in a right-hand corner it lengthens it. A zero arc takes the right-hand form.
    const double r = s->Curvature > 0 ? radius - lat : radius + lat;
    p.x = s->centre_x + r * CosDeg(a);
    p.y = s->centre_y + r * SinDeg(a);
  }
  if (lat >= Traces[0] && lat <= Traces[trace_count - 1]) {
    const TraceRef upper = ClipL(*s, lat);
    const TraceRef lower = ClipR(*s, lat);
    if (upper.trace == lower.trace) {
      p.z = upper.record->HeightAt(u);
    } else {
      if (!s->IsStraight() && LogOn(LogSwitch::trk)) {
        std::printf("ClipL, R: %d, %d\n", upper.trace, lower.trace);
        std::printf("Traces[ClipL]: %18.5f, Traces[ClipR]: %18.5f\n", Traces[upper.trace], Traces[lower.trace]);
      }
      // The weight of the right-hand trace: with traces at -1 and 0 and lat -0.75 it is 0.75, so
      // the nearer trace counts for more. The traces differ here, so the divisor is the gap
      // between two neighbours.
      const double c = std::clamp(
          (Traces[upper.trace] - lat) / (Traces[upper.trace] - Traces[lower.trace]), 0.0, 1.0);
      p.z = c * lower.record->HeightAt(u) + (1 - c) * upper.record->HeightAt(u);
    }
  }
  *out = p;
  return 1;
}

double TrackDescription::LongToRot(double lon) const {
  const bool log = LogOn(LogSwitch::tso);
  if (log) std::printf("Long 2 Rot (lon=%10.4f\n", lon);
  const Section* s = SectionAtLon(lon);
  if (s == nullptr) {
    if (log) std::printf("Cannot find tksec.  check longitude is in range for the track\n");
    return 0;
  }
  const double theta = s->Orientation;
  if (s->IsStraight()) {
    if (log) std::printf("Section is a straight, Orientation=%10.4f, angle=%10.4f\n", theta, theta - 90);
    return theta - 90;
  }
  if (log) std::printf("Section is a corner.\n");
  const double u = (lon - s->start) / (s->end - s->start);
  if (log) std::printf("t=%5.3f\n", u);
  // The heading turns evenly with distance: a quarter of the way round a 90 degree arc adds 22.5
  // degrees, giving -67.5 for a start heading of 0.
  const double f = u * s->Curvature;
  const double angle = f + theta - 90;
  if (log) {
    std::printf("Orientation: %10.4f, Curvature: %10.4f, fraction of Curvature=%10.4f\n", theta, s->Curvature, f);
    std::printf("angle=%10.4f\n", angle);
  }
  return angle;
}

void TrackDescription::DeriveGeometry() {
  if (sections.empty() || trace_count < 1) return;
  const int last = trace_count - 1;
  const double a = std::fabs(Traces[0]);
  const double b = std::fabs(Traces[last]);
  const double width = std::fabs(Traces[last] - Traces[0]);
  {
    const Elevation& f = ElevationAt(0, 0);
    const Elevation& l = ElevationAt(0, last);
    // Interpolates between the outermost traces to lat 0, each weighted by the other's distance
    // from it. With traces at -1 and 3 the weights are 3/4 and 1/4.
    start_point = {(b * f.x_or_radius + a * l.x_or_radius) / (a + b), (b * f.y + a * l.y) / (a + b)};
  }
  XY end = start_point;
  for (Section& s : sections) {
    const Elevation& f = ElevationAt(s.index, 0);
    const Elevation& l = ElevationAt(s.index, last);
    const double theta = s.Orientation;
    if (s.IsStraight()) {
      s.StartXY = {(b * f.x_or_radius + a * l.x_or_radius) / width, (b * f.y + a * l.y) / width};
      s.EndXY = {end.x + s.length * CosDeg(theta), end.y + s.length * SinDeg(theta)};
    } else {
      // The same interpolation applied to signed radii, positive for a left-hand corner and
      // negative for a right-hand one. The sign lets the next line step from the centre to the
      // start along a single direction for both hands.
      const double d = (b * f.x_or_radius + a * l.x_or_radius) / width;
      s.StartXY = {s.centre_x - d * CosDeg(theta + 90), s.centre_y - d * SinDeg(theta + 90)};
      const double radius = Distance(s.StartXY, s.centre_x, s.centre_y);
      const double c = s.Curvature;
      // The radius vector to the start points to the right of the heading (theta + 270) in a
      // left-hand corner and to the left (theta + 90) in a right-hand one. Heading 0 with arc 90
      // gives 270 to 360; heading 90 with arc -90 gives 180 to 90.
      s.end_angle = c >= 0 ? theta + c + 270 : theta + c + 90;
      s.start_angle = s.end_angle - c;
      s.EndXY = {s.centre_x + radius * CosDeg(s.end_angle), s.centre_y + radius * SinDeg(s.end_angle)};
    }
    // A following straight ends relative to this point and not to its own StartXY, whereas a
    // corner's end comes from its own centre.
    end = s.EndXY;
  }
}

}  // namespace kurvex
