#pragma once
// Where a point of the plane lies on a track, and the road's height and slope there, as the
// compiler builds the surface: heights blended between the two traces around the lateral
// position, the outermost trace's height beyond them. trazo's readouts, its profile strip and
// its height shading all read the track through these.

#include <optional>
#include <vector>

#include "track/track_description.h"

namespace trazo {

// A place on the track: section, fraction t of it (0 at its start, 1 at its end), metres along
// the lap and across it (positive to the left).
struct TrackPlace {
  int section = -1;
  double t = 0;
  double lon = 0;
  double lat = 0;
};

// The place of plane point (x, y) measured in `section`'s own frame: along and across its
// heading on a straight, by angle and radius about its centre on a corner (t is then outside
// [0, 1] for a point beyond its ends). Nothing for a section index out of range or a section of
// no length.
std::optional<TrackPlace> PlaceIn(const kurvex::TrackDescription& td, int section, double x, double y);

// The place at `lon` metres along the lap and `lat` across; nothing outside the lap.
std::optional<TrackPlace> PlaceAtLon(const kurvex::TrackDescription& td, double lon, double lat);

// The road's height (metres) at a place of a track with traces; its slope along the lap in
// percent (rise per 100 m).
double SurfaceHeightAt(const kurvex::TrackDescription& td, const TrackPlace& place);
double GradeAt(const kurvex::TrackDescription& td, const TrackPlace& place);

// The lowest and highest height of the road over the whole track: every trace sampled along
// every section. {0, 0} for a track without sections or traces.
struct HeightRange {
  double low = 0;
  double high = 0;
};
HeightRange HeightsOf(const kurvex::TrackDescription& td);

}  // namespace trazo
