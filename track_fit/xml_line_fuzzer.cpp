// Reads any bytes as a GPX and as a KML centre line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "track_fit/traced_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  trackfit::TracedLine line;
  std::string error;
  trackfit::ReadGpxLine(text, "fuzz.gpx", &line, &error);
  trackfit::ReadKmlLine(text, "fuzz.kml", &line, &error);
  return 0;
}
