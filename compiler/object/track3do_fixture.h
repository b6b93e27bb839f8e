#pragma once
// Builds compiled tracks in memory for tests and benchmarks.

#include "object/track3do.h"

namespace kurvex {

// Fills an empty track with `slus` section split units whose pieces form a ring. Each SLU has:
//   subtree 1: a group of `polygons` plane nodes (0x6), alternately over a textured polygon
//              in a texture node and over a shaded polygon, ending in a reference to its piece;
//   subtree 2: a box node over a textured polygon;
//   subtree 4: only a reference to its piece;
//   subtree 7: a two-child plane node (0x7): a threshold list and a reference to its piece;
//   the number list (i, i + 1), a VisList entry (i, i) and its piece in the TFOList.
// Pieces link forward (link 1) and backward (link 3) round the ring; the TFOList ends in -1.
// Set j, named "set<j>", is attached to pieces j and j + 1 (modulo the piece count). The FB
// list holds (1, -1, 2.5, 0) metres and (0.5, 0.25, -0.5, 3) metres.
void BuildSampleTrack(Track3DO& track, int slus, int sets, int polygons = 2);

}  // namespace kurvex
