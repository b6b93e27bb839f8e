#pragma once
// The compiler's 15-bit pseudo-random generator: a linear congruential generator that is never
// seeded, so every run draws the same sequence and its output files are reproducible byte for
// byte. Process-wide, like the C library's rand(): a run writes at most one file from it.

namespace kurvex {

// The next draw, 0..32767: state = state * 214013 + 2531011 (mod 2^32), (state >> 16) & 0x7FFF.
int PseudoRandom();

// Puts the generator back to its state at program start (1). For tests only.
void ResetPseudoRandom();

}  // namespace kurvex
