#include <cstdio>

#include "frontend/run_modes.h"

namespace kurvex {

int RunWriteTso(const TrackFileNames&) {
  std::printf("Writing the trackside object list is not available yet.\n");
  return kStatusNotAvailable;
}

}  // namespace kurvex
