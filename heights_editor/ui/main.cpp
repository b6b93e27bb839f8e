// elevo: the track height coefficient editor. Its settings file elevo.ini and the files it names
// are in the program's folder, unless the command line names a track or another settings file.

#include <QApplication>
#include <QScreen>
#include <optional>
#include <string>
#include <vector>

#include "common/qt/editor_command_line.h"
#include "common/qt/prompts.h"
#include "common/qt/screenshot.h"
#include "main_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: elevo [--settings FILE.ini] [FILE.GTK]\n"
    "  FILE.GTK            the track to edit; \"Save File\" writes it in place\n"
    "                      (without it, the track is the GTK_file of the settings)\n"
    "  --settings FILE.ini the settings to read instead of elevo.ini beside the program;\n"
    "                      the files it names are in its folder\n"
    "  --help              print this text\n"
    "See elevo(1) for the keys, the tools and the settings file.\n";

}  // namespace

int main(int argc, char** argv) {
  static constexpr std::string_view kValueOptions[] = {"--settings"};
  const editor::EditorArguments arguments{"elevo", kUsage, kValueOptions};
  if (editor::AnswersHelp(argc, argv, arguments)) return 0;
  QApplication app(argc, argv);
  int status = 0;
  const std::optional<common::CommandLine> line = editor::ArgumentsAfterQt(arguments, &status);
  if (!line) return status;

  editor::MessageBoxPrompts boxes;
  editor::SilenceablePrompts prompts(&boxes);
  elevo::MainWindow window(QCoreApplication::applicationDirPath(), &prompts);
  if (const auto settings = line->values.find("--settings"); settings != line->values.end())
    window.setSettingsFile(QString::fromStdString(settings->second));
  if (!line->files.empty()) window.setTrackFile(QString::fromStdString(line->files.front()));
  // ELEVO_SCREENSHOT=file.png: a picture of the screen once the window has been drawn, then quit.
  const editor::ScreenshotRun shot("ELEVO_SCREENSHOT", &window, &prompts);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.start();
  return shot.taken() ? 0 : app.exec();
}
