// Feeds arbitrary text to the settings file reader and takes every setting from what it read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const elevo::ProfileFile file =
      elevo::ProfileFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  elevo::FileSettingsOf(file);
  elevo::ZoomSettingsOf(file);
  elevo::PlotSettingsOf(file);
  return 0;
}
