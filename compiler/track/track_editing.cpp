/*
 * Edits a loaded track: turning it to run the other way, smoothing or refitting its height cubics,
 * and clearing values. ReverseTrack builds a new description with the sections in opposite order
 * but leaves traces, height profiles and the order across the track as they were; the other
 * Reverse functions finish those in place. ReverseTraces must precede ReverseElevationOrder, which
 * computes trace points from the new positions. Height edits work on integer length units and
 * store through SetCoefficients, so the metre values and slope terms stay in step.
 */
#include "track/track_editing.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "track/gtk_records.h"

namespace kurvex {

namespace {

using gtk::TruncToWord;

// Integer results keep the low 32 bits, as the file's words do.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Brings a heading into (-180, 180].
double HalfOpenTurn(double degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

XY Along(XY from, double distance, double degrees) {
  return {from.x + distance * CosDeg(degrees), from.y + distance * SinDeg(degrees)};
}

double DistanceToCentre(XY p, const Section& s) { return std::hypot(p.x - s.centre_x, p.y - s.centre_y); }

// Places reversed section n (a copy of old section o) at P heading theta and moves P to its end.
void PlaceReversed(const Section& o, Section& n, double theta, XY* p) {
  n.Orientation = theta;
  n.StartXY = *p;
  if (n.IsStraight()) {
    n.EndXY = Along(*p, n.length_units * gtk::kMetresPerUnit, theta);
    SetStraightCornerFields(n);
  } else {
    // Measured on the old section, whose end is the new start, because the new centre is not known
    // yet. The caller must have negated n.Curvature already, as its sign now picks the side of the
    // centre.
    const double radius = DistanceToCentre(o.EndXY, o);
    const bool right_hand = n.Curvature < 0;
    n.start_angle = right_hand ? theta + 90 : theta - 90;
    // Reversing a left-hand corner with centre (100, 50), radius 50 and end (150, 50) gives theta
    // -90 and a right-hand arc of -90. The centre falls at -180 degrees from P, again at (100,
    // 50), and the angles run from 0 to -90, ending at (100, 0).
    const XY centre = Along(*p, radius, right_hand ? theta - 90 : theta + 90);
    n.centre_x = centre.x;
    n.centre_y = centre.y;
    n.end_angle = n.start_angle + n.Curvature;
    n.EndXY = Along(centre, radius, n.end_angle);
  }
  *p = n.EndXY;
}

// The integer coefficients of a record, as doubles for the refits.
struct Cubic {
  // Held as doubles so that sums of several words cannot overflow.
  double a, b, c, d;  // delta1, delta2, delta3, Alt
  explicit Cubic(const Elevation& e)
      : a(e.units.delta1), b(e.units.delta2), c(e.units.delta3), d(e.units.Alt) {}
  // The height gained over the whole section, from u = 0 to u = 1.
  double Gain() const { return a + b + c; }
};

double StartAngle(const Elevation& e, const Section& s) { return AtanDeg(e.delta3 / s.length); }
double EndAngle(const Elevation& e, const Section& s) {
  // The cubic's derivative at u = 1 is per section, so dividing by the length turns it into a
  // gradient before taking the angle.
  return AtanDeg((e.delta3 + 2 * e.delta2 + 3 * e.delta1) / s.length);
}

}  // namespace

TrackDescription ReverseTrack(const TrackDescription& td) {
  TrackDescription r;
  r.trace_count = td.trace_count;
  r.Traces = td.Traces;
  r.total_length = td.total_length;
  const int sections = td.SectionCount();
  const int traces = td.TraceCount();
  r.sections.reserve(td.sections.size());
  r.walls.reserve(td.walls.size());
  r.elevations.reserve(td.elevations.size());

  std::int64_t start_units = 0;
  double start = 0;
  std::int32_t wall_idx = 0;
  double theta = 0;
  XY p;
  for (int i = 0; i < sections; ++i) {
    const Section& o = td.sections[sections - 1 - i];
    Section n = o;
    n.index = i;
    n.WallIdx = wall_idx;
    wall_idx += n.WallCount;
    n.TraceIdx = traces * i;
    n.start = start;
    n.start_units = start_units;
    n.length_units = gtk::MetresToWord(n.length);
    n.end = start + n.length;
    start_units += n.length_units;
    // Recomputed from the integer sum instead of adding metres, so rounding does not build up
    // along the track.
    start = static_cast<double>(start_units) * gtk::kMetresPerUnit;
    n.Curvature = -o.Curvature;
    if (i == 0) {
      // Driven backwards, the track starts where the old last section ended, heading against
      // the old heading there: for a corner that is its start heading turned by its arc.
      theta = HalfOpenTurn(o.Orientation + (o.IsStraight() ? 0 : o.Curvature) + 180);
      p = o.EndXY;
      r.start_point = p;
    }
    PlaceReversed(o, n, theta, &p);
    // Headings follow from the chain and are not taken from the old sections; only a corner
    // changes the heading for the next section.
    if (!n.IsStraight()) theta = HalfOpenTurn(theta + n.Curvature);
    r.sections.push_back(n);

    // Walls are copied in their old order within the section but renumbered to match the new
    // WallIdx. ReverseWallOrder later mirrors them across the track.
    for (int k = 0; k < o.WallCount; ++k) {
      Wall w = *td.WallByIndex(o.WallIdx + k);
      w.index = r.WallCount();
      w.section = i;
      r.walls.push_back(w);
    }
    for (int t = 0; t < traces; ++t) {
      Elevation e = td.ElevationAt(o.index, t);
      e.index = r.ElevationCount();
      e.section = i;
      r.elevations.push_back(e);
    }
  }
  return r;
}

void ReverseTraces(TrackDescription& td) {
  std::printf("Reversing Traces...\n");
  const auto old = td.Traces;
  const int traces = td.TraceCount();
  // Left and right swap, so positions change sign and order together, which keeps them ascending:
  // -2, 0, 5 becomes -5, 0, 2. Reading from a copy avoids using values already overwritten.
  for (int k = 0; k < traces; ++k) td.Traces[k] = -old[traces - 1 - k];
  std::printf("--Finished.\n");
}

// Refits each cubic so that it describes the same profile driven backwards. The length is looked
// up through e.section, so that field must already match the section list.
void ReverseElevations(TrackDescription& td) {
  for (Elevation& e : td.elevations) {
    const double length = td.sections[e.section].length_units;
    const Cubic old(e);
    const double h = AtanDeg(old.c / length);
    const double end_angle = -AtanDeg((old.c + 2 * old.b + 3 * old.a) / length);
    // The old end height becomes the new starting altitude, and old.d is the height to reach at
    // the new end.
    const double m = old.d + old.c + old.b + old.a;
    const double u = length * TanDeg(end_angle);
    // Solves for the cubic with both end heights and both end slopes given, the slopes negated and
    // swapped. For old a = 0, b = 10, c = 0, d = 100 this gives m = 110, u = -20, b = 10 and a = 0
    // before truncation, which runs from 110 back to 100.
    const double b = 3 * (old.d - m) - 2 * u - length * TanDeg(-h);
    const double a = (old.d - m) - u - b;
    e.SetCoefficients(TruncToWord(a), TruncToWord(b), TruncToWord(u), TruncToWord(m));
  }
}

void ReverseElevationOrder(TrackDescription& td) {
  const int traces = td.TraceCount();
  for (const Section& s : td.sections) {
    const std::size_t first = std::size_t(s.index) * traces;
    // New trace k is old trace T-1-k, so its height record moves with it; with an odd count the
    // middle one stays.
    for (int k = 0; k < traces / 2; ++k) std::swap(td.elevations[first + k], td.elevations[first + traces - 1 - k]);
    const double radius = DistanceToCentre(s.StartXY, s);
    for (int k = 0; k < traces; ++k) {
      Elevation& e = td.elevations[first + k];
      e.index = static_cast<int>(first) + k;
      if (s.IsStraight()) {
        e.x_or_radius = s.StartXY.x + td.Traces[k] * CosDeg(s.Orientation + 90);
        e.y = s.StartXY.y + td.Traces[k] * SinDeg(s.Orientation + 90);
      } else {
        // Follows the sign convention DeriveGeometry reads back: positive for left-hand corners,
        // negative otherwise. Needs StartXY and the centre from ReverseTrack and the mirrored
        // Traces.
        e.x_or_radius = s.Curvature > 0 ? radius - td.Traces[k] : -(radius + td.Traces[k]);
        e.y = 5989.374;
      }
    }
  }
}

void ReverseWallOrder(TrackDescription& td) {
  for (const Section& s : td.sections) {
    std::printf("Reversing walls of section %3d\n", s.index);
    const int n = s.WallCount;
    // A copy, because the loop writes over the same range it reads from.
    const std::vector<Wall> old(td.walls.begin() + s.WallIdx, td.walls.begin() + s.WallIdx + n);
    for (int p = 0; p < n; ++p) {
      // The band after line p is the old band n-2-p; the closing wall's band stays last.
      Wall w = old[p == n - 1 ? n - 1 : n - 2 - p];
      const Wall& line = old[n - 1 - p];
      w.From = -line.To;
      w.To = -line.From;
      w.index = old[p].index;
      w.section = old[p].section;
      td.walls[s.WallIdx + p] = w;
    }
  }
}

// Prints, for each trace, the change of slope angle in degrees at the joints with the previous and
// next sections. The track is treated as open: the first section has no previous joint and the
// last no next one.
void FindAngleDiscontinuities(const TrackDescription& td) {
  const int sections = td.SectionCount();
  for (int i = 0; i < sections; ++i) {
    const Section& s = td.sections[i];
    for (int j = 0; j < td.TraceCount(); ++j) {
      const Elevation& e = td.ElevationAt(i, j);
      std::printf("[%3d\xB7%2d] ", i, j);
      if (i > 0) {
        const double previous_end = EndAngle(td.ElevationAt(i - 1, j), td.sections[i - 1]);
        std::printf("pc%10.4f\xB0 ", std::fabs(StartAngle(e, s) - previous_end));
      }
      if (i < sections - 1) {
        const double next_start = StartAngle(td.ElevationAt(i + 1, j), td.sections[i + 1]);
        std::printf("cn%10.4f\xB0 ", std::fabs(EndAngle(e, s) - next_start));
      }
      std::printf("\n");
    }
    std::printf("\xB7\xB7\xB7\n");
  }
}

// Refits one section's cubic to meet the next section's start in both height and slope, keeping
// its own start height and slope. Indices out of range, and the last section, which has no
// successor, are left alone.
void FixAngleDiscontinuity(TrackDescription& td, int section, int trace) {
  if (section < 0 || section + 1 >= td.SectionCount() || trace < 0 || trace >= td.TraceCount()) return;
  Elevation& p = td.ElevationAt(section, trace);
  const Elevation& q = td.ElevationAt(section + 1, trace);
  const std::int32_t length = td.sections[section].length_units;
  const std::int32_t next_length = td.sections[section + 1].length_units;
  std::printf("curd3=%10d, nextd3=%10d\n", p.units.delta3, q.units.delta3);
  std::printf("curle=%10d, nextle=%10d\n", length, next_length);
  const double ang_start = AtanDeg(static_cast<double>(p.units.delta3) / length);
  const double ang_end = AtanDeg(static_cast<double>(q.units.delta3) / next_length);
  std::printf("angStart=%10.4f\xB0, angEnd=%10.4f\xB0\n", ang_start, ang_end);
  std::printf("heightStart=%10.4f, heightEnd=%10.4f\n", static_cast<double>(p.units.Alt),
              static_cast<double>(q.units.Alt));
  std::printf("length=%10d\n", length);
  std::printf("nlength=%10d\n", next_length);
  const std::int32_t sgrad = TruncToWord(TanDeg(ang_start) * length);
  // The next section's delta3 is a rise over its own length, so it goes through an angle and is
  // scaled to this length: 50 over 500 becomes about 100 over 1000.
  const std::int32_t egrad = TruncToWord(TanDeg(ang_end) * length);
  std::printf("sgrad=%10d, egrad=%10d\n", sgrad, egrad);
  const std::int64_t rise = std::int64_t(q.units.Alt) - p.units.Alt;
  // With a rise of 100, sgrad 0 and egrad 100, nd2 is 200 and nd1 is -100. They add up to the
  // rise, and the end slope 2 * 200 - 3 * 100 gives back 100.
  const std::int32_t nd2 = Wrap(3 * rise - 2 * std::int64_t(sgrad) - egrad);
  const std::int32_t nd1 = Wrap(rise - nd2 - sgrad);
  std::printf("nd1=%10d, nd2=%10d, nd3=%10d\n", nd1, nd2, sgrad);
  p.SetCoefficients(nd1, nd2, sgrad, p.units.Alt);
}

void ClearWallValues(TrackDescription& td) {
  for (Wall& w : td.walls) {
    w.Unknown1 = 0;
    w.Unknown1_metres = 0;
    w.Unknown2 = 0;
    w.Unknown2_metres = 0;
    w.Zero1 = 0;
    w.Zero2 = 0;
  }
}

void RecalculateDeltas(TrackDescription& td) {
  for (Elevation& e : td.elevations) e.RecalculateDeltas();
}

// Gives each joint the average of the mean slope angles on its two sides, treating the track as a
// loop so the first and last sections are neighbours. Altitudes at section starts do not change.
void Smoothie(TrackDescription& td) {
  const int sections = td.SectionCount();
  for (int i = 0; i < sections; ++i) {
    std::printf("Section %4d/%4d\n", i, sections);
    const int prev = i == 0 ? sections - 1 : i - 1;
    const int next = i == sections - 1 ? 0 : i + 1;
    const double length = td.sections[i].length_units;
    for (int j = 0; j < td.TraceCount(); ++j) {
      Elevation& p = td.ElevationAt(i, j);
      const Cubic old(p);
      // Sections are rewritten in place, so from the second section on the previous one has
      // already been refitted, and the last section sees a refitted first one as its next.
      const Cubic q(td.ElevationAt(prev, j));
      const Cubic r(td.ElevationAt(next, j));
      const double cq = AtanDeg(q.Gain() / td.sections[prev].length_units);
      const double cp = AtanDeg(old.Gain() / length);
      const double cr = AtanDeg(r.Gain() / td.sections[next].length_units);
      const std::int32_t sgrad = TruncToWord(length * TanDeg((cp + cq) / 2));
      const std::int32_t egrad = TruncToWord(length * TanDeg((cp + cr) / 2));
      const std::int64_t gain = std::int64_t(p.units.delta1) + p.units.delta2 + p.units.delta3;
      // With equal lengths of 1000 and gains of 30, 10 and 10 for the previous, current and next
      // sections, sgrad is about 20 and egrad 10. That gives b = -20 and a = 10, so a + b + sgrad
      // is still the gain of 10.
      const std::int32_t b = Wrap(3 * gain - egrad - 2 * std::int64_t(sgrad));
      const std::int32_t a = Wrap(gain - b - sgrad);
      // The section must still end where the next one starts.
      const std::int64_t gap = std::int64_t(r.d) - (std::int64_t(p.units.Alt) + gain);
      // Adding the gap to the linear term moves the end height by exactly that amount and leaves
      // the start height alone, but it also shifts the slope throughout the section, so joint
      // slopes match the averages only where the gap is zero.
      p.SetCoefficients(a, b, Wrap(sgrad + gap), p.units.Alt);
    }
  }
}

void FlattenAltitudes(TrackDescription& td) {
  // Clears the starting altitude as well as the slopes, so each trace lies at height 0; the stored
  // plane points and radii are kept.
  for (Elevation& e : td.elevations) e.SetCoefficients(0, 0, 0, 0);
}

}  // namespace kurvex
