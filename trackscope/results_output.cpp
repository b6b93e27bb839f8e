/*
 * Keeps a duplicate of the original standard output and points descriptor 1 at standard error, so
 * printf text goes there while Write sends results to the duplicate. The destructor points
 * descriptor 1 back and closes the duplicate.
 */
#include "trackscope/results_output.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace trackscope {
namespace {

#ifdef _WIN32
int Duplicate(int fd) { return _dup(fd); }
int DuplicateOnto(int fd, int onto) { return _dup2(fd, onto); }
void Close(int fd) { _close(fd); }
long long WriteSome(int fd, const char* data, std::size_t size) {
  // _write takes an unsigned count, so one call is capped at 1 GiB; the loop in Write sends the
  // rest.
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
int Duplicate(int fd) { return dup(fd); }
int DuplicateOnto(int fd, int onto) { return dup2(fd, onto); }
void Close(int fd) { close(fd); }
long long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
#endif

constexpr int kStdout = 1;
constexpr int kStderr = 2;

}  // namespace

ResultsOutput::ResultsOutput() {
  std::fflush(stdout);
  results_ = Duplicate(kStdout);
  if (results_ >= 0 && DuplicateOnto(kStderr, kStdout) < 0) {
    Close(results_);
    results_ = -1;
  }
}

ResultsOutput::~ResultsOutput() {
  if (!ok()) return;
  // Text still buffered must leave before descriptor 1 changes back, or it would land among the
  // results.
  std::fflush(stdout);
  DuplicateOnto(results_, kStdout);
  Close(results_);
}

bool ResultsOutput::Write(std::string_view text) {
  if (!ok()) return false;
  std::fflush(stdout);  // the readers' messages before the results, as they happened
  while (!text.empty()) {
    const long long n = WriteSome(results_, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace trackscope
