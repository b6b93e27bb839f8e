/*
 * Reads a steady clock, so only differences between its values mean anything.
 */
#include "frontend/clock.h"

#include <chrono>

namespace kurvex {

std::int64_t ClockMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kurvex
