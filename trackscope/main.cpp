// trackscope: looks inside a track's files. All of the work is in trackscope_lib.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "trackscope/commands.h"
#include "trackscope/results_output.h"

int main(int argc, char** argv) {
  trackscope::ResultsOutput results;
  if (!results.ok()) return 2;
  std::ostringstream out;
  const int status = trackscope::RunCommand(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
  return results.Write(out.str()) ? status : 2;
}
