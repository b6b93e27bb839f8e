#pragma once
// Reads the text of a trackside list the way its scanf formats do: %*s skips a label word (any
// run of characters without white space), %d and %f read the longest number at the cursor
// (so "1.000," gives 1.000 and leaves "," as the next word), %s reads a word and %[^\n] the
// rest of the line. Every conversion first skips white space. Lines are counted for messages.

#include <string>
#include <string_view>

namespace kurvex {

class TsoScanner {
 public:
  // The outcome of one conversion: a value, the end of the text before anything but white
  // space, or characters that are not the number that was due.
  enum class Got { kValue, kEnd, kBad };

  explicit TsoScanner(std::string_view text) : text_(text) {}

  Got SkipWord();                    // %*s
  Got Word(std::string* word);       // %s
  Got Int(int* v);                   // %d, within the range of int
  Got Float(float* v);               // %f, finite single-precision values only
  std::string RestOfLine();          // %[^\n]: up to the line's end, not including it
  void SkipLine();                   // the rest of this line and its line end

  // The line at which the last conversion found its value, or found no value; from 1.
  int Line() const { return value_line_; }
  // The word at the cursor, shortened for a message.
  std::string WordForMessage();

 private:
  // Skips white space; false at the end of the text.
  bool SkipSpace();

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int value_line_ = 1;
};

}  // namespace kurvex
