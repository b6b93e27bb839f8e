#pragma once
// Rounding, number reading and number texts shared by the editor's computations and its window.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elevo {

// Rounds toward minus infinity.
inline double Int(double v) { return std::floor(v); }
// Rounds toward zero.
inline double Fix(double v) { return std::trunc(v); }
// Rounds to the nearest integer, halves to even.
double Nearest(double v);

// The integer a rounded value stands for, or nullopt when it is not finite or does not fit in a
// 32-bit word. Computations skip an assignment whose value does not fit instead of storing junk.
std::optional<std::int32_t> ToWord(double rounded);

// The leading number of a text: blanks (space, TAB, CR, LF) anywhere are ignored, then an
// optional sign, digits, a "." and digits, and an exponent (E or D) are taken as far as they
// form a number. A text that does not start with a number reads as 0.
double LeadingNumber(std::string_view text);

// A number as text in its shortest form of up to 15 significant digits ("1.5", "-0.25", "12").
std::string PlainForm(double v);
// The same with a leading space when the number is not negative (" 1.5", "-0.25").
std::string StrForm(double v);

}  // namespace elevo
