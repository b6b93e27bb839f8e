#pragma once
// Messages of the trackside loader and the object lookup, printed under the tso switch.

#include <cstdarg>
#include <cstdio>

#include "frontend/configuration.h"

namespace kurvex {

[[gnu::format(printf, 1, 2)]] inline void LogTso(const char* format, ...) {
  if (!LogOn(LogSwitch::tso)) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

}  // namespace kurvex
