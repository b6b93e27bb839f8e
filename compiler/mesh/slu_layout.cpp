/*
 * Holds the slice tables of the three SLU layouts and picks a layout from the section and its
 * first wall. The spans handed out refer to constants of static storage, so they stay valid.
 */
#include "mesh/slu_layout.h"

#include <array>

#include "track/track_description.h"

namespace kurvex {
namespace {

constexpr std::array<SliceShape, 3> kStraight{{
    {1, 0.4, 7, Resolution::kLow},
    {2, 0.2, 5, Resolution::kMedium},
    {4, 0.1, 1, Resolution::kHigh},
}};
constexpr std::array<SliceShape, 4> kHalfResolutionCorner{{
    {1, 0.4, 7, Resolution::kLow},
    {1, 0.3, 5, Resolution::kMedium},
    {2, 0.1, 1, Resolution::kHigh},
    {3, 0.1, 2, Resolution::kHigh},
}};
constexpr std::array<SliceShape, 7> kFullCorner{{
    {1, 0.4, 7, Resolution::kLow},
    {2, 0.3, 5, Resolution::kMedium},
    {3, 0.3, 6, Resolution::kMedium},
    {4, 0.1, 1, Resolution::kHigh},
    {5, 0.1, 2, Resolution::kHigh},
    {6, 0.1, 3, Resolution::kHigh},
    {7, 0.1, 4, Resolution::kHigh},
}};

constexpr int kHalfResolutionBit = 0x10000;

}  // namespace

std::span<const SliceShape> SlicesOf(SluLayout layout) {
  switch (layout) {
    case SluLayout::kStraight:
      return kStraight;
    case SluLayout::kHalfResolutionCorner:
      return kHalfResolutionCorner;
    // Leaves the switch for the final return, so a value outside the enumerators gets the full
    // corner's slices too.
    case SluLayout::kFullCorner:
      break;
  }
  return kFullCorner;
}

SluLayout LayoutOf(const Section& section, const Wall& first_wall) {
  // Tested first, so the half-resolution bit has no effect on a straight.
  if (section.IsStraight()) return SluLayout::kStraight;
  if (first_wall.Zero2 & kHalfResolutionBit) return SluLayout::kHalfResolutionCorner;
  return SluLayout::kFullCorner;
}

}  // namespace kurvex
