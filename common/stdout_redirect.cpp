/*
 * Swaps what descriptor 1 refers to while a StdoutRedirect lives, and keeps a duplicate of the old
 * target for WriteToOriginal and the destructor. Small wrappers hide the differences between the
 * platforms' descriptor calls.
 */
#include "common/stdout_redirect.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace common {
namespace {

#ifdef _WIN32
int Duplicate(int fd) { return _dup(fd); }
int DuplicateOnto(int fd, int onto) { return _dup2(fd, onto); }
void Close(int fd) { _close(fd); }
int OpenNowhere() { return _open("NUL", _O_WRONLY); }
long long WriteSome(int fd, const char* data, std::size_t size) {
  // _write takes an unsigned count and returns an int, so a huge text goes in pieces of at most 1
  // GiB.
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
int Duplicate(int fd) { return dup(fd); }
int DuplicateOnto(int fd, int onto) { return dup2(fd, onto); }
void Close(int fd) { close(fd); }
int OpenNowhere() { return open("/dev/null", O_WRONLY); }
long long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
#endif

constexpr int kStdout = 1;
constexpr int kStderr = 2;

}  // namespace

StdoutRedirect::StdoutRedirect(To to) {
  // Text still buffered belongs to the old target and must leave before the switch.
  std::fflush(stdout);
  const int target = to == To::kStandardError ? kStderr : OpenNowhere();
  if (target < 0) return;
  original_ = Duplicate(kStdout);
  // If the switch fails, the duplicate is dropped so that ok() turns false and the destructor
  // restores nothing.
  if (original_ >= 0 && DuplicateOnto(target, kStdout) < 0) {
    Close(original_);
    original_ = -1;
  }
  // Descriptor 1 has its own reference by now; standard error was not opened here and stays open.
  if (target != kStderr) Close(target);
}

StdoutRedirect::~StdoutRedirect() {
  if (!ok()) return;
  std::fflush(stdout);
  DuplicateOnto(original_, kStdout);
  Close(original_);
}

bool StdoutRedirect::WriteToOriginal(std::string_view text) const {
  if (!ok()) return false;
  std::fflush(stdout);  // what went through the C library before, as it happened
  while (!text.empty()) {
    const long long n = WriteSome(original_, text.data(), text.size());
    if (n <= 0) return false;
    // A write may take just a part: after 4 of 10 bytes the loop goes on with the other 6.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace common
