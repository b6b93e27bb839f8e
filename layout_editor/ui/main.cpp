// trazo: the layout editor. "trazo FILE" opens a track's text form (.toml) or its .GTK.

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/qt/prompts.h"
#include "common/qt/screenshot.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: trazo [FILE]\n"
    "  FILE    the track to edit: its text form (.toml) or a .GTK (enciphered with the key of\n"
    "          TRACK_CIPHER_KEY); \"Save\" writes it in the same form\n"
    "  --help  print this text\n"
    "With TRAZO_SCREENSHOT=FILE.png set, trazo saves a picture of its window and ends.\n";

}  // namespace

int main(int argc, char** argv) {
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
    std::fprintf(stderr, "trazo: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  if (line.help) {  // behind options of Qt's own, which the first look could not tell
    std::fputs(kUsage, stdout);
    return 0;
  }

  editor::MessageBoxPrompts boxes;
  editor::SilenceablePrompts prompts(&boxes);
  trazo::QtDialogs dialogs(&prompts);
  trazo::MainWindow window(&dialogs);
  const editor::ScreenshotRun shot("TRAZO_SCREENSHOT", &window, &prompts);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  if (!line.files.empty()) window.openFile(QString::fromStdString(line.files.front()));
  return shot.taken() ? 0 : app.exec();
}
