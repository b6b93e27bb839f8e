/*
 * Drives widgets with synthetic mouse events and judges a program's screenshot run from outside.
 * The gestures all go through Send, which delivers directly and returns once the widget has
 * handled the event. RunForScreenshot gathers the facts of a run, and ScreenshotProblem turns them
 * and the picture file into the first failure found.
 */
#include "common/qt/ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QProcessEnvironment>

namespace editor::test {
namespace {

void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at,
          Qt::KeyboardModifiers keys) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, keys);
  QApplication::sendEvent(w, &event);
}

}  // namespace

void Press(QWidget* w, Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys) {
  // As in Qt's own events, a press already counts its button among those held, while a release no
  // longer does.
  Send(w, QEvent::MouseButtonPress, button, button, at, keys);
}
void Move(QWidget* w, Qt::MouseButtons held, QPointF at, Qt::KeyboardModifiers keys) {
  Send(w, QEvent::MouseMove, Qt::NoButton, held, at, keys);
}
void Release(QWidget* w, Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys) {
  Send(w, QEvent::MouseButtonRelease, button, Qt::NoButton, at, keys);
}
void Drag(QWidget* w, Qt::MouseButton button, QPointF from, QPointF to, Qt::KeyboardModifiers keys) {
  Press(w, button, from, keys);
  // Two moves, so the widget sees an intermediate point: from (0,0) to (10,20) it passes (5,10).
  Move(w, button, (from + to) / 2, keys);
  Move(w, button, to, keys);
  Release(w, button, to, keys);
}

ScreenshotResult RunForScreenshot(const QString& binary, const QStringList& arguments, const char* variable,
                                  const QString& picture) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert(variable, picture);
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  QElapsedTimer clock;
  // Started before the program, so the measured time includes its start and cannot fall short of
  // the picture's delay in a proper run.
  clock.start();
  program.start(binary, arguments);
  ScreenshotResult result;
  result.started = program.waitForStarted(10000);
  if (!result.started) {
    result.error = program.errorString();
    return result;
  }
  // The picture is taken 1.5 s after start; a slow (sanitizer) build gets ample time beyond.
  result.ended = program.waitForFinished(60000);
  if (!result.ended) {
    program.kill();
    // Lets the killed process be reaped before the QProcess is destroyed; ended stays false.
    program.waitForFinished(5000);
    return result;
  }
  result.milliseconds = clock.elapsed();
  result.status = program.exitStatus();
  result.exit_code = program.exitCode();
  return result;
}

// The order matters: status, exit code and time mean something only once the program has started
// and ended.
QString ScreenshotProblem(const ScreenshotResult& run, const QString& picture) {
  if (!run.started) return "the program did not start: " + run.error;
  if (!run.ended) return "the program did not end within 60 s";
  if (run.status != QProcess::NormalExit || run.exit_code != 0) return QString("it ended with status %1").arg(run.exit_code);
  if (run.milliseconds < 1500) return "it ended before the picture's time";
  const QImage shot(picture);
  if (shot.isNull()) return "no picture written";
  // Both sides must exceed 100 pixels: 101 x 101 passes, 100 x 500 does not.
  if (shot.width() <= 100 || shot.height() <= 100) return QString("a picture of %1 x %2").arg(shot.width()).arg(shot.height());
  return {};
}

}  // namespace editor::test
