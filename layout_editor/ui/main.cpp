// trazo: the layout editor. "trazo FILE" opens a track's text form (.toml) or its .GTK.

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/qt/editor_command_line.h"
#include "common/qt/prompts.h"
#include "common/qt/screenshot.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: trazo [--overlay LINE] [FILE]\n"
    "  FILE    the track to edit: its text form (.toml) or a .GTK (enciphered with the key of\n"
    "          TRACK_CIPHER_KEY); \"Save\" writes it in the same form\n"
    "  --overlay LINE\n"
    "          draws a circuit's traced centre line over the plan (.csv, .gpx, .kml, .geojson:\n"
    "          any line trackscope fit reads), to compare a fitted track with it\n"
    "  --help  print this text\n"
    "With TRAZO_SCREENSHOT=FILE.png set, trazo saves a picture of its window and ends.\n"
    "See trazo(1) for the keys and the edits.\n";

}  // namespace

// The help text is answered before a QApplication exists, so --help also works where there is no
// display to connect to.
int main(int argc, char** argv) {
  static constexpr std::string_view kValueOptions[] = {"--overlay"};
  const editor::EditorArguments arguments{"trazo", kUsage, kValueOptions};
  if (editor::AnswersHelp(argc, argv, arguments)) return 0;
  QApplication app(argc, argv);
  int status = 0;
  // QApplication has taken Qt's own options out by now, so only trazo's are left to read. Without
  // a usable command line, status holds the exit code.
  const std::optional<common::CommandLine> line = editor::ArgumentsAfterQt(arguments, &status);
  if (!line) return status;

  // Each of these objects is handed a pointer to one declared above it. Keep this order: they are
  // destroyed in reverse, so the window goes while its dialogs, prompts and settings still exist.
  editor::MessageBoxPrompts boxes;
  editor::SilenceablePrompts prompts(&boxes);
  trazo::QtDialogs dialogs(&prompts);
  // The person's settings (the recent files), in an .ini file on every platform; a screenshot run
  // leaves them alone.
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "trazo", "trazo");
  const bool screenshot = qEnvironmentVariableIsSet("TRAZO_SCREENSHOT");
  trazo::MainWindow window(&dialogs, screenshot ? nullptr : &settings);
  const editor::ScreenshotRun shot("TRAZO_SCREENSHOT", &window, &prompts);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  // Only the first file is opened. If it cannot be read, openFile() says so and the window stays
  // up without a track. The overlay needs no track, so it is drawn either way.
  if (!line->files.empty()) window.openFile(QString::fromStdString(line->files.front()));
  if (const auto overlay = line->values.find("--overlay"); overlay != line->values.end()) {
    window.showTracedLine(QString::fromStdString(overlay->second));
  }
  // Once the picture is taken the event loop is never entered, and the run ends with 0.
  return shot.taken() ? 0 : app.exec();
}
