#pragma once
// The screenshot run of an editor: with the environment variable set to a file name (for
// example ELEVO_SCREENSHOT=shot.png) the program saves a picture of its window once it has been
// drawn and ends by itself, also when message boxes wait for an answer. Tests and the README's
// pictures use it.

#include <QString>

class QWidget;

namespace editor {

class SilenceablePrompts;

class ScreenshotRun {
 public:
  // Reads `variable`; when it names a file, schedules the picture of `window` 1.5 s after the
  // event loop starts (or a start-up message box opens one). prompts is silenced then, so that
  // nothing waits for an answer afterwards. Both outlive this object.
  ScreenshotRun(const char* variable, QWidget* window, SilenceablePrompts* prompts);

  // True once the picture was taken and the application asked to quit: a main() that is still
  // in its start-up must then return instead of entering the event loop.
  bool taken() const { return taken_; }

 private:
  void take();

  QString file_;
  QWidget* window_;
  SilenceablePrompts* prompts_;
  bool taken_ = false;
};

}  // namespace editor
