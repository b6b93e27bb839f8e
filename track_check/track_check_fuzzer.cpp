// Fuzz target of the checks of a track description: any description that reads, in either form,
// is checked without a crash, a hang or a huge allocation, and its report printed. The first
// byte chooses the form: even, the text form; odd, a .GTK's plain records (unciphered, so that
// mutations reach the records themselves).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "track/gtk_layout.h"
#include "track/gtk_records.h"
#include "track_check/track_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nothing of the checks prints; whatever a reader of the compiler would, keep out of the way.
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  trackcheck::CheckReport report;
  if (data[0] % 2 == 0) {
    tracktext::TrackText text;
    std::string error;
    const std::string_view chars(reinterpret_cast<const char*>(rest.data()), rest.size());
    if (!tracktext::ReadTrackText(chars, "fuzz.toml", &text, &error)) return 0;
    report = trackcheck::CheckTrack(text.layout, {"", &text});  // no path: no side files
  } else {
    kurvex::GtkRecords records;
    std::string problem;
    if (!kurvex::DecodePlainGtk(rest, &records, &problem)) return 0;
    report = trackcheck::CheckTrack(kurvex::LayoutOfRecords(records));
  }
  trackcheck::CheckReportText(report, "fuzz");
  return 0;
}
