// Fuzz target of the track description loader: any bytes give a loaded track or a refusal,
// never a crash, a hang or a large allocation. What the modes do with a loaded track has its own
// target (gtk_edit_fuzzer.cpp), so that each input here costs the loading alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "track/gtk_file.h"
#include "track/gtk_records.h"

namespace {

// The look-ups the compile makes on the geometry the loader derived.
void LookUp(const kurvex::TrackDescription& td) {
  kurvex::XYZ p;
  td.LonLatToXyz(td.total_length / 2, 0, &p);
  td.LongToRot(td.total_length / 3);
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
  if (kurvex::DecodePlainGtk(bytes, &records, &problem)) LookUp(kurvex::DescriptionOfRecords(records));
  return 0;
}
