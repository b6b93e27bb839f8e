#pragma once
// The strings of an object file's string block, each at its byte offset in that block.
//
// Offsets follow from the order of adding: the first string is at 0 and each next one starts
// after the previous string and its terminating zero byte, so writing every string with a zero
// byte in list order gives a block in which each string stands at its offset.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kurvex {

struct GString {
  int offset = 0;
  std::string text;
};

class GStringList {
 public:
  // The text StringAt answers for an offset at which no string starts.
  static constexpr std::string_view kUnknown = "!Underbukser!\n";

  void Clear();

  // Appends text (up to its first zero byte) at the next free offset and returns that offset.
  // Equal strings are not merged. The number some callers pass along has no effect.
  int AddString(std::string_view text, int ignored = 0);

  // Offset of the first entry equal to text (case-sensitive), or -1.
  int FindString(std::string_view text) const;

  // FindString, adding text first when it is missing; -1 only for a text that cannot be found
  // even then (one with a zero byte).
  int FindOrAddString(std::string_view text);

  // The string that starts at offset, or kUnknown.
  std::string StringAt(int offset) const;

  // In-order iteration; First() on an empty list and Next() past the end give nullptr.
  const GString* First();
  const GString* Next();

  int Count() const { return static_cast<int>(entries_.size()); }
  int NextOffset() const { return next_offset_; }
  // Length of the string block: every string with its zero byte, plus one closing byte.
  int TotalSize() const { return next_offset_ + 1; }
  const std::vector<GString>& Entries() const { return entries_; }

  // Lists every entry under the strings switch.
  void Dump() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<GString> entries_;
  // Text -> index of its first entry; gives FindString the answer of a front-to-back scan.
  std::unordered_map<std::string, int, Hash, std::equal_to<>> first_index_;
  // The last text found and its offset: the names of a tree come in long runs of one name.
  mutable std::string last_found_;
  mutable int last_offset_ = -1;
  int next_offset_ = 0;
  std::size_t cursor_ = 0;
};

}  // namespace kurvex
