/*
 * Holds the one shared generator; resetting assigns a fresh one over it.
 */
#include "track/pseudo_random.h"

namespace kurvex {

namespace {
PseudoRandomSequence process_sequence;
}

PseudoRandomSequence& ProcessRandom() { return process_sequence; }

void ResetPseudoRandom() { process_sequence = PseudoRandomSequence(); }

}  // namespace kurvex
