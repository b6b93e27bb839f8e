#include "track/pseudo_random.h"

#include <cstdint>

namespace kurvex {

namespace {
std::uint32_t state = 1;
}

int PseudoRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

void ResetPseudoRandom() { state = 1; }

}  // namespace kurvex
