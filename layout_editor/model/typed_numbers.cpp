/*
 * Trims spaces and tabs, drops one leading plus and leaves the rest to std::from_chars, which
 * ignores the locale.
 */
#include "layout_editor/model/typed_numbers.h"

#include <charconv>
#include <cmath>

namespace trazo {

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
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
  // The end check turns away "5 m", which parses as 5 and stops; the finite check turns away "inf"
  // and "nan".
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

}  // namespace trazo
