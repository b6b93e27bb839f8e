// Reads any bytes as the text form of a track description. Whatever reads must write back, in
// the full form and in the short form, to a text that reads to the same words; marked as
// converted, each reads as a conversion.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "track_text/track_text.h"

namespace {

void ReadsBack(const tracktext::TrackText& text, const tracktext::WriteOptions& options) {
  tracktext::TrackText again;
  std::string error;
  if (!tracktext::ReadTrackText(tracktext::WriteTrackText(text.layout, options), "again.toml", &again, &error) ||
      !(again.layout == text.layout) || again.converted != options.converted) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tracktext::TrackText text;
  std::string error;
  if (!tracktext::ReadTrackText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml", &text, &error)) {
    return 0;
  }
  for (const bool full : {true, false}) {
    ReadsBack(text, {.full = full, .converted = true});
    // Without the mark only a design reads: a conversion may hold words a design may not.
    if (!text.converted) ReadsBack(text, {.full = full, .converted = false});
  }
  return 0;
}
