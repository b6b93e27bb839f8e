/*
 * Turns record fields into box texts and typed box texts back into field values. ParseNumeric
 * trims blanks and picks the hexadecimal or the decimal parser, both of which yield a double;
 * ParseSingle and ParseFlags then narrow it to their field's range. ValidateEdits runs these
 * parsers in a set order to name the first box refused, and CommitEdits parses the boxes again
 * only after that check has passed. Nothing is kept between calls.
 */
#include "line_editor/model/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sulcor {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// These texts do not parse back, so a box that shows NaN or Inf is refused until a number is typed
// over it.
std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

std::string HexText(const char* prefix, std::int32_t flags) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%08X", prefix, static_cast<unsigned>(static_cast<std::uint32_t>(flags)));
  return buf;
}

// "&H" and up to eight significant hexadecimal digits: the bits of a signed 32-bit number.
std::optional<double> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t bits = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    // Leading zeros do not count, so 0000000001 passes, while 100000000 has nine significant
    // digits and is refused before a bit is shifted out.
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return std::nullopt;
    bits = (bits << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<double>(static_cast<std::int32_t>(bits));
}

// Sign, digits with at most one decimal separator, and an optional exponent. The number is
// rebuilt with a period for std::from_chars, which ignores the process locale.
std::optional<double> ParseDecimal(std::string_view s, char decimal_separator) {
  std::string plain;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // std::from_chars takes a leading minus but no plus, so a plus is dropped.
    if (s[i] == '-') plain += '-';
    ++i;
  }
  int mantissa_digits = 0;
  int magnitude = 0;  // decimal exponent of the leading digit, without the exponent part
  bool seen_nonzero = false, seen_separator = false;
  for (; i < s.size() && (IsDigit(s[i]) || (s[i] == decimal_separator && !seen_separator)); ++i) {
    if (s[i] == decimal_separator) {
      seen_separator = true;
      plain += '.';
      continue;
    }
    ++mantissa_digits;
    plain += s[i];
    if (s[i] != '0') seen_nonzero = true;
    // 250 ends with 3, 0.5 with 0 and 0.005 with -2.
    if (!seen_separator && seen_nonzero) ++magnitude;
    if (seen_separator && !seen_nonzero) --magnitude;
  }
  if (mantissa_digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    plain += 'e';
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (negative) plain += '-';
    const std::size_t first = i;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      plain += s[i];
      // Capped so that a long run of digits cannot overflow; plain keeps them as typed.
      exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000LL);
    }
    if (i == first) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // Both extremes give this code and leave value unchanged, so the size is judged from the digits:
  // 1e400 gives 1 + 400 and is refused, 1e-400 gives 1 - 400 and becomes zero.
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double rounds to zero; too large fits nothing.
    if (magnitude + exponent > 0) return std::nullopt;
    return plain.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string DecimalText(float value, char decimal_separator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  char buf[32];
  // The general form with precision 7 turns to an exponent below 1E-04 and from 1E+07 on: 1234567
  // stays plain, ten million becomes 1E+07.
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 7);
  std::string text(buf, res.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
    if (c == '.') c = decimal_separator;
  }
  return text;
}

std::string SpeedText(float speed, char decimal_separator) {
  const float mph = speed * 80.0f;
  // A large finite speed can overflow in the product and then shows as Inf too.
  if (!std::isfinite(mph)) return NonFiniteText(mph) + " mph";
  // Tenths, halves rounded away from zero; exact, since a float times 10 fits a double.
  const double tenths = std::round(static_cast<double>(mph) * 10.0);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(tenths), std::chars_format::fixed, 0);
  std::string digits(buf, res.ptr);
  // One digit must stand before the separator: 3 tenths is padded to 03 and becomes 0.3.
  if (digits.size() < 2) digits.insert(0, 1, '0');
  digits.insert(digits.size() - 1, 1, decimal_separator);
  // The sign comes from the rounded tenths: a speed of -0.0001 is -0.08 tenths, rounds to zero and
  // prints no minus.
  return (tenths < 0 ? "-" : "") + digits + " mph";
}

std::string FlagsValueText(std::int32_t flags) { return HexText("&H", flags); }
std::string FlagsInterpretationText(std::int32_t flags) { return HexText("0x", flags); }

namespace {

// Callers must take out the Flags row first, since every row not named here yields DriftAngle.
float SingleField(const LpRecord& r, int row) {
  switch (row) {
    case kSpeedRow: return r.Speed;
    case kDisplacementRow: return r.Displacement;
    case kCenterlineSpanRow: return r.CenterlineSpan;
    default: return r.DriftAngle;
  }
}

}  // namespace

std::string ValueText(const LpRecord& record, int row, char decimal_separator) {
  if (row == kFlagsRow) return FlagsValueText(record.Flags);
  return DecimalText(SingleField(record, row), decimal_separator);
}

std::string InterpretationText(const LpRecord& record, int row, char decimal_separator) {
  if (row == kFlagsRow) return FlagsInterpretationText(record.Flags);
  if (row == kSpeedRow) return SpeedText(record.Speed, decimal_separator);
  return DecimalText(SingleField(record, row), decimal_separator);
}

std::optional<double> ParseNumeric(std::string_view text, char decimal_separator) {
  const std::string_view s = TrimBlanks(text);
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) return ParseHex(s.substr(2));
  return ParseDecimal(s, decimal_separator);
}

std::optional<float> ParseSingle(std::string_view text, char decimal_separator) {
  const std::optional<double> v = ParseNumeric(text, decimal_separator);
  // Tested before the cast, because converting a double outside the float range is undefined.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<std::int32_t> ParseFlags(std::string_view text, char decimal_separator) {
  const std::optional<double> v = ParseNumeric(text, decimal_separator);
  // Both bounds are exact in a double, so 2147483647 passes and 2147483648 does not, and the cast
  // below stays in range.
  if (!v || *v != std::trunc(*v) || *v < std::numeric_limits<std::int32_t>::min() ||
      *v > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*v);
}

EditCheck ValidateEdits(const ValueBoxes& boxes, char decimal_separator) {
  if (!ParseSingle(boxes[kSpeedRow], decimal_separator)) return {EditRefusal::kNotNumeric, kSpeedRow};
  // Looks at the raw text, so 1.0 is refused although its value is whole, and both marks count
  // whatever the separator is.
  if (boxes[kFlagsRow].find_first_of(".,") != std::string::npos) return {EditRefusal::kNotInteger, kFlagsRow};
  for (int row : {kDisplacementRow, kCenterlineSpanRow, kDriftAngleRow}) {
    if (!ParseSingle(boxes[row], decimal_separator)) return {EditRefusal::kNotNumeric, row};
  }
  if (!ParseFlags(boxes[kFlagsRow], decimal_separator)) {
    // A whole-number check the "." test cannot see, such as 15E-1.
    const std::optional<double> v = ParseNumeric(boxes[kFlagsRow], decimal_separator);
    // 15E-1 is 1.5 and so not an integer; 4294967295 is whole but out of range, which is reported
    // as not numeric.
    const bool fraction = v && *v != std::trunc(*v);
    return {fraction ? EditRefusal::kNotInteger : EditRefusal::kNotNumeric, kFlagsRow};
  }
  return {};
}

bool CommitEdits(const ValueBoxes& boxes, char decimal_separator, LpRecord* record) {
  // Past this check each parse below is known to succeed, so no empty optional is dereferenced.
  if (!ValidateEdits(boxes, decimal_separator).accepted()) return false;
  record->Speed = *ParseSingle(boxes[kSpeedRow], decimal_separator);
  record->Displacement = *ParseSingle(boxes[kDisplacementRow], decimal_separator);
  record->CenterlineSpan = *ParseSingle(boxes[kCenterlineSpanRow], decimal_separator);
  record->DriftAngle = *ParseSingle(boxes[kDriftAngleRow], decimal_separator);
  record->Flags = *ParseFlags(boxes[kFlagsRow], decimal_separator);
  return true;
}

}  // namespace sulcor
