#pragma once
// The project's example track: a closed circuit of straights and left- and right-hand corners,
// nine traces, a rolling height profile with a crowned road, and the usual wall layout in every
// section (right barrier, grass, kerb, road, kerb, grass, left barrier, closing wall).

#include <vector>

#include "track/track_fixture.h"

namespace example {

kurvex::TrackFixture ExampleTrack();

// The example's trace positions, rightmost first.
inline const std::vector<double> kExampleTraces = {-14, -12, -8, -4, 0, 4, 8, 12, 14};
// The example's walls, right to left, added to section s.
void AddExampleWalls(kurvex::TrackFixture& f, int s);
// The example's height profile over all sections of f (two rolling waves along the lap and a
// crowned road), in cubics that join between sections.
void SetExampleHeights(kurvex::TrackFixture& f, const std::vector<double>& traces);

// A track of the example's kind of any length: n sections alternating a 100 m straight and a
// corner of radius 150 m through 60 degrees (turning left and right in turn), each with the
// example's walls and the example's heights.
kurvex::TrackFixture SyntheticTrack(int sections);

}  // namespace example
