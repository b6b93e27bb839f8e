#pragma once
// The project's example track: a closed circuit of straights and left- and right-hand corners,
// nine traces, a rolling height profile with a crowned road, and the usual wall layout in every
// section (right barrier, grass, kerb, road, kerb, grass, left barrier, closing wall).

#include "track/track_fixture.h"

namespace example {

kurvex::TrackFixture ExampleTrack();

}  // namespace example
