// trackscope: looks inside a track's files. All of the work is in trackscope_lib.

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "trackscope/commands.h"

int main(int argc, char** argv) {
  // The compiler's readers report some things (unknown node types) on standard output; they go
  // to standard error here, so that what trackscope prints (JSON too) stays clean.
  std::fflush(stdout);
  const int results = dup(STDOUT_FILENO);
  if (results < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
  std::ostringstream out;
  const int status = trackscope::RunCommand(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
  std::fflush(stdout);
  const std::string text = out.str();
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(results, text.data() + written, text.size() - written);
    if (n <= 0) return 2;
    written += static_cast<std::size_t>(n);
  }
  return status;
}
