#include "track_text/text_numbers.h"

#include <charconv>
#include <cmath>
#include <numbers>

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
std::string Decimal(std::uint64_t n, int decimals, bool negative) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
  std::string text = negative ? "-" : "";
  if (decimals == 0) return text + digits + ".0";
  const std::size_t point = digits.size() - std::size_t(decimals);
  return text + digits.substr(0, point) + "." + digits.substr(point);
}

double Parsed(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : std::nan("");
}

}  // namespace

// At each number of decimals the smallest decimal not below `from` is the candidate, and the next
// one too, since the scaled product may round below it.
std::string ShortestDecimal(double from, bool negative, const std::function<bool(double)>& fits) {
  for (int decimals = 0; decimals <= 15; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double n = std::ceil(from * scale);
    if (n >= 1e18) break;
    for (std::uint64_t candidate : {static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(n) + 1}) {
      const std::string text = Decimal(candidate, decimals, negative);
      if (fits(Parsed(text))) return text;
    }
  }
  return {};
}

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

bool FitsWord(double value, Unit unit) { return std::fabs(value * WordsPer(unit)) < 2147483648.0; }

// Truncation toward zero makes the values of a word w > 0 the interval [w, w + 1) / k, and those
// of -w its mirror, so the search runs on |w|: at each number of decimals the smallest decimal
// not below the interval's start is the candidate, and the first that converts back wins.
std::string WordText(std::int32_t word, Unit unit) {
  if (word == 0) return "0.0";
  const bool negative = word < 0;
  const double low = std::fabs(static_cast<double>(word)) / WordsPer(unit);
  std::string text = ShortestDecimal(low, negative, [&](double value) { return WordOf(value, unit) == word; });
  if (!text.empty()) return text;
  // Not reached for any word of the three units; kept so that every word has a text.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ValueOf(word, unit));
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

double TextValue(std::int32_t word, Unit unit) { return Parsed(WordText(word, unit)); }

// The pen draws a corner's length as radius * |arc| * (pi / 180), in that order.
std::string RadiusText(std::int32_t length, double arc) {
  const double per_metre = std::fabs(arc) * (std::numbers::pi / 180.0);
  if (length <= 0 || !(per_metre > 0) || !std::isfinite(per_metre)) return {};
  const auto draws = [&](double radius) {
    const double metres = radius * std::fabs(arc) * (std::numbers::pi / 180.0);
    return FitsWord(metres, Unit::kMetres) && WordOf(metres, Unit::kMetres) == length;
  };
  return ShortestDecimal(double(length) / (per_metre * gtk::kUnitsPerMetre), false, draws);
}

double CornerRadius(std::int32_t length, double arc) {
  if (arc == 0) return 0;
  const std::string text = RadiusText(length, arc);
  if (!text.empty()) return Parsed(text);
  return (std::fabs(double(length)) + 0.5) / (std::fabs(arc) * (std::numbers::pi / 180.0) * gtk::kUnitsPerMetre);
}

}  // namespace tracktext
