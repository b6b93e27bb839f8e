// Fuzz target of the track description loader: any bytes give a loaded track or a refusal,
// never a crash, a hang or a large allocation.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "track/gtk_file.h"
#include "track/gtk_records.h"
#include "track/track_editing.h"
#include "track/track_validation.h"

namespace {

void LoadAndLookUp(const std::vector<std::uint8_t>& bytes) {
  kurvex::TrackDescription td;
  if (kurvex::LoadGtkBytes(bytes, "fuzz.GTK", cipher::kDefaultKey, &td) == kurvex::LoadResult::kLoaded) {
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
    for (int s = 0; s < td.SectionCount(); ++s) {
      for (int t = 0; t < td.TraceCount(); ++t) kurvex::FixAngleDiscontinuity(td, s, t);
    }
    kurvex::Smoothie(td);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader reports refusals on stdout; keep the fuzzer's output readable.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  LoadAndLookUp(bytes);
  // The same bytes read as plain records: enciphered, mutations reach past the header checks.
  for (std::size_t at = kurvex::gtk::kHeadSize; at + cipher::kRecordSize <= size; at += cipher::kRecordSize) {
    cipher::Encipher(cipher::kDefaultKey, bytes.data() + at);
  }
  LoadAndLookUp(bytes);
  return 0;
}
