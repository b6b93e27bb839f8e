/*
 * Converts between doubles, 32-bit words and text. LeadingNumber cuts the text down to a plain
 * decimal number before strtod sees it, so forms that strtod would accept by itself, such as
 * hexadecimal, do not get through.
 */
#include "model/numbers.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace elevo {

double Nearest(double v) { return std::nearbyint(v); }  // the default rounding mode: halves to even

std::optional<std::int32_t> ToWord(double rounded) {
  // Phrased as a negated range test because comparisons with NaN are false, which sends NaN into
  // the refusal.
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;  // also NaN
  }
  return static_cast<std::int32_t>(rounded);
}

double LeadingNumber(std::string_view text) {
  std::string s;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  }
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++n;
    return n;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    // strtod does not know D as an exponent letter. Without digits after it, end stays behind the
    // mantissa, so "1e+" reads as 1.
    s[i++] = 'e';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  s.resize(end);
  const double v = std::strtod(s.c_str(), nullptr);
  // An overflow such as "1e999" reads as 0, not infinity.
  return std::isfinite(v) ? v : 0;
}

std::string PlainForm(double v) {
  if (v == 0) return "0";  // also -0
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string StrForm(double v) {
  // Appended, not "..." + std::string: GCC 12 at -O2 warns wrongly (-Wrestrict) about that.
  std::string s = v >= 0 ? " " : "";
  s += PlainForm(v);
  return s;
}

}  // namespace elevo
