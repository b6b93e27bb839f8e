/*
 * Keeps strings in the order they were added, each with the byte offset it will have in the string
 * block. A hash map from text to first index serves searches by text, and a binary search over the
 * entries serves searches by offset. Both rest on entries being only appended, until Clear empties
 * everything together.
 */
#include "track/gstring_list.h"

#include <algorithm>
#include <cstdio>

#include "frontend/configuration.h"

namespace kurvex {

void GStringList::Clear() {
  entries_.clear();
  first_index_.clear();
  // A negative offset switches off the remembered result; without this, FindString could answer an
  // offset from before the clearing.
  last_offset_ = -1;
  next_offset_ = 0;
  cursor_ = 0;
}

int GStringList::AddString(std::string_view text, int /*ignored*/) {
  // The block stores zero-terminated strings: what follows a zero byte is not part of the string.
  text = text.substr(0, text.find('\0'));
  const int offset = next_offset_;
  entries_.push_back({offset, std::string(text)});
  // try_emplace leaves an existing key alone, so a repeated text keeps pointing at its first
  // entry.
  first_index_.try_emplace(std::string(text), static_cast<int>(entries_.size()) - 1);
  next_offset_ += static_cast<int>(text.size()) + 1;
  if (LogOn(LogSwitch::strings)) {
    std::printf("Added STRN '%s' @ offset %d\n", entries_.back().text.c_str(), offset);
  }
  return offset;
}

int GStringList::FindString(std::string_view text) const {
  // A text's first entry never changes until Clear.
  if (last_offset_ >= 0 && text == last_found_) return last_offset_;
  const auto it = first_index_.find(text);
  if (it == first_index_.end()) return -1;
  last_found_ = text;
  last_offset_ = entries_[it->second].offset;
  return last_offset_;
}

int GStringList::FindOrAddString(std::string_view text) {
  if (const int offset = FindString(text); offset >= 0) return offset;
  AddString(text);
  // Searching again, not returning the new offset, makes a text with a zero byte give -1, since
  // only its first part was stored.
  return FindString(text);
}

std::string GStringList::StringAt(int offset) const {
  // Offsets grow strictly with the position in the list.
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), offset,
                                   [](const GString& e, int o) { return e.offset < o; });
  if (it == entries_.end() || it->offset != offset) return std::string(kUnknown);
  return it->text;
}

const GString* GStringList::First() {
  cursor_ = 0;
  return entries_.empty() ? nullptr : &entries_[0];
}

const GString* GStringList::Next() {
  if (cursor_ + 1 >= entries_.size()) {
    // Parking the cursor at the end keeps further calls at nullptr until First resets it.
    cursor_ = entries_.size();
    return nullptr;
  }
  return &entries_[++cursor_];
}

void GStringList::Dump() const {
  if (!LogOn(LogSwitch::strings)) return;
  std::printf("GStringList\n");
  for (const GString& e : entries_) std::printf("offset: %5d, '%s'\n", e.offset, e.text.c_str());
  std::printf("/GStringList\n");
}

}  // namespace kurvex
