#pragma once
// Shared by the editors' window tests: message boxes that record instead of blocking, mouse
// gestures with held buttons, and a program started for its screenshot run.

#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "common/qt/prompts.h"

namespace editor::test {

// Records every message instead of showing it.
class RecordingPrompts : public virtual Prompts {
 public:
  struct Message {
    PromptIcon icon;
    QString title;
    QString text;
  };
  void message(QWidget*, PromptIcon icon, const QString& title, const QString& text) override {
    messages.push_back({icon, title, text});
  }
  // Answers the save question from save_answers, in order; Cancel when none is left.
  SaveAnswer askSave(QWidget*, const QString& title, const QString& text) override {
    questions.push_back({PromptIcon::warning, title, text});
    if (save_answers.empty()) return SaveAnswer::cancel;
    const SaveAnswer answer = save_answers.front();
    save_answers.erase(save_answers.begin());
    return answer;
  }
  std::vector<Message> messages;
  std::vector<Message> questions;
  std::vector<SaveAnswer> save_answers;
};

// Mouse events with the buttons held, in pixels of the widget, with the keys `keys` held.
void Press(QWidget* w, Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys = Qt::NoModifier);
void Move(QWidget* w, Qt::MouseButtons held, QPointF at, Qt::KeyboardModifiers keys = Qt::NoModifier);
void Release(QWidget* w, Qt::MouseButton button, QPointF at, Qt::KeyboardModifiers keys = Qt::NoModifier);
void Drag(QWidget* w, Qt::MouseButton button, QPointF from, QPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier);

// How a screenshot run of a program ended.
struct ScreenshotResult {
  bool started = false;
  bool ended = false;  // within 60 s; a program that did not is killed
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exit_code = -1;
  qint64 milliseconds = 0;
  QString error;
};
// Starts `binary` with `arguments` on the offscreen platform and `variable` set to `picture`, and
// waits for it to end.
ScreenshotResult RunForScreenshot(const QString& binary, const QStringList& arguments, const char* variable,
                                  const QString& picture);
// What went wrong with a screenshot run, or an empty text: it must have started, ended by itself
// with status 0 after the picture's delay, and written a picture of a window's size.
QString ScreenshotProblem(const ScreenshotResult& run, const QString& picture);

}  // namespace editor::test
