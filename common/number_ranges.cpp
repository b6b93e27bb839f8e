#include "common/number_ranges.h"

namespace common {

std::string NumberRanges(const std::vector<int>& ascending) {
  std::string text;
  for (std::size_t i = 0; i < ascending.size();) {
    std::size_t j = i;
    while (j + 1 < ascending.size() && ascending[j + 1] == ascending[j] + 1) ++j;
    if (i > 0) text += ", ";
    text += std::to_string(ascending[i]);
    if (j > i) {
      // Two appends: GCC 12 at -O2 warns wrongly (-Wrestrict) about "-" + std::string.
      text += '-';
      text += std::to_string(ascending[j]);
    }
    i = j + 1;
  }
  return text;
}

}  // namespace common
