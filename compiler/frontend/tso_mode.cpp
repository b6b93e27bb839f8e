/*
 * Turns a compiled .3DO into a .TSO list. The object is loaded whole before the export starts, so
 * a bad .3DO leaves the .TSO untouched, and the two failures return different statuses.
 */
#include <cstdio>

#include "frontend/configuration.h"
#include "frontend/run_modes.h"
#include "object/track3do.h"
#include "trackside/trackside_export.h"

namespace kurvex {

int RunWriteTso(const TrackFileNames& names) {
  ReadConfiguration("", kConfigFileName);
  std::printf("Function=1=Write .TSO file\n");
  std::printf("Trying to load 3do: '%s'\n", names.three_do.c_str());
  Track3DO track;
  std::string err;
  // Both calls report their reason through err, printed before returning.
  if (!Load(track, names.three_do, &err)) {
    std::printf("Cannot load 3do: %s\n", err.c_str());
    return kStatusBad3do;
  }
  std::printf("Loaded 3do: '%s'", names.three_do.c_str());
  if (!ExportTso(track, names.tso, &err)) {
    std::printf("\nCannot save TSO: %s\n", err.c_str());
    return kStatusCannotWrite;
  }
  std::printf("Saved TSO: '%s'", names.tso.c_str());
  return kStatusOk;
}

}  // namespace kurvex
