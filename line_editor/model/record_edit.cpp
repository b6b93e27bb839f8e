/*
 * Compares records field by field as raw bits, so a NaN equals itself and 0.0 differs from -0.0,
 * unlike with ==.
 */
#include "line_editor/model/record_edit.h"

#include <bit>

namespace sulcor {
namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

bool SameBits(const LpRecord& a, const LpRecord& b) {
  return SameBits(a.Speed, b.Speed) && SameBits(a.Displacement, b.Displacement) &&
         SameBits(a.CenterlineSpan, b.CenterlineSpan) && SameBits(a.DriftAngle, b.DriftAngle) && a.Flags == b.Flags;
}

}  // namespace sulcor
