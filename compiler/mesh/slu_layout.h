#pragma once
// How a section split unit is built at several resolutions at once.
//
// A slice is a part of the SLU selected by a resolution code res (1 whole, 2 and 3 the halves,
// 4 to 7 the quarters). Every slice gets its own cut list, polygons, T15 pieces and subtree, which
// goes into one of the seven subtree slots of the SLU entry. On a straight the codes only label
// the slices: all three cover the whole SLU.
//
//   layout                   slices in build order: res (prune span) -> slot
//   straight                 low 1 (0.4) -> 7, medium 2 (0.2) -> 5, high 4 (0.1) -> 1
//   half-resolution corner   low 1 (0.4) -> 7, medium 1 (0.3) -> 5,
//                            high 2 (0.1) -> 1, high 3 (0.1) -> 2
//   full corner              low 1 (0.4) -> 7, medium 2, 3 (0.3) -> 5, 6,
//                            high 4, 5, 6, 7 (0.1) -> 1, 2, 3, 4
//
// Slice 0 is always the low-resolution slice over the whole SLU.

#include <span>

namespace kurvex {

struct Section;
struct Wall;

enum class SluLayout { kStraight, kHalfResolutionCorner, kFullCorner };

enum class Resolution { kLow, kMedium, kHigh };

struct SliceShape {
  int res;
  double prune_span;
  int slot;  // 1 to 7
  Resolution resolution;
};

// The slices of a layout in build order.
std::span<const SliceShape> SlicesOf(SluLayout layout);

// The layout of an SLU of this section, whose first wall is `first_wall`: a straight, or a
// corner whose first wall has Zero2 bit 0x10000 (half resolution), or any other corner.
SluLayout LayoutOf(const Section& section, const Wall& first_wall);

}  // namespace kurvex
