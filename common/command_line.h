#pragma once
// The command line of the editors: "--help" (or "-h"), options that take a value ("--name VALUE"
// or "--name=VALUE") and up to a given number of file names. A lone "-" or anything else that
// starts with "-" and is not known is refused, so that a mistyped option never opens as a file.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

struct CommandLine {
  bool help = false;
  std::map<std::string, std::string> values;  // by option name, "--settings"
  std::vector<std::string> files;
  std::string error;  // empty when the arguments were understood
};

// args excludes the program's name.
CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const std::string_view> value_options,
                             std::size_t max_files);

}  // namespace common
