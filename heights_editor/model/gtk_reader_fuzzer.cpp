// Feeds arbitrary bytes to the editor's track reader, then derives the track and rewrites its
// elevation records as a save does. The height mathematics and the coefficient tools have their
// own target (tools_fuzzer.cpp), so that each input here costs the reading alone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/track_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  elevo::Track track;
  std::string err;
  if (!elevo::ParseTrack(std::span(data, size), "fuzz.GTK", &track, &err)) return 0;
  elevo::DeriveTraceData(&track);
  std::vector<std::uint8_t> bytes(data, data + size);
  elevo::WriteElevationRecords(track, &bytes, &err, [] { return 0.75f; });
  return 0;
}
