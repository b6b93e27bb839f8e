#pragma once
// Shared by the window tests: a scripted answerer for the modal boxes, sample record sets written
// to a temporary folder, and the running program with a file opened from the start window.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "line_editor/model/lp_file.h"
#include "line_editor/model/lp_text.h"
#include "line_editor/ui/dialogs.h"
#include "line_editor/ui/main_window.h"
#include "line_editor/ui/sulcor_program.h"
#include "line_editor/ui/type_of_input_form.h"

namespace sulcor::testing {

// Answers the boxes from queues the test fills, and records what was shown. A box asked for
// without a queued answer counts as unexpected and is cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    QString text, title;
  };

  void Message(QWidget*, const QString& text, const QString& title) override { messages.push_back({text, title}); }
  void Beep() override { ++beeps; }
  // Answers from save_choices, in order; Cancel when none is left.
  SaveChoice AskSaveChanges(QWidget*, const QString& text, const QString& title) override {
    questions.push_back({text, title});
    if (save_choices.empty()) return SaveChoice::kCancel;
    const SaveChoice choice = save_choices.front();
    save_choices.pop_front();
    return choice;
  }
  std::optional<QString> Input(QWidget*, const QString& prompt, const QString& title) override {
    prompts.push_back({prompt, title});
    if (inputs.empty()) return ++unexpected, std::nullopt;
    const QString answer = inputs.front();
    inputs.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
  QString OpenFileName(QWidget*, const QString& filter, const QString& suffix) override {
    return NextFileName(filter, suffix);
  }
  QString SaveFileName(QWidget*, const QString& filter, const QString& suffix) override {
    return NextFileName(filter, suffix);
  }

  std::deque<QString> file_names;  // an empty name cancels
  std::deque<QString> inputs;  // a null string cancels
  std::deque<SaveChoice> save_choices;
  std::vector<Shown> messages, prompts, questions;
  std::vector<QString> filters, suffixes;
  int beeps = 0;
  int unexpected = 0;

 private:
  QString NextFileName(const QString& filter, const QString& suffix) {
    filters.push_back(filter);
    suffixes.push_back(suffix);
    if (file_names.empty()) return ++unexpected, QString();
    QString name = file_names.front();
    file_names.pop_front();
    return name;
  }
};

// Record i of n: every field different from record to record and from the other fields.
inline RecordSet SampleRecords(int n) {
  RecordSet set;
  set.Header1 = -7;
  set.Header2 = 300;
  set.RecordCount = n;
  for (int i = 1; i <= n; ++i)
    set.records.push_back({static_cast<float>(i), -0.5f * static_cast<float>(i), 10.0f + static_cast<float>(i),
                           0.25f * static_cast<float>(i), i});
  return set;
}

inline RecordSet ReadBack(const QString& path, bool text = false) {
  RecordSet set;
  std::string err;
  const bool ok = text ? ReadLpText(path.toStdString(), &set, &err) : ReadLpFile(path.toStdString(), &set, &err);
  if (!ok) qWarning("%s", err.c_str());
  return set;
}

// The program on the start window, with a temporary folder for its files. Without start, the
// test starts the program itself (with a file, as from the command line).
class ProgramFixture {
 public:
  explicit ProgramFixture(bool start = true) : program_(&dialogs, [this] { ++ended; }) {
    if (start) program_.Start();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  QString WriteLp(const QString& name, const RecordSet& set) {
    std::string err;
    if (!WriteLpFile(Path(name).toStdString(), set, &err)) qFatal("%s", err.c_str());
    return Path(name);
  }
  QString WriteText(const QString& name, const RecordSet& set) {
    std::string err;
    if (!WriteLpText(Path(name).toStdString(), set, &err)) qFatal("%s", err.c_str());
    return Path(name);
  }

  // Clicks the start window's button for input_kind with path as the open dialog's answer; returns
  // the main window when it opened.
  MainWindow* Choose(int input_kind, const QString& path) {
    dialogs.file_names.push_back(path);
    auto* button = start()->findChild<QPushButton*>(input_kind == kInputLpFile ? "Command1" : "Command2");
    QTest::mouseClick(button, Qt::LeftButton);
    MainWindow* window = program_.mainWindow();
    if (window != nullptr && !QTest::qWaitForWindowActive(window)) qWarning("main window not active");
    return window;
  }
  MainWindow* OpenLp(const RecordSet& set) { return Choose(kInputLpFile, WriteLp("track.lp", set)); }

  SulcorProgram& program() { return program_; }
  TypeOfInputForm* start() const { return program_.startWindow(); }

  ScriptedDialogs dialogs;
  int ended = 0;

 private:
  QTemporaryDir dir_;
  SulcorProgram program_;
};

inline QLineEdit* ValueBox(QWidget* window, int row) {
  return window->findChild<QLineEdit*>(QString("Text1_%1").arg(row));
}
inline QLineEdit* InterpretationBox(QWidget* window, int row) {
  return window->findChild<QLineEdit*>(QString("Text2_%1").arg(row));
}

// Replaces the text of a box by typing, as the user would.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

}  // namespace sulcor::testing
