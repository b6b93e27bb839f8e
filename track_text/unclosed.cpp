#include "track_text/unclosed.h"

#include <algorithm>
#include <vector>

namespace tracktext {

namespace {

constexpr std::size_t kMaxDepth = 1000;

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<Unclosed> Run() {
    while (at_ < text_.size()) {
      // Nesting this deep is the parser's to report (and would cost memory here).
      if (open_.size() > kMaxDepth) return std::nullopt;
      Step();
    }
    if (!open_.empty()) Note(open_.front());
    return first_;
  }

 private:
  void Step() {
    const char c = text_[at_];
    if (c == '#') return SkipTo(text_.find('\n', at_));
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      line_begins_ = line_begins_ || c == '\n';
      return SkipTo(at_ + 1);
    }
    const bool header = open_.empty() && line_begins_ && c == '[';
    line_begins_ = false;
    if (header) return SkipTo(text_.find('\n', at_));
    if (c == '"' || c == '\'') return String(c);
    if (c == '[' || c == '{') {
      open_.push_back(Here(c == '[' ? "list" : "inline table"));
    } else if ((c == ']' || c == '}') && !open_.empty()) {
      Close(c == ']' ? "list" : "inline table");
    }
    SkipTo(at_ + 1);
  }

  // A bracket closes the innermost open construct of its kind; one of the other kind open inside
  // it is never closed.
  void Close(std::string_view kind) {
    if (open_.back().what != kind) {
      Note(open_.back());
      open_.pop_back();
    }
    if (!open_.empty() && open_.back().what == kind) open_.pop_back();
  }

  void String(char quote) {
    const Unclosed start = Here("string");
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    const bool multi_line = text_.substr(at_, 3) == triple;
    std::size_t i = at_ + (multi_line ? 3 : 1);
    for (; i < text_.size() && (multi_line || text_[i] != '\n'); ++i) {
      if (quote == '"' && text_[i] == '\\') {
        // An escape takes the next character, but a single-line string still ends at its line.
        if (multi_line || (i + 1 < text_.size() && text_[i + 1] != '\n')) ++i;
      } else if (multi_line ? text_.substr(i, 3) == triple : text_[i] == quote) {
        // Up to two more quotes belong to a multi-line string's content.
        std::size_t end = i + (multi_line ? 3 : 1);
        while (multi_line && end < text_.size() && end < i + 5 && text_[end] == quote) ++end;
        return SkipTo(end);
      }
    }
    Note(start);
    SkipTo(i);
  }

  // Moves on, counting the lines and characters passed; npos moves to the end.
  void SkipTo(std::size_t to) {
    to = std::min(to, text_.size());
    for (; at_ < to; ++at_) {
      if (text_[at_] == '\n') {
        ++line_;
        column_ = 1;
      } else if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
        ++column_;  // a character starts at every byte but UTF-8's continuation bytes
      }
    }
  }

  Unclosed Here(const char* what) const { return {line_, column_, what}; }

  void Note(const Unclosed& u) {
    if (!first_ || u.line < first_->line || (u.line == first_->line && u.column < first_->column)) first_ = u;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool line_begins_ = true;  // nothing but blanks yet on this line
  std::vector<Unclosed> open_;
  std::optional<Unclosed> first_;
};

}  // namespace

std::optional<Unclosed> FirstUnclosed(std::string_view text) { return Scanner(text).Run(); }

}  // namespace tracktext
