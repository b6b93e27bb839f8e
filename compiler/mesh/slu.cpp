/*
 * Cuts a track into SLUs and answers where a wall line runs on the road surface. BuildSluList
 * makes one SLU per straight; for a corner it goes from the outermost trace radii to a centre
 * radius, then to a chord angle and a piece count, and shares the arc evenly. SliceEndPoints takes
 * one of these SLUs, works out the lateral at each end of the slice, places it in x and y, and
 * then picks bracketing traces to blend a height. The SLUs point into the track's own sections, so
 * the track has to stay alive and its section storage unchanged while the list is in use.
 */
#include "mesh/slu.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "common/console_output.h"
#include "frontend/configuration.h"

namespace kurvex {
namespace {

struct CornerRadii {
  double lat_first = 0;     // |Traces[0]|
  double lat_last = 0;      // |Traces[T - 1]|
  double radius_first = 0;  // signed radius of trace 0, negated for a right-hand corner
  double radius_last = 0;   // the same for trace T - 1
};

bool LeftHand(const Section& section) { return section.Curvature >= 0; }

// The sign flip makes the radii of a right-hand corner, which are stored negative, come out
// positive, so the code after this works on magnitudes. The track must have at least one trace.
CornerRadii RadiiOf(const TrackDescription& track, const Section& section) {
  const int last = track.TraceCount() - 1;
  const double sign = LeftHand(section) ? 1 : -1;
  return {std::fabs(track.Traces[0]), std::fabs(track.Traces[static_cast<std::size_t>(last)]),
          sign * track.ElevationAt(section.index, 0).x_or_radius,
          sign * track.ElevationAt(section.index, last).x_or_radius};
}

// Each radius is weighted by the other trace's distance from lateral 0, which is linear
// interpolation to 0 between traces on opposite sides of it. With traces at -4 and 8 and radii 104
// and 92 this gives (4 * 92 + 8 * 104) / 12 = 100. Both traces at 0 give 0 / 0, a NaN that
// ChordHalfAngle turns into a single SLU.
double CentreRadiusOf(const CornerRadii& r) {
  return (r.lat_first * r.radius_last + r.lat_last * r.radius_first) / (r.lat_first + r.lat_last);
}

void PrintCorner(const CornerRadii& r, double rc, bool left) {
  if (left) {
    common::ConsolePrint("Lhand corner\n");
    common::ConsolePrint("MinTrace: %10.3f\n", r.lat_first);
    common::ConsolePrint("MaxTrace: %10.3f\n", r.lat_last);
    common::ConsolePrint("MaxR: %10.3f, MinR: %10.3f\n", r.radius_first, r.radius_last);
  } else {
    common::ConsolePrint("Rhand corner\n");
    common::ConsolePrint("MaxTrace: %10.3f\n", r.lat_first);
    common::ConsolePrint("MinTrace: %10.3f\n", r.lat_last);
    common::ConsolePrint("MaxR: %10.3f, MinR: %10.3f\n", r.radius_last, r.radius_first);
  }
  common::ConsolePrint("CentreR: %10.3f\n", rc);
}

Slu StraightSlu(const Section& section) {
  Slu slu;
  slu.sid = section.index;
  slu.type = 1;
  slu.start = section.start;
  slu.length = section.length;
  slu.end = section.end;
  slu.section = &section;
  return slu;
}

void AddCornerSlus(const TrackDescription& track, const Section& section, double max_error,
                   std::vector<Slu>* out) {
  const bool left = LeftHand(section);
  const bool log = LogOn(LogSwitch::slusetup);
  const CornerRadii radii = RadiiOf(track, section);
  const double rc = CentreRadiusOf(radii);
  if (log) PrintCorner(radii, rc, left);

  // A chord spans two half-angles, so eight of them are four chords: each quarter slice of a full
  // SLU then turns through one chord.
  const double max_angle = 8 * ChordHalfAngle(rc, max_error);
  const double arc = std::fabs(section.Curvature);
  const int n = CornerSluCount(section.Curvature, max_angle);
  // A quotient from 3600 up to just under 3601 truncates to the cap by itself and needs no
  // message; only a larger one has really been cut down. A max_angle of 0 gives infinity and is
  // reported.
  if (n == kMaxSlusPerCorner && !(arc / max_angle < kMaxSlusPerCorner + 1)) {
    common::ConsolePrint("Corner of section %d: MAX_ERROR %f asks for too many SLUs; split into %d.\n",
                         section.index, max_error, n);
  }
  // Because the count is truncated, a piece may turn a little further than max_angle: 90 / 14.495
  // is 6.2, so there are 6 pieces of 15 degrees.
  const double step = arc / n;
  if (log) {
    common::ConsolePrint("Curvature: %8.3f\370. Angle: %8.3f\370 Np: %3d. NAngle: %8.3f\370\n",
                         section.Curvature, max_angle, n, step);
  }
  // Only the running angles carry the direction of the corner; slu.angle stays positive for both
  // hands.
  const double turn = left ? step : -step;
  const double piece = section.length / n;
  for (int k = 0; k < n; ++k) {
    Slu slu;
    slu.sid = section.index;
    slu.type = 2;
    slu.angle = step;
    // Angles are computed from k instead of being added up, so the end angle of one SLU and the
    // start angle of the next come from the same expression and no error builds up along the
    // corner.
    slu.start_angle = section.start_angle + k * turn;
    slu.end_angle = section.start_angle + (k + 1) * turn;
    slu.start = section.start + k * piece;
    slu.length = piece;
    slu.end = slu.start + piece;
    slu.section = &section;
    out->push_back(slu);
  }
}

// ---- Slices ----

// The slice of an SLU that res selects, as fractions of its length. An unknown res is taken as
// the whole SLU.
struct SliceFractions {
  double from;
  double to;
};
SliceFractions FractionsOf(int res) {
  static constexpr SliceFractions kSlices[] = {
      {0, 1}, {0, 0.5}, {0.5, 1}, {0, 0.25}, {0.25, 0.5}, {0.5, 0.75}, {0.75, 1}};
  assert(res >= 1 && res <= 7);
  // With assertions compiled out, a res outside 1 to 7 falls back to the whole SLU instead of
  // reading past the table.
  return res >= 1 && res <= 7 ? kSlices[res - 1] : kSlices[0];
}

// The angle at a slice fraction, found by halving the SLU's angles as the quarters are made.
double AngleAt(const Slu& slu, double f) {
  const double a = slu.start_angle;
  const double b = slu.end_angle;
  const double mid = (a + b) / 2;
  // Exact comparison works because the quarters have exact binary values. From 292.5 to 315 the
  // midpoint is 303.75 and the first quarter 298.125. Anything but the listed fractions gets the
  // end angle.
  if (f == 0) return a;
  if (f == 0.25) return (a + mid) / 2;
  if (f == 0.5) return mid;
  if (f == 0.75) return (mid + b) / 2;
  return b;
}

// The lateral is interpolated over the whole section, not the SLU. A line from -4 to 2.4 is at
// -2.4 a quarter of the way along the section, whichever SLU asks.
double WallLatAt(const Section& section, double fromLat, double toLat, double lon) {
  return fromLat + (toLat - fromLat) * SectionFraction(section, lon);
}

// Positive laterals lie to the left, at orientation + 90. The z of 0 is a placeholder that
// SliceEndPoints overwrites; the same holds for Across.
Point3 OnStraight(const Section& section, double lon, double lat) {
  const double theta = section.Orientation;
  const double along = lon - section.start;
  return {section.StartXY.x + along * CosDeg(theta) + lat * CosDeg(theta + 90),
          section.StartXY.y + along * SinDeg(theta) + lat * SinDeg(theta + 90), 0};
}

XY OnCentreArc(const Section& section, double radius, double angle) {
  return {section.centre_x + radius * CosDeg(angle), section.centre_y + radius * SinDeg(angle)};
}

Point3 Across(const Section& section, const XY& centre_line, double angle, double lat) {
  // In a left-hand corner the centre is on the left, so a positive lat must point back along the
  // radius vector and shortens the radius; in a right-hand corner it lengthens it.
  const double d = section.Curvature > 0 ? angle + 180 : angle;
  return {centre_line.x + lat * CosDeg(d), centre_line.y + lat * SinDeg(d), 0};
}

// One "Chosen laterals" line: a side with no trace beyond lat shows the other side's trace and
// 1 minus the other side's distance.
void PrintLaterals(const TrackDescription& track, const char* prefix, double lat,
                   const ChosenLaterals& c) {
  const int last = track.TraceCount() - 1;
  double below = lat - track.Traces[static_cast<std::size_t>(c.lower)];
  double above = track.Traces[static_cast<std::size_t>(c.upper)] - lat;
  // For lat -9 and a first trace at -5 both indices are 0 and above is 4, so below is shown as 1 -
  // 4 = -3.
  if (lat < track.Traces[0]) below = 1 - above;
  if (lat > track.Traces[static_cast<std::size_t>(last)]) above = 1 - below;
  common::ConsolePrint("%s %2d (%10.3f) & %2d (%10.3f)\n", prefix, c.lower, below, c.upper, above);
}

// Linear blend of a per-trace value, where w is the share of the lower trace. For lat -4 between
// traces at -5 and -1, w = (-1 + 4) / 4 = 0.75. The indices need not be in ascending order.
template <typename PerTrace>
double Blend(const TrackDescription& track, const Section& section, double lat, int lower,
             int upper, PerTrace value) {
  assert(lower >= 0 && lower < track.TraceCount() && upper >= 0 && upper < track.TraceCount());
  const double low = value(track.ElevationAt(section.index, lower));
  if (lower == upper) return low;
  const double up = value(track.ElevationAt(section.index, upper));
  const double tu = track.Traces[static_cast<std::size_t>(upper)];
  const double tl = track.Traces[static_cast<std::size_t>(lower)];
  double w = (tu - lat) / (tu - tl);
  // Two traces at one position (or a NaN lat) leave the weight undefined: take the lower one.
  if (std::isnan(w)) w = 1;
  // Clamping keeps a lat beyond the pair at the nearer trace's value instead of extrapolating. It
  // has to follow the NaN test, since std::clamp would pass a NaN through.
  w = std::clamp(w, 0.0, 1.0);
  return w * low + (1 - w) * up;
}

}  // namespace

double CornerCentreRadius(const TrackDescription& track, const Section& section) {
  return CentreRadiusOf(RadiiOf(track, section));
}

// For rc 100 and max_error 0.05 the ratio is 0.9995 and the result about 1.812 degrees, so an SLU
// may turn through 14.495.
double ChordHalfAngle(double rc, double max_error) {
  const double ratio = (rc - max_error) / rc;
  // Written as a negated comparison so that a NaN rc is caught along with zero and negative ones.
  if (!(rc > 0) || std::isnan(ratio)) return 180;
  // A negative max_error gives a ratio above 1 and a huge one a ratio below -1; acos would return
  // NaN for both, so they are held to 0 and 180 degrees.
  return std::acos(std::clamp(ratio, -1.0, 1.0)) * kDegreesPerRadian;
}

int CornerSluCount(double curvature, double max_angle) {
  const double q = std::fabs(curvature) / max_angle;
  // The NaN and the upper limit are dealt with before the cast, because converting a NaN or an
  // out-of-range double to int is undefined.
  if (std::isnan(q)) return 1;
  if (!(q < kMaxSlusPerCorner + 1)) return kMaxSlusPerCorner;
  const int n = static_cast<int>(q);
  return n == 0 ? 1 : n;
}

SluList BuildSluList(const TrackDescription& track) {
  SluList list;
  const double max_error = Config().tuning.MAX_ERROR;
  // The loop variable must stay a reference: each SLU stores the address of its section, and a
  // copy would be gone after the iteration.
  for (const Section& section : track.sections) {
    if (section.IsStraight()) {
      list.slus.push_back(StraightSlu(section));
    } else {
      AddCornerSlus(track, section, max_error, &list.slus);
    }
  }
  for (int i = 0; i < list.Count(); ++i) list.slus[static_cast<std::size_t>(i)].id = i;
  return list;
}

ChosenLaterals ChooseLaterals(const TrackDescription& track, double lat) {
  // Guards front() below; a track with no sections or traces gets indices 0 and 0, which are then
  // not valid for a lookup.
  if (track.sections.empty() || track.TraceCount() < 1) return {};
  const Section& any = track.sections.front();  // trace indices do not depend on the section
  return {track.ClipR(any, lat).trace, track.ClipL(any, lat).trace};
}

double SurfaceHeight(const TrackDescription& track, const Section& section, double t, double lat,
                     int lower, int upper) {
  return Blend(track, section, lat, lower, upper, [t](const Elevation& e) { return e.HeightAt(t); });
}

// The derivative of the height cubic along t at a fixed lat; the weights do not depend on t, so
// the slopes blend exactly as the heights do. It has to be kept in step with Elevation::HeightAt.
double SurfaceSlope(const TrackDescription& track, const Section& section, double t, double lat,
                    int lower, int upper) {
  return Blend(track, section, lat, lower, upper, [t](const Elevation& e) {
    return e.delta3 + 2 * e.delta2 * t + 3 * e.delta1 * t * t;
  });
}

double SectionFraction(const Section& section, double lon) {
  return section.length != 0 ? (lon - section.start) / section.length : 0;
}

SliceEnds SliceEndPoints(const TrackDescription& track, const Slu& slu, double fromLat,
                         double toLat, int res) {
  const Section& section = *slu.section;
  const bool log = LogOn(LogSwitch::trackmanic);
  // A straight skips FractionsOf, so its res is neither used nor checked.
  const SliceFractions f = slu.type == 1 ? SliceFractions{0, 1} : FractionsOf(res);
  const double s = slu.start + f.from * slu.length;
  const double e = slu.start + f.to * slu.length;
  const double latS = WallLatAt(section, fromLat, toLat, s);
  const double latE = WallLatAt(section, fromLat, toLat, e);

  SliceEnds ends;
  if (slu.type == 1) {
    if (log) {
      common::ConsolePrint("Unsplit section: From %10.3f, To %10.3f\n", fromLat, toLat);
      common::ConsolePrint("Split SLU      : From %10.3f, To: %10.3f\n", latS, latE);
    }
    ends.V1 = OnStraight(section, s, latS);
    ends.V2 = OnStraight(section, e, latE);
  } else {
    const double aS = AngleAt(slu, f.from);
    const double aE = AngleAt(slu, f.to);
    // The radius is measured from the centre to the section's start point, which lies at lateral
    // 0, so the arc passes through that point.
    const double radius = std::hypot(section.StartXY.x - section.centre_x,
                                     section.StartXY.y - section.centre_y);
    const XY cS = OnCentreArc(section, radius, aS);
    const XY cE = OnCentreArc(section, radius, aE);
    if (log) {
      common::ConsolePrint("res: %d\n", res);
      common::ConsolePrint("S: (%8.3f,%8.3f) @ %8.3f\370\n", cS.x, cS.y, aS);
      common::ConsolePrint("E: (%8.3f,%8.3f) @ %8.3f\370\n", cE.x, cE.y, aE);
      common::ConsolePrint("From: %8.3f, To: %8.3f\n", latS, latE);
      common::ConsolePrint("S   : %8.3f, E : %8.3f\n", s - section.start, e - section.start);
    }
    ends.V1 = Across(section, cS, aS, latS);
    ends.V2 = Across(section, cE, aE, latE);
  }

  // Each end picks its own traces because the wall line can cross a trace inside the slice, for
  // example from between traces 0 and 1 to between traces 1 and 2.
  const ChosenLaterals atS = ChooseLaterals(track, latS);
  const ChosenLaterals atE = ChooseLaterals(track, latE);
  if (log) {
    PrintLaterals(track, "Chosen laterals: Fr/l", latS, atS);
    PrintLaterals(track, "                 Tr/l", latE, atE);
  }
  ends.V1.z = SurfaceHeight(track, section, SectionFraction(section, s), latS, atS.lower, atS.upper);
  ends.V2.z = SurfaceHeight(track, section, SectionFraction(section, e), latE, atE.lower, atE.upper);
  if (log) {
    common::ConsolePrint("V1: (%8.3f, %8.3f, %8.3f),  V2: (%8.3f, %8.3f, %8.3f)\n", ends.V1.x, ends.V1.y,
                         ends.V1.z, ends.V2.x, ends.V2.y, ends.V2.z);
  }
  return ends;
}

}  // namespace kurvex
