#include "track_text/text_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "track/gtk_records.h"

namespace tracktext {

namespace gtk = kurvex::gtk;

namespace {

// Words per unit of value, as each conversion multiplies.
double WordsPer(Unit unit) {
  switch (unit) {
    case Unit::kMetres: return gtk::kUnitsPerMetre;
    case Unit::kHeading: return 0.005555555555555556 * 2147483648.0;
    case Unit::kArc: return 0.002777777777777778 * 2147483648.0;
  }
  return 1;
}

// n / 10^decimals with exactly that many decimals and at least one.
std::string Decimal(std::uint64_t n, int decimals) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
  if (decimals == 0) return digits + ".0";
  const std::size_t point = digits.size() - std::size_t(decimals);
  return digits.substr(0, point) + "." + digits.substr(point);
}

}  // namespace

std::int32_t WordOf(double value, Unit unit) {
  switch (unit) {
    case Unit::kMetres: return gtk::MetresToWord(value);
    case Unit::kHeading: return gtk::HeadingToWord(value);
    case Unit::kArc: return gtk::ArcToWord(value);
  }
  return 0;
}

double ValueOf(std::int32_t word, Unit unit) {
  switch (unit) {
    case Unit::kMetres: return gtk::WordToMetres(word);
    case Unit::kHeading: return gtk::WordToHeading(word);
    case Unit::kArc: return gtk::WordToArc(word);
  }
  return 0;
}

// Truncation toward zero takes values down to just above -2^31 - 1 to the word's lowest value.
bool FitsWord(double value, Unit unit) {
  const double words = value * WordsPer(unit);
  return words > -2147483649.0 && words < 2147483648.0;
}

std::optional<std::int32_t> FittingWord(double value, Unit unit) {
  if (!FitsWord(value, unit)) return std::nullopt;
  return WordOf(value, unit);
}

double TextValue(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<std::string> ShortestDecimal(double low, const std::function<bool(double)>& accept) {
  for (int decimals = 0; decimals <= 15; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double n = std::ceil(std::max(low, 0.0) * scale);
    if (!(n < 1e18)) break;
    // The product of the scaled start may round below the interval: the next decimal is tried too.
    for (std::uint64_t candidate : {static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(n) + 1}) {
      std::string text = Decimal(candidate, decimals);
      if (accept(TextValue(text))) return text;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ShortestDecimalBetween(double low, double high, const std::function<bool(double)>& accept) {
  const auto negative = [&](double from) -> std::optional<std::string> {
    const auto text = ShortestDecimal(from, [&](double v) { return accept(-v); });
    if (!text) return std::nullopt;
    return "-" + *text;
  };
  if (high <= 0) return negative(-high);
  if (low >= 0) return ShortestDecimal(low, accept);
  if (accept(0.0)) return "0.0";
  if (auto text = ShortestDecimal(0, accept)) return text;
  return negative(0);
}

// Truncation toward zero makes the values of a word w > 0 the interval [w, w + 1) / k, and those
// of -w its mirror, so the search runs on |w| from the interval's start.
std::string WordText(std::int32_t word, Unit unit) {
  if (word == 0) return "0.0";
  const bool negative = word < 0;
  const double low = std::fabs(static_cast<double>(word)) / WordsPer(unit);
  if (const auto text = ShortestDecimal(low, [&](double v) { return WordOf(negative ? -v : v, unit) == word; })) {
    return (negative ? "-" : "") + *text;
  }
  // Not reached for any word of the three units; kept so that every word has a text.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ValueOf(word, unit));
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace tracktext
