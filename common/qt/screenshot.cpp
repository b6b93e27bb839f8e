#include "common/qt/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "common/qt/prompts.h"

namespace editor {

ScreenshotRun::ScreenshotRun(const char* variable, QWidget* window, SilenceablePrompts* prompts)
    : file_(qEnvironmentVariable(variable)), window_(window), prompts_(prompts) {
  if (!file_.isEmpty()) QTimer::singleShot(1500, window_, [this] { take(); });
}

void ScreenshotRun::take() {
  // The screen shows open message boxes too; the window alone where the screen cannot be read.
  QPixmap picture;
  if (QScreen* screen = QGuiApplication::primaryScreen()) picture = screen->grabWindow(0);
  if (picture.isNull()) picture = window_->grab();
  picture.save(file_);
  taken_ = true;
  // A message box of the start-up holds it in its own event loop, before the application's loop
  // runs (which alone quit() ends): close it, and let no other box or question wait for an answer.
  prompts_->silence();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible()) dialog->reject();
  }
  QApplication::quit();
}

}  // namespace editor
