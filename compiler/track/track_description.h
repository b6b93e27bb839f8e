#pragma once
// The compiler's model of a track description: trace positions, sections, elevation records and
// walls in metres and degrees, with the plane geometry of every section and the lookups that map
// a position along and across the track to plane coordinates, height and heading.
//
// Conventions: plane coordinates in metres; angles in degrees, counter-clockwise, a heading t
// pointing along (cos t, sin t); lat is metres across the track, positive to the left of the
// heading; lon is metres along the track from the start of section 0.

#include <array>
#include <cstdint>
#include <vector>

namespace kurvex {

struct XY {
  double x = 0;
  double y = 0;
};

struct XYZ {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct Section {
  int index = 0;
  int kind = 0;  // 1 straight, 2 corner (any other kind is read as a corner)
  double start = 0;             // metres along the track
  std::int64_t start_units = 0;  // the same as the running sum of the integer lengths before it
  double length = 0;             // metres
  std::int32_t length_units = 0;
  double end = 0;  // start + length
  double Orientation = 0;  // heading at the section start
  // Corner: the arc (>= 0 turning left), its centre and the directions of the radius vector from
  // the centre to the section start and end. A straight holds fixed values that describe no
  // geometry (see SetStraightCornerFields).
  double Curvature = 0;
  double centre_x = 0;
  double centre_y = 0;
  double start_angle = 0;
  double end_angle = 0;
  std::int32_t TraceIdx = 0;  // as stored; not used for lookups
  std::int32_t WallIdx = 0;
  std::int32_t WallCount = 0;
  XY StartXY;  // centre line at the section start
  XY EndXY;    // centre line at the section end, chained from the previous section's end

  bool IsStraight() const { return kind == 1; }
};

// Height coefficients in length units; delta4 = 3 delta1 and delta5 = 2 delta2 are the slope
// polynomial's, wider than a word.
struct ElevationUnits {
  std::int32_t delta1 = 0;
  std::int32_t delta2 = 0;
  std::int32_t delta3 = 0;
  std::int32_t Alt = 0;
  std::int64_t delta4 = 0;
  std::int64_t delta5 = 0;
};

struct Elevation {
  int index = 0;
  int section = 0;
  // Height at fraction u of the section: Alt + delta3 u + delta2 u^2 + delta1 u^3 (metres).
  double delta1 = 0;
  double delta2 = 0;
  double delta3 = 0;
  double delta4 = 0;
  double delta5 = 0;
  double Alt = 0;
  ElevationUnits units;
  double x_or_radius = 0;  // straight: X of the trace at the section start; corner: signed radius
  double y = 0;            // straight: Y of the trace at the section start; corner: carried

  // Sets the four coefficients from length units, in both forms, with delta4 and delta5.
  void SetCoefficients(std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t alt);
  // Recomputes delta4 and delta5 from delta1 and delta2.
  void RecalculateDeltas();
  double HeightAt(double u) const;
  double SlopeAt(double u) const;
};

struct Wall {
  int index = 0;
  int section = 0;
  double From = 0;  // lateral position of the wall line at the section start
  double To = 0;    // and at the section end
  double Height = 0;
  std::int32_t Surface = 0;  // >= 2048: wall surface; 10 closes the section
  std::int32_t Unknown1 = 0;
  double Unknown1_metres = 0;
  std::int32_t Unknown2 = 0;
  double Unknown2_metres = 0;
  std::int32_t Zero1 = 0;
  std::int32_t Zero2 = 0;
};

// A trace found by ClipL or ClipR: its elevation record in the section and its index.
struct TraceRef {
  const Elevation* record = nullptr;
  int trace = 0;
};

struct TrackDescription {
  static constexpr int kMaxTraces = 16;

  double total_length = 0;
  int trace_count = 0;                     // T
  std::array<double, kMaxTraces> Traces{};  // ascending from the rightmost, only T meaningful
  std::vector<Section> sections;
  std::vector<Elevation> elevations;  // section-major: record s * T + t is section s, trace t
  std::vector<Wall> walls;            // the walls of a section are consecutive
  XY start_point;                     // centre line at the start of section 0

  int TraceCount() const { return trace_count; }
  int SectionCount() const { return static_cast<int>(sections.size()); }
  int ElevationCount() const { return static_cast<int>(elevations.size()); }
  int WallCount() const { return static_cast<int>(walls.size()); }

  // The indices [first, end) of a section's walls that lie among the walls of the track: its
  // WallCount walls from WallIdx, cut to the list (a malformed file may name walls beyond it).
  struct WallRange {
    int first = 0;
    int end = 0;
  };
  WallRange WallsOf(const Section& section) const;

  // nullptr when i is outside the list.
  const Section* SectionByIndex(int i) const;
  const Elevation* ElevationByIndex(int i) const;
  const Wall* WallByIndex(int i) const;
  // The record of section s, trace t (both within range).
  const Elevation& ElevationAt(int s, int t) const { return elevations[std::size_t(s) * trace_count + t]; }
  Elevation& ElevationAt(int s, int t) { return elevations[std::size_t(s) * trace_count + t]; }

  // The first section with start <= lon < end; nullptr when lon lies outside the track.
  const Section* SectionAtLon(double lon) const;
  // The nearest trace at or to the left (ClipL) or right (ClipR) of lat, clamped to the
  // outermost traces.
  TraceRef ClipL(const Section& section, double lat) const;
  TraceRef ClipR(const Section& section, double lat) const;
  // Plane position and height of (lon, lat): 1, or -1 (and *out untouched) when no section
  // contains lon. Height is 0 outside the outermost traces.
  int LonLatToXyz(double lon, double lat, XYZ* out) const;
  // Heading of the centre line at lon minus 90 degrees; 0 when no section contains lon.
  double LongToRot(double lon) const;

  // Derives the start point and, sections in order, their plane geometry from the orientation,
  // curvature and centre of each section and the outermost traces' elevation records.
  void DeriveGeometry();
};

// Degree-based trigonometry with the compiler's conversion factors.
inline constexpr double kRadiansPerDegree = 0.0174532925199;
inline constexpr double kDegreesPerRadian = 57.295779513;
double CosDeg(double degrees);
double SinDeg(double degrees);
double TanDeg(double degrees);
double AtanDeg(double x);

// Sets the corner fields of a straight with heading theta to their fixed values: Curvature =
// -K sin(theta), centre = K (cos theta, sin theta), start angle 3 and end angle 6, where K is
// 2^30 length units in metres.
void SetStraightCornerFields(Section& section);

}  // namespace kurvex
