#include "track/text_scanner.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace kurvex {
namespace {

// Character classes of the "C" locale, the one the compiler runs in.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How many characters of a found word a message quotes.
constexpr std::size_t kQuotedLength = 40;

}  // namespace

TextScanner::TextScanner(std::span<const std::uint8_t> text)
    : text_(reinterpret_cast<const char*>(text.data()), text.size()) {}

TextScanner::TextScanner(std::string_view text) : text_(text) {}

void TextScanner::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

void TextScanner::NoteProblem(const char* expected, std::size_t at) {
  problem_pos_ = at;
  problem_ = std::string("expected ") + expected + ", found ";
  if (at >= text_.size()) {
    problem_ += "the end of the file";
    return;
  }
  std::size_t end = at;
  while (end < text_.size() && !IsSpace(text_[end]) && end - at < kQuotedLength) ++end;
  problem_ += "'" + std::string(text_.substr(at, end - at)) + (end - at == kQuotedLength ? "...'" : "'");
}

int TextScanner::ProblemLine() const { return LineAt(problem_pos_); }

// Readers ask for the line of every record, so the count goes on from the last answer.
int TextScanner::LineAt(std::size_t at) const {
  at = std::min(at, text_.size());
  if (at < counted_to_) {
    counted_to_ = 0;
    counted_lines_ = 1;
  }
  counted_lines_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_to_),
                                                text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  counted_to_ = at;
  return counted_lines_;
}

// "%d": an optional sign and decimal digits, converted by strtol (which saturates at the range
// of long) and kept in an int as the C library does, by its low 32 bits.
TextScanner::Outcome TextScanner::Int(int* out) {
  SkipSpace();
  const std::size_t start = pos_;
  if (AtEnd()) {
    NoteProblem("a whole number", start);
    return Outcome::kEnd;
  }
  if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
  const std::size_t digits = pos_;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  if (pos_ == digits) {
    NoteProblem("a whole number", start);
    return Outcome::kMismatch;
  }
  const std::string token(text_.substr(start, pos_ - start));
  const long value = std::strtol(token.c_str(), nullptr, 10);
  if (out != nullptr) *out = static_cast<int>(value);
  return Outcome::kStored;
}

// "%f": collects the characters the C library's scanf takes for a number (sign, "nan", "inf" or
// "infinity", hexadecimal "0x" numbers with a "p" exponent, decimal numbers with an "e"
// exponent) and converts them with strtof, which may use only a prefix of them ("1e+" is 1).
TextScanner::Outcome TextScanner::Float(float* out) {
  SkipSpace();
  const std::size_t start = pos_;
  auto mismatch = [&] {
    NoteProblem("a number", start);
    return Outcome::kMismatch;
  };
  if (AtEnd()) {
    NoteProblem("a number", start);
    return Outcome::kEnd;
  }
  auto peek = [&] { return pos_ < text_.size() ? text_[pos_] : '\0'; };
  auto at_end = [&] { return pos_ >= text_.size(); };
  // Takes `word` case-insensitively, character by character as scanf does.
  auto take = [&](std::string_view word) {
    for (char w : word) {
      if (at_end() || Lower(text_[pos_]) != w) return false;
      ++pos_;
    }
    return true;
  };
  std::string token;
  const bool got_sign = peek() == '-' || peek() == '+';
  if (got_sign) {
    token += text_[pos_++];
    if (at_end()) return mismatch();
  }
  const char first = Lower(peek());
  if (first == 'n' || first == 'i') {
    const std::size_t word = pos_;
    if (!take(first == 'n' ? "nan" : "inf")) return mismatch();
    // After "inf" an "i" commits to "infinity".
    if (first == 'i' && !at_end() && Lower(peek()) == 'i' && !take("inity")) return mismatch();
    token += text_.substr(word, pos_ - word);
  } else {
    bool hex = false, got_digit = false, got_dot = false, got_e = false;
    if (peek() == '0' && !at_end()) {
      token += text_[pos_++];
      if (!at_end() && Lower(peek()) == 'x') {
        token += text_[pos_++];
        hex = true;
      } else {
        got_digit = true;
      }
    }
    const char exp_char = hex ? 'p' : 'e';
    while (!at_end()) {
      const char c = peek();
      if (IsDigit(c) || (!got_e && hex && IsHexDigit(c))) {
        token += c;
        got_digit = true;
      } else if (got_e && token.back() == exp_char && (c == '-' || c == '+')) {
        token += c;
      } else if (got_digit && !got_e && Lower(c) == exp_char) {
        token += exp_char;
        got_e = got_dot = true;
      } else if (!got_dot && c == '.') {
        token += c;
        got_dot = true;
      } else {
        break;
      }
      ++pos_;
    }
    const std::size_t prefix = (got_sign ? 1 : 0) + (hex ? 2 : 0);
    if (token.size() == prefix) return mismatch();
  }
  char* end = nullptr;
  const float value = std::strtof(token.c_str(), &end);
  if (end == token.c_str()) return mismatch();
  if (out != nullptr) *out = value;
  return Outcome::kStored;
}

// "%s": a word up to the next white space.
TextScanner::Outcome TextScanner::Word(std::string* out) {
  SkipSpace();
  if (AtEnd()) {
    NoteProblem("a word", pos_);
    return Outcome::kEnd;
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
  if (out != nullptr) out->assign(text_.substr(start, pos_ - start));
  return Outcome::kStored;
}

// "%[^\n]": at least one character, up to the line end; leading blanks are part of it.
TextScanner::Outcome TextScanner::RestOfLine(std::string* out) {
  const std::size_t start = pos_;
  if (AtEnd()) {
    NoteProblem("the rest of the line", start);
    return Outcome::kEnd;
  }
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  if (pos_ == start) {
    NoteProblem("the rest of the line", start);
    return Outcome::kMismatch;
  }
  if (out != nullptr) out->assign(text_.substr(start, pos_ - start));
  return Outcome::kStored;
}

int TextScanner::Scan(std::string_view format, std::span<const ScanTarget> targets) {
  problem_.clear();
  auto target = targets.begin();
  int stored = 0;
  std::size_t f = 0;
  while (f < format.size()) {
    if (IsSpace(format[f])) {
      while (f < format.size() && IsSpace(format[f])) ++f;
      SkipSpace();
      continue;
    }
    assert(format[f] == '%' && f + 1 < format.size());
    ++f;
    const bool suppress = format[f] == '*';
    if (suppress) ++f;
    const char conversion = format[f];
    if (conversion == '[') {
      assert(format.substr(f, 4) == "[^\n]");
      f += 4;
    } else {
      ++f;
    }
    // Every conversion that stores takes the next target, which must be of its type.
    auto next = [&]<typename T>(T*) -> T* {
      if (suppress) return nullptr;
      assert(target != targets.end() && std::holds_alternative<T*>(*target));
      return std::get<T*>(*target++);
    };
    Outcome outcome = Outcome::kMismatch;
    switch (conversion) {
      case 'd': outcome = Int(next(static_cast<int*>(nullptr))); break;
      case 'f': outcome = Float(next(static_cast<float*>(nullptr))); break;
      case 's': outcome = Word(next(static_cast<std::string*>(nullptr))); break;
      case '[': outcome = RestOfLine(next(static_cast<std::string*>(nullptr))); break;
      default: assert(false && "conversion not supported");
    }
    if (outcome == Outcome::kEnd) return stored == 0 ? kScanEnd : stored;
    if (outcome == Outcome::kMismatch) return stored;
    if (!suppress) ++stored;
  }
  return stored;
}

}  // namespace kurvex
