#include "track/text_scanner.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdlib>

namespace kurvex {
namespace {

// Character classes of the "C" locale, the one the compiler runs in.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a decimal token as strtof gives it: from_chars rounds the same way, to the nearest
// float, and is several times faster. False, leaving the token to strtof, for anything else:
// hexadecimal, "nan", "inf", no digits, or a value beyond float's range.
bool DecimalValue(std::string_view token, float* value) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  const std::string_view unsigned_part = token.substr(token.empty() || token[0] != '-' ? 0 : 1);
  if (unsigned_part.empty() || !(IsDigit(unsigned_part[0]) || unsigned_part[0] == '.')) return false;
  if (unsigned_part.size() > 1 && Lower(unsigned_part[1]) == 'x') return false;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), *value);
  return error == std::errc{} && end != token.data();
}

// How many characters of a found word a message quotes.
constexpr std::size_t kQuotedLength = 40;

}  // namespace

TextScanner::TextScanner(std::span<const std::uint8_t> text)
    : text_(reinterpret_cast<const char*>(text.data()), text.size()) {}

TextScanner::TextScanner(std::string_view text) : text_(text) {}

void TextScanner::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

bool TextScanner::StartValue() {
  SkipSpace();
  value_pos_ = pos_;
  return !AtEnd();
}

void TextScanner::SkipLine() {
  while (pos_ < text_.size() && text_[pos_++] != '\n') {
  }
}

std::string TextScanner::ValueWord() const {
  std::size_t end = value_pos_;
  // One character past the quoted length tells whether the word goes on.
  while (end < text_.size() && !IsSpace(text_[end]) && end - value_pos_ <= kQuotedLength) ++end;
  const std::string_view word = text_.substr(value_pos_, end - value_pos_);
  return word.size() > kQuotedLength ? std::string(word.substr(0, kQuotedLength)) + "..." : std::string(word);
}

void TextScanner::NoteProblem(const char* expected) {
  // Appended piece by piece: GCC 12 at -O2 warns wrongly (-Wrestrict) about "'" + std::string.
  problem_ = "expected ";
  problem_ += expected;
  problem_ += ", found ";
  if (value_pos_ >= text_.size()) {
    problem_ += "the end of the file";
  } else {
    problem_ += '\'';
    problem_ += ValueWord();
    problem_ += '\'';
  }
}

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

// "%lld": an optional sign and decimal digits, converted by strtoll, which saturates at the
// range of 64 bits.
TextScanner::Outcome TextScanner::LongLong(long long* out) {
  if (!StartValue()) {
    NoteProblem("a whole number");
    return Outcome::kEnd;
  }
  if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
  const std::size_t digits = pos_;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  if (pos_ == digits) {
    NoteProblem("a whole number");
    return Outcome::kMismatch;
  }
  const std::string token(text_.substr(value_pos_, pos_ - value_pos_));
  if (out != nullptr) *out = std::strtoll(token.c_str(), nullptr, 10);
  return Outcome::kStored;
}

// "%d": what "%lld" reads, kept in an int by its low 32 bits, as the C library of a 64-bit
// Linux does (on every system, so that a file means the same everywhere).
TextScanner::Outcome TextScanner::Int(int* out) {
  long long value = 0;
  const Outcome outcome = LongLong(&value);
  if (outcome == Outcome::kStored && out != nullptr) *out = static_cast<int>(value);
  return outcome;
}

// "%f": collects the characters the C library's scanf takes for a number (sign, "nan", "inf" or
// "infinity", hexadecimal "0x" numbers with a "p" exponent, decimal numbers with an "e"
// exponent) and converts them with strtof, which may use only a prefix of them ("1e+" is 1).
TextScanner::Outcome TextScanner::Float(float* out) {
  auto mismatch = [&] {
    NoteProblem("a number");
    return Outcome::kMismatch;
  };
  if (!StartValue()) {
    NoteProblem("a number");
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
  float value = 0;
  if (!DecimalValue(token, &value)) {
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    if (end == token.c_str()) return mismatch();
  }
  if (out != nullptr) *out = value;
  return Outcome::kStored;
}

// "%s": a word up to the next white space.
TextScanner::Outcome TextScanner::Word(std::string* out) {
  if (!StartValue()) {
    NoteProblem("a word");
    return Outcome::kEnd;
  }
  while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
  if (out != nullptr) out->assign(text_.substr(value_pos_, pos_ - value_pos_));
  return Outcome::kStored;
}

// "%[^\n]": at least one character, up to the line end; leading blanks are part of it.
TextScanner::Outcome TextScanner::RestOfLine(std::string* out) {
  value_pos_ = pos_;
  if (AtEnd()) {
    NoteProblem("the rest of the line");
    return Outcome::kEnd;
  }
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  if (pos_ == value_pos_) {
    NoteProblem("the rest of the line");
    return Outcome::kMismatch;
  }
  if (out != nullptr) out->assign(text_.substr(value_pos_, pos_ - value_pos_));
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
    const bool is_long_long = format.substr(f, 2) == "ll";
    if (is_long_long) f += 2;
    const char conversion = format[f];
    assert(!is_long_long || conversion == 'd');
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
      case 'd':
        outcome = is_long_long ? LongLong(next(static_cast<long long*>(nullptr)))
                               : Int(next(static_cast<int*>(nullptr)));
        break;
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
