#pragma once
// Messages of the mesh builders, each printed only when its log switch is on.

#include <cstdarg>
#include <cstdio>

#include "common/console_output.h"
#include "frontend/configuration.h"

namespace kurvex {

[[gnu::format(printf, 2, 3)]] inline void MeshLog(LogSwitch s, const char* format, ...) {
  if (!LogOn(s)) return;
  va_list args;
  va_start(args, format);
  common::ConsolePrintV(format, args);
  va_end(args);
}

}  // namespace kurvex
