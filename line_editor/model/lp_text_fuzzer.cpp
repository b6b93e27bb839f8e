// Feeds arbitrary text to the reader of the LP text form. Whatever it accepts must survive being
// written and read again with the same header and record count.
#include <cstdlib>

#include "line_editor/model/lp_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sulcor::RecordSet set;
  std::string err;
  if (!sulcor::ParseLpText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", &set, &err)) {
    if (err.empty()) std::abort();
    return 0;
  }
  sulcor::RecordSet again;
  if (!sulcor::ParseLpText(sulcor::FormatLpText(set), "again.txt", &again, &err) ||
      again.Header1 != set.Header1 || again.Header2 != set.Header2 || again.RecordCount != set.RecordCount) {
    std::abort();
  }
  return 0;
}
