#pragma once
// Checks run on a loaded track description before it is compiled.

#include <cmath>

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

namespace kurvex {

// How far the end of the last section lies from the start of the first: the distance between
// their centre-line points (the first section's StartXY, which holds for a first corner too,
// unlike the start point of the chain), and the turn from
// the heading at the last section's end to the first section's heading, in (-180, 180].
struct LoopGap {
  double metres = 0;
  double degrees = 0;
};
LoopGap ClosingGap(const TrackDescription& td);

// A loop whose gap stays within these is closed.
inline constexpr double kLoopGapMetres = 0.01;
inline constexpr double kLoopGapDegrees = 0.01;
inline bool IsClosed(const LoopGap& gap) {
  return gap.metres <= kLoopGapMetres && std::fabs(gap.degrees) <= kLoopGapDegrees;
}

}  // namespace kurvex
