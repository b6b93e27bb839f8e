#pragma once
// The compiler's millisecond clock, for the timings it reports.

#include <cstdint>

namespace kurvex {

// Milliseconds since an arbitrary fixed point; never goes backwards. Only differences mean anything.
std::int64_t ClockMilliseconds();

}  // namespace kurvex
