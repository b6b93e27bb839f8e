// Runs the editor's height mathematics and coefficient tools on every track its reader accepts
// from arbitrary bytes: no input may make them crash, hang or read outside the track.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/coefficient_tools.h"
#include "model/height_math.h"
#include "model/track_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  elevo::Track track;
  std::string err;
  if (!elevo::ParseTrack(std::span(data, size), "fuzz.GTK", &track, &err)) return 0;
  elevo::DeriveTraceData(&track);
  for (int s = 0; s < track.ns && s < 4; ++s) {
    for (int t = 1; t <= track.nt; ++t) {
      elevo::InfoPanel(track, s, t);
      elevo::HeightAt(track, s, t, track.cell(s, t).trace_start + 1);
    }
  }
  elevo::TraceSet all;
  all.fill(true);
  elevo::Merge(track, 0, track.ns - 1, all);
  elevo::CopyToOtherTraces(track, 0, track.ns - 1, 1, all);
  elevo::FixMismatches(track, 0, track.ns - 1, all);
  elevo::ApplyTyped(track, 0, track.nt, 1e6, 1e6);
  return 0;
}
