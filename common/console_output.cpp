/*
 * Sends console text to stdout or to the innermost live capture of the calling thread, found
 * through one thread-local pointer.
 */
#include "common/console_output.h"

#include <array>
#include <cstdio>

namespace common {
namespace {

thread_local std::string* capture = nullptr;

}  // namespace

void ConsoleWrite(std::string_view text) {
  if (capture == nullptr) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    capture->append(text);
  }
}

void ConsolePrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ConsolePrintV(format, args);
  va_end(args);
}

// Both passes consume their argument list, so the copy has to be taken before the first.
void ConsolePrintV(const char* format, va_list args) {
  if (capture == nullptr) {
    std::vprintf(format, args);
    return;
  }
  // Nearly every message fits the buffer, which saves formatting it twice.
  std::array<char, 256> line;
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(line.data(), line.size(), format, args);
  // A result of 256 no longer fits, since the zero byte needs a place; a negative one appends
  // nothing.
  if (n > 0 && static_cast<std::size_t>(n) < line.size()) {
    capture->append(line.data(), static_cast<std::size_t>(n));
  } else if (n > 0) {
    const std::size_t at = capture->size();
    capture->resize(at + static_cast<std::size_t>(n) + 1);  // vsnprintf ends with a zero byte
    std::vsnprintf(capture->data() + at, static_cast<std::size_t>(n) + 1, format, again);
    capture->resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

// Each capture remembers the one before it, so captures must end in reverse order on the thread
// that made them.
ConsoleCapture::ConsoleCapture() : saved_(capture) { capture = &text_; }

ConsoleCapture::~ConsoleCapture() { capture = saved_; }

}  // namespace common
