#include "track/shadow_list.h"

#include <cstdio>

#include "track/side_file.h"
#include "track/text_scanner.h"

namespace kurvex {

void ReadShadowsText(ShadowList& list, std::span<const std::uint8_t> text, const std::string& file_name) {
  TextScanner scan(text);
  int count = 0;
  if (scan.Scan("%d\n", {&count}) != 1) {
    ReportStop(file_name, scan);
    return;
  }
  std::printf("num=%d\n", count);
  // The count is only trusted as far as the file bears it out: the loop ends at the first line
  // that is not there.
  for (int i = 0; i < count; ++i) {
    ShadowEntry e;
    std::string comment;
    // The comment is optional only on the last line: at the end of the file it is simply absent.
    if (scan.Scan("%d %f %f %[^\n]\n", {&e.id, &e.a, &e.b, &comment}) < 3) {
      ReportStop(file_name, scan);
      return;
    }
    std::printf("[%d] %d %f %f\n", i, e.id, e.a, e.b);
    list.entries.push_back(e);
  }
}

void ReadShadows(ShadowList& list, const std::string& file_name) {
  std::vector<std::uint8_t> bytes;
  if (LoadSideFile(file_name, "Error opening shadow file: '" + file_name + "'\n", &bytes)) {
    ReadShadowsText(list, bytes, file_name);
  }
}

}  // namespace kurvex
