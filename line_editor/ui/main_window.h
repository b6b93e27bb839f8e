#pragma once
// The main window: opens the chosen file, steps through its records, edits their values and saves
// them. It works on the program's one record set.

#include <QMainWindow>
#include <QUndoStack>
#include <array>

#include "line_editor/model/value_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSessionManager;

namespace sulcor {

class Dialogs;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // records and dialogs outlive the window.
  MainWindow(RecordSet* records, Dialogs* dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  enum class OpenResult { kOpened, kCancelled, kFailed };
  // Loads path, or when it is empty the file the open dialog asks for, as the kind in
  // records->InputKind. On kFailed the user has been told why and the record set is as it was.
  OpenResult OpenFile(const QString& path = QString());

  // Shows record CurrentRecord in the labels and boxes.
  void ShowRecord();
  // Checks the value boxes; on refusal tells the user, puts the focus on the box and returns 1.
  int ValidateEdits();
  // Stores the value boxes into record CurrentRecord, as one undo step when that changes it;
  // ValidateEdits has accepted them.
  void CommitEdits();

  // Which of Speed, Displacement, CenterlineSpan and DriftAngle the graph is to plot.
  std::array<bool, 4> PlottedFields() const;

  QUndoStack* undoStack() { return &undo_stack_; }

 signals:
  void closed();
  void graphRequested();

 protected:
  // Unsaved changes or pending edits: asks whether to save them; Cancel, or a save that fails,
  // keeps the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  // Validates and commits pending edits; false when the user's text was refused.
  bool CommitPendingEdits();
  // Modified changes; the title's "*" shows unsaved changes and pending edits, and Undo is there
  // for a pending edit as for a committed one.
  void SetModified(bool modified);
  void UpdateUndo();
  // After an undo or redo: shows the record it changed.
  void RecordApplied(std::int32_t number);
  void Undo();
  void Redo();
  // True when the window may close: nothing unsaved, or the user discarded or saved it.
  bool MaySave();
  void CommitData(QSessionManager& manager);
  ValueBoxes BoxTexts() const;
  // Puts the slider on CurrentRecord without running its move action.
  void ResetSlider();
  // Writes the record set in the LP form or the text form; tells the user when that fails.
  bool Write(const QString& path, bool as_text);

  void SliderMoved(int position);
  void StepTo();
  void Save();
  // "Save"; false when the boxes were refused or the file could not be written (the user was told).
  bool SaveToCurrentFile();
  void SaveAs();
  void SaveAsText();

  RecordSet* records_;
  Dialogs* dialogs_;
  char decimal_separator_;
  // Whether "Save" writes CurrentFileName in the text form: a text file was opened and no
  // "Save as..." has named an LP file since.
  bool save_as_text_ = false;
  // The committed edits; the clean state is the last save of CurrentFileName.
  QUndoStack undo_stack_;
  bool pushing_ = false;  // a pushed command's change is already shown

  QLabel* number_of_records_ = nullptr;
  QLabel* current_record_ = nullptr;
  QScrollBar* slider_ = nullptr;
  std::array<QLineEdit*, kRowCount> value_boxes_{};
  std::array<QLineEdit*, kRowCount> interpretation_boxes_{};
  std::array<QCheckBox*, kRowCount> graph_boxes_{};
  std::array<QAction*, 2> undo_redo_{};
};

// The user's locale's decimal separator, as the value boxes show and accept it.
char LocaleDecimalSeparator();

}  // namespace sulcor
