#pragma once
// Standard output kept for trackscope's results. The compiler's readers report some things
// (unknown node types, the logs its configuration switches on) with printf on standard output,
// where kurvex's log belongs. While a ResultsOutput lives, whatever goes through the C library's
// standard output reaches standard error instead, and only Write reaches the standard output the
// program was started with, so that what trackscope prints (JSON too) stays clean.
//
// It moves the descriptors underneath the C library's streams (dup and dup2, _dup and _dup2 in
// the Windows C runtime): the only level that catches every printf of the readers without
// changing them.

#include <string_view>

namespace trackscope {

class ResultsOutput {
 public:
  ResultsOutput();
  ~ResultsOutput();  // standard output as it was
  ResultsOutput(const ResultsOutput&) = delete;
  ResultsOutput& operator=(const ResultsOutput&) = delete;

  // Whether the standard output could be set aside; without it nothing is written.
  bool ok() const { return results_ >= 0; }
  // Writes the text to the original standard output (in its text mode: with CR LF line ends on
  // Windows); false when not all of it could be written.
  bool Write(std::string_view text);

 private:
  int results_ = -1;  // a second descriptor of the original standard output
};

}  // namespace trackscope
