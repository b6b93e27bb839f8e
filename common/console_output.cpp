#include "common/console_output.h"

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

void ConsolePrintV(const char* format, va_list args) {
  if (capture == nullptr) {
    std::vprintf(format, args);
    return;
  }
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n <= 0) return;
  const std::size_t at = capture->size();
  capture->resize(at + static_cast<std::size_t>(n) + 1);  // vsnprintf ends with a zero byte
  std::vsnprintf(capture->data() + at, static_cast<std::size_t>(n) + 1, format, args);
  capture->resize(at + static_cast<std::size_t>(n));
}

ConsoleCapture::ConsoleCapture() : saved_(capture) { capture = &text_; }

ConsoleCapture::~ConsoleCapture() { capture = saved_; }

}  // namespace common
