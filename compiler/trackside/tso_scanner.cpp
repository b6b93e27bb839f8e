/*
 * Moves a single cursor through the text, yielding words, numbers and line remainders. Word, Int
 * and Float first call SkipSpace, which counts the newlines it crosses and notes the line for
 * messages. A refused number leaves the cursor on its first character, so WordForMessage can still
 * quote it.
 */
#include "trackside/tso_scanner.h"

#include <charconv>
#include <cmath>

namespace kurvex {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Like scanf, a number may carry a '+'; from_chars takes only a '-'.
const char* AfterPlus(const char* p, const char* end) {
  // "+5" is read from the 5, but "+-5" and a lone "+" keep their plus, which from_chars then
  // refuses.
  return p != end && *p == '+' && p + 1 != end && *(p + 1) != '-' && *(p + 1) != '+' ? p + 1 : p;
}

}  // namespace

bool TsoScanner::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }
  // Set even when the text has run out, so Line() also serves a message about a missing value.
  value_line_ = line_;
  return pos_ < text_.size();
}

TsoScanner::Got TsoScanner::SkipWord() {
  std::string word;
  return Word(&word);
}

TsoScanner::Got TsoScanner::Word(std::string* word) {
  if (!SkipSpace()) return Got::kEnd;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
  word->assign(text_.substr(start, pos_ - start));
  return Got::kValue;
}

TsoScanner::Got TsoScanner::Int(int* v) {
  if (!SkipSpace()) return Got::kEnd;
  const char* end = text_.data() + text_.size();
  // "12.5" gives 12 and leaves ".5"; a number too large for int is refused with *v unchanged.
  const auto [next, ec] = std::from_chars(AfterPlus(text_.data() + pos_, end), end, *v);
  if (ec != std::errc()) return Got::kBad;
  pos_ = static_cast<std::size_t>(next - text_.data());
  return Got::kValue;
}

TsoScanner::Got TsoScanner::Float(float* v) {
  if (!SkipSpace()) return Got::kEnd;
  const char* end = text_.data() + text_.size();
  // from_chars accepts "inf" and "nan", so a local keeps them out of *v until the check.
  float read = 0;
  const auto [next, ec] = std::from_chars(AfterPlus(text_.data() + pos_, end), end, read);
  // Infinities and NaNs would end up in the compiled track; values beyond single precision are
  // refused with them rather than turned into infinities.
  if (ec != std::errc() || !std::isfinite(read)) return Got::kBad;
  *v = read;
  pos_ = static_cast<std::size_t>(next - text_.data());
  return Got::kValue;
}

std::string TsoScanner::RestOfLine() {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  return std::string(text_.substr(start, pos_ - start));
}

void TsoScanner::SkipLine() {
  RestOfLine();
  // This newline bypasses SkipSpace, so it must be counted here.
  if (pos_ < text_.size()) {
    ++pos_;
    ++line_;
  }
}

std::string TsoScanner::WordForMessage() {
  constexpr std::size_t kShown = 40;
  const std::size_t save_pos = pos_;
  const int save_line = line_, save_value_line = value_line_;
  std::string word;
  Word(&word);
  // Word may have crossed lines; restoring all three keeps Line() at the failed conversion.
  pos_ = save_pos;
  line_ = save_line;
  value_line_ = save_value_line;
  return word.size() > kShown ? word.substr(0, kShown) + "..." : word;
}

}  // namespace kurvex
