#pragma once
// Making the T15 pieces of the section meshes and linking them.
//
// A piece is a convex cell bounded by four vertical planes; link k is its neighbour across
// plane k, and link 5 the same region at the next finer resolution:
//
//   k   plane                                  link
//   1   far: the slice's end cut plane         forward, the next piece along the track
//   2   left                                   left neighbour
//   3   near: the slice's start cut plane      backward
//   4   right                                  right neighbour
//   5   -                                      the same region at the next finer resolution
//
// Per SLU and slice there is one piece per wall group, an infield piece to the right of the
// section's first wall line and an outfield piece to the left of its closing line. An unbounded
// side takes a fixed plane with the zero normal (d = 100 on the right of an infield piece,
// d = -100 on the left of an outfield piece). Messages go to stdout under the t15 switch
// (pieces and links) and trackmanic (SetPSFBPtrs).

#include <span>

#include "mesh/plane_list.h"
#include "mesh/slu_layout.h"

namespace kurvex {

class Trackside;
struct Track3DO;

// The four planes of a piece are interned in the order right, left, near, far.
int MakeGroupPiece(Trackside& trackside, PlaneList& planes, const Point3& right_start,
                   const Point3& right_end, const Point3& left_start, const Point3& left_end,
                   const Plane& near, const Plane& far, int section);
int MakeInfieldPiece(Trackside& trackside, PlaneList& planes, const Point3& first_start,
                     const Point3& first_end, const Plane& near, const Plane& far, int section);
int MakeOutfieldPiece(Trackside& trackside, PlaneList& planes, const Point3& closing_start,
                      const Point3& closing_end, const Plane& near, const Plane& far, int section);

// The links of one region's pieces across the slices of a layout (cids in slice order, as
// SlicesOf gives them): link 5 to the next finer slice, links 1 and 3 between neighbouring
// halves and quarters. Whole-SLU pieces keep links 1 and 3 for SetPSFBPtrs.
void LinkAcrossSlices(Trackside& trackside, SluLayout layout, std::span<const int> cids);

// Lateral links within one slice. The first group lies left of the infield piece; every later
// group left of the previous one; the last group (at the closing line) between the previous
// piece and the outfield piece.
void LinkFirstGroup(Trackside& trackside, int group, int infield);
void LinkNextGroup(Trackside& trackside, int group, int previous);
void LinkLastGroup(Trackside& trackside, int group, int previous, int outfield);

// Links every whole-SLU low-resolution piece forward and backward to the neighbouring SLUs'
// main pieces, closing the track into a loop, and fills the TFOList: the main pieces in SLU
// order, then -1. A track of one SLU links its pieces to its own main piece.
void SetPSFBPtrs(Track3DO& track);

}  // namespace kurvex
