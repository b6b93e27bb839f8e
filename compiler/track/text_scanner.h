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
// Directives understood: white space (skips any white space, none included), "%d", "%f",
// "%s", "%[^\n]", and each of these with "*" (read, keep nothing).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kurvex {

// Where Scan puts a converted value: %d into int, %f into float, %s and %[^\n] into string.
using ScanTarget = std::variant<int*, float*, std::string*>;

// Scan's answer when the text ended before the first conversion (scanf's EOF).
inline constexpr int kScanEnd = -1;

class TextScanner {
 public:
  explicit TextScanner(std::span<const std::uint8_t> text);
  explicit TextScanner(std::string_view text);

  // Runs `format` from the current position. Returns the number of values stored, or kScanEnd
  // when the text ended before any was; like fscanf, it stops at the first conversion that
  // fails and leaves the position after what that conversion consumed.
  int Scan(std::string_view format, std::span<const ScanTarget> targets);
  int Scan(std::string_view format, std::initializer_list<ScanTarget> targets) {
    return Scan(format, std::span<const ScanTarget>(targets.begin(), targets.size()));
  }

  // Offset of the next character to read.
  std::size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The line (from 1) of the next character to read.
  int Line() const { return LineAt(pos_); }

  // After a Scan that stopped short: the line (from 1) where the failing conversion started and
  // what it found there, e.g. "expected a number, found 'abc'" or "expected a number, found the
  // end of the file".
  int ProblemLine() const;
  const std::string& Problem() const { return problem_; }

 private:
  enum class Outcome { kStored, kEnd, kMismatch };

  void SkipSpace();
  Outcome Int(int* out);
  Outcome Float(float* out);
  Outcome Word(std::string* out);
  Outcome RestOfLine(std::string* out);
  void NoteProblem(const char* expected, std::size_t at);
  int LineAt(std::size_t at) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t problem_pos_ = 0;
  std::string problem_;
  mutable std::size_t counted_to_ = 0;  // LineAt's last position and its line
  mutable int counted_lines_ = 1;
};

}  // namespace kurvex
