#pragma once
// The compiler's 15-bit pseudo-random generator: a linear congruential generator that is never
// seeded, so every run draws the same sequence and its output files are reproducible byte for
// byte.

#include <cstdint>

namespace kurvex {

// One sequence of draws from the generator's start state (1).
class PseudoRandomSequence {
 public:
  // The next draw, 0..32767: state = state * 214013 + 2531011 (mod 2^32), (state >> 16) & 0x7FFF.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_ = 1;
};

// The process-wide sequence, like the C library's rand(): a run writes at most one file from it.
PseudoRandomSequence& ProcessRandom();
inline int PseudoRandom() { return ProcessRandom().Next(); }

// Puts the process-wide generator back to its start state. For tests only.
void ResetPseudoRandom();

}  // namespace kurvex
