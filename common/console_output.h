#pragma once
// Console text that goes to standard output, or, while a ConsoleCapture lives on the calling
// thread, into that capture. A thread that does part of a job whose messages must keep the order
// of doing it on one thread (kurvex's compile log) keeps them so until they can be printed in
// that order. Text printed with printf is not captured; messages that may be printed on such a
// thread go through these functions.

#include <cstdarg>
#include <string>
#include <string_view>

namespace common {

void ConsoleWrite(std::string_view text);
[[gnu::format(printf, 1, 2)]] void ConsolePrint(const char* format, ...);
void ConsolePrintV(const char* format, va_list args);

// Captures what this thread writes through the functions above while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();  // writing goes where it went before
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string& text() { return text_; }

 private:
  std::string text_;
  std::string* saved_;
};

}  // namespace common
