// Fuzz target of the track description loader: any bytes give a loaded track or a refusal,
// never a crash, a hang or a large allocation.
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

void LookUp(kurvex::TrackDescription& td) {
  kurvex::XYZ p;
  td.LonLatToXyz(td.total_length / 2, 0, &p);
  td.LongToRot(td.total_length / 3);
  // What the modes do with a loaded track must hold up on any loaded track too.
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
  // The loader reports refusals on stdout; keep the fuzzer's output readable.
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  kurvex::TrackDescription td;
  if (kurvex::LoadGtkBytes(bytes, "fuzz.GTK", cipher::kDefaultKey, &td) == kurvex::LoadResult::kLoaded) LookUp(td);
  // The same bytes as plain records (the seeds hold both forms): there mutations reach the
  // records themselves, and deciphering every record would take most of the time.
  kurvex::GtkRecords records;
  std::string problem;
  if (kurvex::DecodePlainGtk(bytes, &records, &problem)) {
    kurvex::TrackDescription plain = kurvex::DescriptionOfRecords(records);
    LookUp(plain);
  }
  return 0;
}
