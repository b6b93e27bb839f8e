// Reads any bytes as a CSV centre line; what reads is smoothed as the fit would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "track_fit/line_shape.h"
#include "track_fit/traced_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trackfit::TracedLine line;
  std::string error;
  if (!trackfit::ReadCsvLine(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv", &line, &error)) return 0;
  trackfit::LineShape shape;
  trackfit::ShapeOfLine(line, &shape, &error);
  return 0;
}
