#pragma once
// The section shadowing file (.SHW): a count, then that many lines "%d %f %f" (id and two
// values a and b) each followed by a comment. The list is read, printed and kept; nothing
// later takes values from it.
//
// As with fscanf, the blank before the comment also skips a line end: a line without a comment
// takes the next line as its comment.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kurvex {

struct ShadowEntry {
  int id = 0;
  float a = 0;
  float b = 0;
};

struct ShadowList {
  std::vector<ShadowEntry> entries;
};

// Reads the file into the list, printing the count and every entry whatever the switches. A
// file that cannot be read prints "Error opening shadow file: '<name>'" and leaves the list
// empty; a line that does not match ends the reading with a message.
void ReadShadows(ShadowList& list, const std::string& file_name);
void ReadShadowsText(ShadowList& list, std::span<const std::uint8_t> text, const std::string& file_name);

}  // namespace kurvex
