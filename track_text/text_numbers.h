#pragma once
// Numbers of the text form of a track description. A word of the file (a length, a heading, an
// arc) is written as the decimal with the fewest digits after the point that converts back to
// the very same word, so a text read and written again is unchanged and a .GTK converted to text
// and back keeps every word.

#include <cstdint>
#include <functional>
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
// The decimal with the fewest digits after the point whose value `fits`, searched away from zero
// from `from` >= 0 (over negative values when `negative`); empty when none within 15 decimals.
std::string ShortestDecimal(double from, bool negative, const std::function<bool(double)>& fits);
// The value of WordText(word, unit): what a person reads, and what the pen draws with.
double TextValue(std::int32_t word, Unit unit);
// Whether a value converts to a word without wrapping (|value| within the word's range).
bool FitsWord(double value, Unit unit);

// The centre-line radius, with the fewest decimals, of a corner of `arc` degrees (as the text
// gives it) that a pen draws to the length word `length` > 0; empty when none does (an arc of 0).
// A corner written with its radius keeps that spelling, and trazo draws a corner with it.
std::string RadiusText(std::int32_t length, double arc);
// The radius the pen draws such a corner with: that of RadiusText, or, where no decimal gives the
// word, the one halfway into it; 0 for an arc of 0.
double CornerRadius(std::int32_t length, double arc);

}  // namespace tracktext
