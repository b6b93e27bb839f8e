// elevo: the track height coefficient editor. Its settings file elevo.ini and the files it names
// are in the program's folder, unless the command line names a track or another settings file.

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"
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
    "  --help              print this text\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  constexpr std::string_view kValueOptions[] = {"--settings"};
  // Before the window system is opened, so that --help works without a display.
  const common::CommandLine early = common::ParseCommandLine(args, kValueOptions, SIZE_MAX);
  if (early.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QApplication app(argc, argv);
  std::vector<std::string> rest;  // the arguments Qt has not taken for itself
  for (const QString& arg : QCoreApplication::arguments().mid(1)) rest.push_back(arg.toStdString());
  const common::CommandLine line = common::ParseCommandLine(rest, kValueOptions, 1);
  if (!line.error.empty()) {
    std::fprintf(stderr, "elevo: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  if (line.help) {  // behind options of Qt's own, which the first look could not tell
    std::fputs(kUsage, stdout);
    return 0;
  }

  editor::MessageBoxPrompts boxes;
  editor::SilenceablePrompts prompts(&boxes);
  elevo::MainWindow window(QCoreApplication::applicationDirPath(), &prompts);
  if (const auto settings = line.values.find("--settings"); settings != line.values.end())
    window.setSettingsFile(QString::fromStdString(settings->second));
  if (!line.files.empty()) window.setTrackFile(QString::fromStdString(line.files.front()));
  // ELEVO_SCREENSHOT=file.png: a picture of the screen once the window has been drawn, then quit.
  const editor::ScreenshotRun shot("ELEVO_SCREENSHOT", &window, &prompts);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.start();
  return shot.taken() ? 0 : app.exec();
}
