/*
 * Sorts arguments into file names, option values and a help flag in one pass that stops at the
 * first error, so what was gathered before it stays in the result.
 */
#include "common/command_line.h"

#include <algorithm>

namespace common {

CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const std::string_view> value_options,
                             std::size_t max_files) {
  CommandLine line;
  bool only_files = false;  // after "--" every argument is a file name
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
    // An empty argument counts as a file name, and testing for it first keeps arg[0] valid; a lone
    // "-" goes on to the option checks.
    if (only_files || arg.empty() || arg[0] != '-') {
      if (line.files.size() == max_files) {
        line.error = "too many file names: '" + arg + "'";
      } else {
        line.files.push_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Without '=' the position is npos and the name is the whole argument.
    const std::string name = arg.substr(0, equals);
    if (std::find(value_options.begin(), value_options.end(), name) == value_options.end()) {
      line.error = "unknown option '" + arg + "'";
    } else if (equals != std::string::npos) {
      line.values[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even "--".
      line.values[name] = args[++i];
    } else {
      line.error = "option '" + name + "' needs a value";
    }
  }
  return line;
}

}  // namespace common
