/*
 * Both functions strip the program's name and hand the rest to one parser. The first look gives up
 * quietly unless help is asked, so wrong arguments are reported by the second.
 */
#include "common/qt/editor_command_line.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace editor {

bool AnswersHelp(int argc, char** argv, const EditorArguments& editor) {
  // With argc 0 there is no name to skip, and the range must not start past its end.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!common::ParseCommandLine(args, editor.value_options, SIZE_MAX).help) return false;
  std::fputs(editor.usage, stdout);
  return true;
}

std::optional<common::CommandLine> ArgumentsAfterQt(const EditorArguments& editor, int* status) {
  std::vector<std::string> rest;
  for (const QString& arg : QCoreApplication::arguments().mid(1)) rest.push_back(arg.toStdString());
  common::CommandLine line = common::ParseCommandLine(rest, editor.value_options, editor.max_files);
  // Checked before help, so an error wins if the parser reports both.
  if (!line.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", editor.program, line.error.c_str(), editor.usage);
    *status = 2;
    return std::nullopt;
  }
  if (line.help) {  // behind options of Qt's own, which the first look could not tell
    std::fputs(editor.usage, stdout);
    *status = 0;
    return std::nullopt;
  }
  return line;
}

}  // namespace editor
