#pragma once
// The section mesh builder: one section split unit made into its compiled geometry.
//
// Every SLU is built at several resolutions at once (see mesh/slu_layout.h). Across the section
// the walls are taken pairwise from right to left; the bands of consecutive pairs gather into
// wall groups, which end where the ground changes its kind of wall (a group boundary), and
// every wall group becomes one T15 piece per slice, with the group's polygons under it. Per
// slice the subtree is
//
//   PlaneNode 0xB (left plane of the infield piece)
//     1: the infield piece
//     0: PlaneNode 0xB (right plane of the outfield piece)
//          0: the outfield piece
//          1: BoxNode (extremity box of the SLU slice) -> chain root
//
// and the chain is one PlaneNode 0x8 per inner boundary, on the boundary's wall line, with
// child 3 the group to its right, child 1 or 2 the wall faces (looking left or right) and child
// 0 the next boundary to the left; the last group, up to the closing wall (surface 10), ends the
// chain. The SLU entry takes the slice roots in their slots, a number list of four lon values
// and its main piece.

#include <vector>

#include "mesh/cut_list.h"
#include "mesh/surface_polygons.h"

namespace kurvex {

// Builds the meshes, pieces, trees and entry of one SLU and appends the entry to the compiled
// track. False, with a message naming the section, when the section's walls cannot close it
// (no pair of walls ends in a closing wall at a group boundary): nothing is then built.
bool BuildSluMesh(PolygonContext& ctx, const Slu& slu);

// The cut lists of the SLU's slices in build order (mesh/slu_layout.h): the slice's ends, the
// even cuts of the piece counts (which are printed) and the wall lines' trace crossings, sorted
// and pruned. Empty when the section's walls are not in the track's wall list.
std::vector<CutList> SliceCutLists(const TrackDescription& track, const Slu& slu);

}  // namespace kurvex
