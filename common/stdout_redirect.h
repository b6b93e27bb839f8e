#pragma once
// The process's standard output turned elsewhere for a while. The compiler's readers print with
// printf on standard output, where kurvex's log belongs; a program that reads files with them
// (trackscope, trazo) turns their messages aside with this. It moves the descriptors underneath
// the C library's streams (dup and dup2, _dup and _dup2 in the Windows C runtime): the only level
// that catches every printf without changing the readers.

#include <string_view>

namespace common {

class StdoutRedirect {
 public:
  enum class To { kStandardError, kNowhere };
  // Flushes stdout and turns descriptor 1 to `to`, keeping a descriptor of what it was.
  explicit StdoutRedirect(To to);
  ~StdoutRedirect();  // flushes stdout and puts descriptor 1 back
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;

  // Whether standard output could be turned; without it nothing changed.
  bool ok() const { return original_ >= 0; }
  // Writes the text to the standard output as it was before (in its text mode: with CR LF line
  // ends on Windows); false when not all of it could be written.
  bool WriteToOriginal(std::string_view text) const;

 private:
  int original_ = -1;  // a second descriptor of the original standard output
};

}  // namespace common
