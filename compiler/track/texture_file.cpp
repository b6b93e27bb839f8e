/*
 * Scans texture lines one record at a time, each either replacing the default mip name or
 * appending an entry; loading the file is separate, so the parser also runs on bytes in memory.
 */
#include "track/texture_file.h"

#include <cstdio>

#include "frontend/configuration.h"
#include "track/gstring_list.h"
#include "track/side_file.h"
#include "track/text_scanner.h"

namespace kurvex {

void ReadTexturesText(TextureList& list, std::span<const std::uint8_t> text, const std::string& file_name,
                      GStringList& strings) {
  const bool log = LogOn(LogSwitch::lists);
  TextScanner scan(text);
  for (;;) {
    int surface = 0, subtype = 0, side = 0;
    float near_far = 0, left_right = 0;
    std::string mip, comment;
    // Line ends count as white space between fields, so a line short of a number reads on into the
    // next line.
    const int n = scan.Scan("%d %d %d %f %f %s%[^\n]\n",
                            {&surface, &subtype, &side, &near_far, &left_right, &mip, &comment});
    if (n == kScanEnd) break;
    // The comment is optional: without one the mip name ends the line.
    if (n < 6) {
      // Entries read from earlier lines stay in the list.
      ReportStop(file_name, scan);
      break;
    }
    if (log) {
      std::printf("Read texture: Surface: %d, Subtype: %d, side: %d, mip:'%s'\n", surface, subtype, side, mip.c_str());
      std::printf("Repeat nearfar: %10.4f, leftright: %10.4f, comment: '%s'\n", near_far, left_right,
                  comment.c_str());
    }
    strings.AddString(mip);
    if (surface == 0) {
      list.default_name = mip;
      continue;
    }
    // The id is the entry's index plus one: with two entries present the next gets 3, and default
    // lines use up none.
    const int id = static_cast<int>(list.entries.size()) + 1;
    list.entries.push_back({mip, surface, subtype, side, id, near_far, left_right});
  }
}

void ReadTextures(TextureList& list, const std::string& file_name, GStringList& strings) {
  std::vector<std::uint8_t> bytes;
  if (LoadSideFile(file_name, "Error opening texture file: '" + file_name + "'\n", &bytes)) {
    ReadTexturesText(list, bytes, file_name, strings);
  }
}

}  // namespace kurvex
