#pragma once
// Standard output kept for trackscope's results. The compiler's readers report some things
// (unknown node types, the logs its configuration switches on) with printf on standard output,
// where kurvex's log belongs. While a ResultsOutput lives, whatever goes through the C library's
// standard output reaches standard error instead, and only Write reaches the standard output the
// program was started with, so that what trackscope prints (JSON too) stays clean.

#include <string_view>

#include "common/stdout_redirect.h"

namespace trackscope {

class ResultsOutput {
 public:
  ResultsOutput() : redirect_(common::StdoutRedirect::To::kStandardError) {}

  // Whether the standard output could be set aside; without it nothing is written.
  bool ok() const { return redirect_.ok(); }
  // Writes the text to the original standard output (in its text mode: with CR LF line ends on
  // Windows); false when not all of it could be written.
  bool Write(std::string_view text) { return redirect_.WriteToOriginal(text); }

 private:
  common::StdoutRedirect redirect_;
};

}  // namespace trackscope
