// Fuzz target of the track description loader: any bytes give a loaded track or a refusal,
// never a crash, a hang or a large allocation.
#include <cstdint>
#include <cstdio>

#include "track/gtk_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader reports refusals on stdout; keep the fuzzer's output readable.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kurvex::TrackDescription td;
  if (kurvex::LoadGtkBytes({data, size}, "fuzz.GTK", cipher::kDefaultKey, &td) == kurvex::LoadResult::kLoaded) {
    kurvex::XYZ p;
    td.LonLatToXyz(td.total_length / 2, 0, &p);
    td.LongToRot(td.total_length / 3);
  }
  return 0;
}
