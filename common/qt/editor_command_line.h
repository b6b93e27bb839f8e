#pragma once
// The command line of an editor, read in two looks around the start of the window system: --help
// is answered before it opens, so that it works without a display; the rest is read from what Qt
// leaves after taking its own options.

#include <optional>
#include <span>
#include <string_view>

#include "common/command_line.h"

namespace editor {

struct EditorArguments {
  const char* program;  // "elevo", for messages
  const char* usage;
  std::span<const std::string_view> value_options;
  std::size_t max_files = 1;
};

// Before QApplication: true (with the usage printed) when the arguments ask for help.
bool AnswersHelp(int argc, char** argv, const EditorArguments& editor);

// After QApplication: the arguments Qt has not taken, or nothing when the program must end at
// once with *status (0 after printing the usage, 2 after a message about a wrong argument).
std::optional<common::CommandLine> ArgumentsAfterQt(const EditorArguments& editor, int* status);

}  // namespace editor
