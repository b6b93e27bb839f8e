// sulcor: the AI racing-line editor. "sulcor FILE" opens FILE (.txt: the text form, else an LP
// file) without the start window.

#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "common/qt/editor_command_line.h"
#include "line_editor/ui/dialogs.h"
#include "line_editor/ui/sulcor_program.h"

namespace {

constexpr const char* kUsage =
    "Usage: sulcor [FILE]\n"
    "  FILE    an AI line file (.lp) or its text form (.txt) to open; without it the start\n"
    "          window asks which kind of file to open\n"
    "  --help  print this text\n"
    "See sulcor(1) for the keys and the file formats.\n";

}  // namespace

int main(int argc, char* argv[]) {
  const editor::EditorArguments arguments{"sulcor", kUsage, {}};
  if (editor::AnswersHelp(argc, argv, arguments)) return 0;
  QApplication app(argc, argv);
  int status = 0;
  const std::optional<common::CommandLine> line = editor::ArgumentsAfterQt(arguments, &status);
  if (!line) return status;
  sulcor::QtDialogs dialogs;
  sulcor::SulcorProgram program(&dialogs, [] { QCoreApplication::exit(0); });
  program.Start(line->files.empty() ? QString() : QString::fromStdString(line->files.front()));
  return QApplication::exec();
}
