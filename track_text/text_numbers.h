#pragma once
// Numbers of the text form of a track description. A word of the file (a length, a heading, an
// arc) is written as the decimal with the fewest digits after the point that converts back to
// the very same word, so a text read and written again is unchanged and a .GTK converted to text
// and back keeps every word.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tracktext {

// The three conversions from a value to a word, as the file's writer makes them.
enum class Unit { kMetres, kHeading, kArc };

// The value's word (truncated toward zero, low 32 bits kept).
std::int32_t WordOf(double value, Unit unit);
// The word's value, as the compiler reads it.
double ValueOf(std::int32_t word, Unit unit);
// The shortest decimal text d ("250.0", "-12.00005") with WordOf(d) == word.
std::string WordText(std::int32_t word, Unit unit);
// Whether a value converts to a word without wrapping (its truncation within the word's range).
bool FitsWord(double value, Unit unit);
// The value's word, or none when it does not fit.
std::optional<std::int32_t> FittingWord(double value, Unit unit);

// The value of a decimal text as a reader of the text form parses it.
double TextValue(const std::string& text);
// The decimal with the fewest digits after the point (at least one) whose value passes
// `accept`, for values that begin at `low` (>= 0): at each number of digits the smallest decimal
// not below low is tried, and the one after it. None when no decimal of up to 15 digits passes.
std::optional<std::string> ShortestDecimal(double low, const std::function<bool(double)>& accept);
// The same for values from low to below high, of either sign; "0.0" when 0 lies between.
std::optional<std::string> ShortestDecimalBetween(double low, double high, const std::function<bool(double)>& accept);

}  // namespace tracktext
