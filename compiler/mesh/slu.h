#pragma once
// Section split units (SLUs) and the small geometric services every mesh stage shares.
//
// Before any polygon is made the track is cut into SLUs: one per straight, and for a corner as
// many equal pieces as keep the chord error of each within MAX_ERROR (each turns through at
// most eight times the chord half-angle). A fraction t of a section runs from 0 at its start
// to 1 at its end; a wall line given by (fromLat, toLat) lies at fromLat + (toLat - fromLat) t.

#include <vector>

#include "mesh/plane_list.h"
#include "track/track_description.h"

namespace kurvex {

struct Slu {
  int id = 0;    // running number over the whole track, from 0
  int sid = 0;   // index of its section
  int type = 1;  // 1 straight, 2 corner
  double angle = 0;        // corner: the angle each SLU of the corner turns through; straight: 0
  double start_angle = 0;  // corner: direction of the radius vector from the centre to the start
  double end_angle = 0;    // corner: the same at the end
  double start = 0;        // lon of the start, metres
  double length = 0;       // along the centre line
  double end = 0;          // start + length
  const Section* section = nullptr;  // not owned
};

// The SLUs of a track in track order; it refers to the track's sections, which must outlive it.
struct SluList {
  std::vector<Slu> slus;
  int Count() const { return static_cast<int>(slus.size()); }
};

// A corner is never split into more SLUs than this, whatever MAX_ERROR asks for.
inline constexpr int kMaxSlusPerCorner = 3600;

// The corner's radius interpolated to lateral 0 from its outermost traces, made positive for a
// corner turning either way.
double CornerCentreRadius(const TrackDescription& track, const Section& section);
// The half-angle, in degrees, of a chord of the arc of radius rc whose sagitta is max_error:
// acos((rc - max_error) / rc). A max_error of twice rc or more lets any chord pass (180); an
// undefined ratio (rc = 0, NaN) gives 180 too, so the corner becomes one SLU.
double ChordHalfAngle(double rc, double max_error);
// How many SLUs an arc of |curvature| degrees needs when each may turn through max_angle:
// truncated, at least 1, at most kMaxSlusPerCorner (reached when max_angle is 0 or tiny).
int CornerSluCount(double curvature, double max_angle);

// Splits every section into SLUs with the MAX_ERROR of the configuration; logs each corner
// under slusetup.
SluList BuildSluList(const TrackDescription& track);

// The traces bracketing a lateral position: lower = ClipR(lat), upper = ClipL(lat); both the
// outermost trace when lat lies beyond it, both the same trace when lat lies on it.
struct ChosenLaterals {
  int lower = 0;
  int upper = 0;
};
ChosenLaterals ChooseLaterals(const TrackDescription& track, double lat);

// Height of the road at fraction t of the section and lateral lat, blended between the traces
// lower and upper by lat (clamped to them: outside the traces the outermost trace's height).
double SurfaceHeight(const TrackDescription& track, const Section& section, double t, double lat,
                     int lower, int upper);
// The same blend of the traces' slopes dz/dt (metres per whole section).
double SurfaceSlope(const TrackDescription& track, const Section& section, double t, double lat,
                    int lower, int upper);

// The fraction of the section at lon; 0 for a section of no length.
double SectionFraction(const Section& section, double lon);

// End points of a wall line (fromLat, toLat over the whole section) over the slice of an SLU
// chosen by res: 1 whole, 2 and 3 halves, 4 to 7 quarters (a straight is always taken whole).
// Heights come from SurfaceHeight. Logs under trackmanic.
struct SliceEnds {
  Point3 V1;  // at the slice start
  Point3 V2;  // at the slice end
};
SliceEnds SliceEndPoints(const TrackDescription& track, const Slu& slu, double fromLat,
                         double toLat, int res);

}  // namespace kurvex
