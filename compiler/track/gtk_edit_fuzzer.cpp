// Fuzz target of what the modes do with a loaded track: the checks and every editing operation
// must hold up on any description the loader accepts. The input is plain records (see
// DecodePlainGtk), so that mutations reach the values the operations work on; the loading of
// enciphered files has its own target (gtk_fuzzer.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "track/gtk_file.h"
#include "track/gtk_records.h"
#include "track/track_editing.h"
#include "track/track_validation.h"

namespace {

void RunModes(kurvex::TrackDescription& td) {
  kurvex::CheckAltitudes(td);
  kurvex::CheckWalls(td);
  kurvex::TrackDescription r = kurvex::ReverseTrack(td);
  kurvex::ReverseTraces(r);
  kurvex::ReverseElevations(r);
  kurvex::ReverseElevationOrder(r);
  kurvex::ReverseWallOrder(r);
  kurvex::FindAngleDiscontinuities(td);
  // Each fix touches one section and trace alone and prints nine lines: a few show the way.
  for (int s = -1; s < td.SectionCount() && s < 4; ++s) {
    for (int t = 0; t < td.TraceCount(); ++t) kurvex::FixAngleDiscontinuity(td, s, t);
  }
  kurvex::FixAngleDiscontinuity(td, td.SectionCount() - 2, td.TraceCount() - 1);
  kurvex::Smoothie(td);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The operations report on stdout; keep the fuzzer's output readable.
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kurvex::GtkRecords records;
  std::string problem;
  if (!kurvex::DecodePlainGtk(std::span(data, size), &records, &problem)) return 0;
  kurvex::TrackDescription td = kurvex::DescriptionOfRecords(records);
  RunModes(td);
  return 0;
}
