// Feeds arbitrary bytes to the LP file reader. A file it accepts must encode back to exactly the
// bytes it was read from, up to the last record.
#include <cstdlib>
#include <cstring>

#include "line_editor/model/lp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sulcor::RecordSet set;
  std::string err;
  if (!sulcor::ParseLpFile(std::span(data, size), "fuzz.lp", &set, &err)) {
    if (err.empty()) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> again = sulcor::EncodeLpFile(set);
  if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0) std::abort();
  return 0;
}
