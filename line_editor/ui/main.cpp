// sulcor: the AI racing-line editor. "sulcor FILE" opens FILE (.txt: the text form, else an LP
// file) without the start window.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "line_editor/ui/dialogs.h"
#include "line_editor/ui/sulcor_program.h"

namespace {

constexpr const char* kUsage =
    "Usage: sulcor [FILE]\n"
    "  FILE    an AI line file (.lp) or its text form (.txt) to open; without it the start\n"
    "          window asks which kind of file to open\n"
    "  --help  print this text\n";

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Before the window system is opened, so that --help works without a display.
  if (common::ParseCommandLine(args, {}, SIZE_MAX).help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QApplication app(argc, argv);
  std::vector<std::string> rest;  // the arguments Qt has not taken for itself
  for (const QString& arg : QCoreApplication::arguments().mid(1)) rest.push_back(arg.toStdString());
  const common::CommandLine line = common::ParseCommandLine(rest, {}, 1);
  if (!line.error.empty()) {
    std::fprintf(stderr, "sulcor: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  if (line.help) {  // behind options of Qt's own, which the first look could not tell
    std::fputs(kUsage, stdout);
    return 0;
  }
  sulcor::QtDialogs dialogs;
  sulcor::SulcorProgram program(&dialogs, [] { QCoreApplication::exit(0); });
  program.Start(line.files.empty() ? QString() : QString::fromStdString(line.files.front()));
  return QApplication::exec();
}
