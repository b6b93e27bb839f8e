// Reads any bytes as a GeoJSON centre line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "track_fit/traced_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trackfit::TracedLine line;
  std::string error;
  trackfit::ReadGeoJsonLine(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.geojson", &line, &error);
  return 0;
}
