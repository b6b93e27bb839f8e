#include "layout_editor/model/typed_numbers.h"

#include <charconv>
#include <cmath>

#include "track_text/text_numbers.h"

namespace trazo {

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number in decimal or 0x hexadecimal, with an optional sign, within a word.
bool ParseWhole(std::string_view text, std::int32_t* word) {
  text = Trimmed(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  if (magnitude > std::uint64_t(INT32_MAX) + 1) return false;
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value > INT32_MAX) return false;
  *word = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

bool ParseTyped(std::string_view text, double* value) {
  text = Trimmed(text);
  // One sign at most: "+-5" is no number.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, std::chars_format::general);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

std::string WallFieldText(const LayoutWall& wall, WallField field) {
  const std::int32_t word = wall.*MemberOf(field);
  return HoldsMetres(field) ? tracktext::WordText(word, tracktext::Unit::kMetres) : std::to_string(word);
}

bool WallFieldWord(WallField field, std::string_view text, std::int32_t* word, std::string* error) {
  // Appended, not "'" + std::string: GCC 12 at -O2 warns wrongly (-Wrestrict) about that.
  std::string quoted = "'";
  quoted += Trimmed(text);
  quoted += '\'';
  if (!HoldsMetres(field)) {
    if (ParseWhole(text, word)) return true;
    *error = quoted + " is not a whole number for " + NameOf(field);
    return false;
  }
  double metres = 0;
  if (!ParseTyped(text, &metres)) {
    *error = quoted + " is not a number of metres for " + NameOf(field);
  } else if (!tracktext::FitsWord(metres, tracktext::Unit::kMetres)) {
    *error = quoted + " is out of range for " + NameOf(field) + " (at most 109 km either way)";
  } else {
    *word = tracktext::WordOf(metres, tracktext::Unit::kMetres);
    return true;
  }
  return false;
}

}  // namespace trazo
