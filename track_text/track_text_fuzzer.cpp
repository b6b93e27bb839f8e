// Reads any bytes as the text form of a track description. Whatever reads must write back to a
// text that reads to the same words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "track_text/track_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tracktext::TrackText text;
  std::string error;
  if (!tracktext::ReadTrackText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml", &text, &error)) {
    return 0;
  }
  tracktext::TrackText again;
  if (!tracktext::ReadTrackText(tracktext::WriteTrackText(text.layout), "again.toml", &again, &error) ||
      !(again.layout == text.layout)) {
    std::abort();
  }
  return 0;
}
