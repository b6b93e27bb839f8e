#pragma once
// Checks run on a loaded track description before it is compiled.

#include "track/track_description.h"

namespace kurvex {

// Reports, under the trk switch, every trace whose height at the end of a section differs from
// its height at the start of the next (the last section is not compared with the first).
void CheckAltitudes(const TrackDescription& td);

// Checks the wall layout the mesh builder relies on at both edges of every section but the last:
// a wall band with a wall surface (>= 2048), a height and a thickness at each edge, and the
// closing wall of surface 10 last. Prints its findings and the error count; true when there
// are no errors.
bool CheckWalls(const TrackDescription& td);

}  // namespace kurvex
