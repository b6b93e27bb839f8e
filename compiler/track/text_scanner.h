#pragma once
// Reading the compiler's text side files from memory with scanf rules.
//
// The side files' formats are scanf formats, and their conversions are part of what a file
// means: "%f" rounds to single precision, "%d" takes what strtol takes and keeps its low 32
// bits, "%s" stops at any white space, and a blank in a format skips line ends too. Scan runs
// such a format over the text and reads exactly what the C library's fscanf would read from
// the same bytes, with words of any length (no buffers to overflow) and a zero byte treated as
// an ordinary character.
//
// Directives understood: white space (skips any white space, none included), "%d", "%lld",
// "%f", "%s", "%[^\n]", and each of these with "*" (read, keep nothing). A reader that words its own
// messages for each value runs the conversions one at a time instead.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kurvex {

// Where Scan puts a converted value: %d into int, %lld into long long, %f into float, %s and
// %[^\n] into string.
using ScanTarget = std::variant<int*, long long*, float*, std::string*>;

// Scan's answer when the text ended before the first conversion (scanf's EOF).
inline constexpr int kScanEnd = -1;

class TextScanner {
 public:
  // The result of one conversion: a value read (stored unless the target is null), the end of
  // the text before anything but white space, or characters that do not fit the conversion.
  enum class Outcome { kStored, kEnd, kMismatch };

  explicit TextScanner(std::span<const std::uint8_t> text);
  explicit TextScanner(std::string_view text);

  // Runs `format` from the current position. Returns the number of values stored, or kScanEnd
  // when the text ended before any was; like fscanf, it stops at the first conversion that
  // fails and leaves the position after what that conversion consumed.
  int Scan(std::string_view format, std::span<const ScanTarget> targets);
  int Scan(std::string_view format, std::initializer_list<ScanTarget> targets) {
    return Scan(format, std::span<const ScanTarget>(targets.begin(), targets.size()));
  }

  // Single conversions, exactly as Scan runs them; all but RestOfLine skip white space first. A
  // null target reads and keeps nothing, like "%*d".
  Outcome Int(int* out);                 // %d
  Outcome LongLong(long long* out);      // %lld
  Outcome Float(float* out);             // %f
  Outcome Word(std::string* out);        // %s
  Outcome RestOfLine(std::string* out);  // %[^\n]
  // What fgets reads: the rest of this line and its line end, even when the line is empty.
  void SkipLine();

  // Offset of the next character to read.
  std::size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The line (from 1) of the next character to read.
  int Line() const { return LineAt(pos_); }

  // Where the last conversion's value started, or where it found none (after the white space it
  // skipped): its line (from 1), and the word there for a message, its first 40 characters and
  // "..." when it is longer.
  int ValueLine() const { return LineAt(value_pos_); }
  std::string ValueWord() const;

  // After a Scan that stopped short: the line (from 1) where the failing conversion started and
  // what it found there, e.g. "expected a number, found 'abc'" or "expected a number, found the
  // end of the file".
  int ProblemLine() const { return ValueLine(); }
  const std::string& Problem() const { return problem_; }

 private:
  void SkipSpace();
  // Skips white space and notes where the value starts; false at the end of the text.
  bool StartValue();
  void NoteProblem(const char* expected);
  int LineAt(std::size_t at) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t value_pos_ = 0;
  std::string problem_;
  mutable std::size_t counted_to_ = 0;  // LineAt's last position and its line
  mutable int counted_lines_ = 1;
};

}  // namespace kurvex
