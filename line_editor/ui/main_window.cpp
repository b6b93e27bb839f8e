/*
 * Drives the editing of one record at a time. Text typed into the value boxes is a pending edit,
 * flagged by records_->Modified, until CommitPendingEdits validates it and pushes it on the undo
 * stack as a RecordCommand. Moving to another record, undo, redo, Save and Save as go through that
 * step first and stop when it refuses the text; Save as text does not. Unsaved work is therefore a
 * pending edit or an undo stack that is not clean, and the title and the question on closing look
 * at both.
 */
#include "line_editor/ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QSignalBlocker>
#include <cmath>

#include "common/qt/shortcut_passage.h"
#include "line_editor/model/lp_text.h"
#include "line_editor/ui/controls.h"
#include "line_editor/ui/dialogs.h"
#include "line_editor/ui/line_canvas.h"
#include "line_editor/ui/record_command.h"
#include "line_editor/ui/twips.h"

namespace sulcor {
namespace {

// Tops of the rows in twips, 360 apart. The index is the row number that the boxes, ValueText and
// EditCheck::box share.
constexpr int kRowY[kRowCount] = {1560, 1920, 2280, 2640, 3000};
constexpr const char* kRowNames[kRowCount] = {"Speed", "Displacement from LP centerline",
                                              "Span between LP and TRK centerlines", "Angle of drift", "Flags"};
constexpr const char* kCaption = "Sulcor";
const QString kLpFilter = "GPL AI files (*.lp)";
const QString kTextFilter = "Sulcor text files (*.txt)";
// Record numbers above this are ignored by "Step to" without a word.
constexpr double kLargestStepTarget = 100000;

QLineEdit* AddBox(QWidget* parent, const QString& name, QRect at) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(at);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

// Indexed("Text1", 0) gives "Text1_0", the object name by which a box can be found.
QString Indexed(const char* name, int index) { return QString("%1_%2").arg(name).arg(index); }

}  // namespace

// The separator has to fit one char: a German locale gives ',', while one that is longer or
// outside ASCII falls back to '.'.
char LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 128) return static_cast<char>(point.at(0).unicode());
  return '.';
}

// The order matters: BuildControls fills value_boxes_ and BuildMenu fills undo_redo_, and the
// shortcut passage needs both. The separator is read once, so a later change of locale does not
// reach an open window.
MainWindow::MainWindow(RecordSet* records, Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent), records_(records), dialogs_(dialogs), decimal_separator_(LocaleDecimalSeparator()) {
  setObjectName("MainWindow");
  // "[*]" shows as "*" while there are unsaved changes.
  setWindowTitle(QString(kCaption) + "[*]");
  BuildControls();
  BuildMenu();
  // The boxes let the window's Undo and Redo keys through rather than take them for their typing.
  auto* passage = new editor::ShortcutPassage({undo_redo_[0], undo_redo_[1]}, this);
  for (QLineEdit* box : value_boxes_) passage->watch(box);
  // The stack runs a command before it moves its index, so RecordApplied still sees the old clean
  // state. Passing Modified through unchanged refreshes the title once the state is right, and
  // also after setClean on a save.
  connect(&undo_stack_, &QUndoStack::cleanChanged, this, [this] { SetModified(records_->Modified); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Logging out: the desktop lets the program ask about unsaved work where it allows questions.
    connect(app, &QGuiApplication::commitDataRequest, this, &MainWindow::CommitData, Qt::DirectConnection);
  }
}

MainWindow::~MainWindow() {
  // The stack empties itself when destroyed and would tell this half-destroyed window so.
  undo_stack_.blockSignals(true);
}

void MainWindow::BuildControls() {
  auto* area = new LineCanvas(this);
  area->setFixedSize(TwipSize(7185, 3465));
  area->setFont(WindowFont(8.25, false));
  setCentralWidget(area);

  const LabelStyle plain, bordered{Qt::AlignLeft | Qt::AlignVCenter, true};
  const LabelStyle centred{Qt::AlignCenter}, bordered_centred{Qt::AlignCenter, true};
  const QFont title_font = WindowFont(21.75);
  AddLabel(area, "Label4", "Number of records : ", TwipRect(120, 120, 1935, 255), bordered);
  number_of_records_ = AddLabel(area, "NumberOfRecordsLabel", "", TwipRect(2040, 120, 1095, 255), bordered_centred);
  AddLabel(area, "Label12", "GPL SULCOR", TwipRect(3240, 120, 3855, 615), {Qt::AlignCenter, false, &title_font});
  AddLabel(area, "Label3", "Current Record :", TwipRect(120, 600, 1335, 255), plain);
  current_record_ = AddLabel(area, "CurrentRecordLabel", "", TwipRect(1560, 600, 735, 255), bordered_centred);
  QPushButton* step_to = AddButton(area, "StepToBtton", "Step to", TwipRect(2400, 600, 735, 255));
  connect(step_to, &QPushButton::clicked, this, &MainWindow::StepTo);

  slider_ = new QScrollBar(Qt::Horizontal, area);
  slider_->setObjectName("HScroll1");
  slider_->setGeometry(TwipRect(120, 960, 2175, 255));
  slider_->setSingleStep(1);
  slider_->setPageStep(5);
  slider_->setTracking(false);  // a dragged thumb moves when it is released
  connect(slider_, &QScrollBar::valueChanged, this, &MainWindow::SliderMoved);
  QPushButton* graph = AddButton(area, "GraphButton", "Graph", TwipRect(2400, 960, 735, 255));
  connect(graph, &QPushButton::clicked, this, &MainWindow::graphRequested);

  AddLabel(area, "Label1", "Value From File :", TwipRect(120, 1320, 1695, 255), plain);
  AddLabel(area, "Label11", "Values from LP file", TwipRect(3240, 1320, 1695, 255), centred);
  AddLabel(area, "Label2", "Interpretations", TwipRect(5040, 1320, 1215, 255), centred);
  AddLabel(area, "Label10", "Graph", TwipRect(6480, 1320, 495, 255), plain);
  for (int row = 0; row < kRowCount; ++row) {
    const int y = kRowY[row];
    AddLabel(area, QString("Label%1").arg(5 + row), kRowNames[row], TwipRect(120, y, 3015, 255), bordered);
    value_boxes_[row] = AddBox(area, Indexed("Text1", row), TwipRect(3240, y, 1695, 285));
    // textChanged fires for setText as well as for typing, so ShowRecord raises the flag too; its
    // callers here lower it again with SetModified(false) afterwards.
    connect(value_boxes_[row], &QLineEdit::textChanged, this, [this] { SetModified(true); });
    interpretation_boxes_[row] = AddBox(area, Indexed("Text2", row), TwipRect(5040, y, 1215, 285));
    interpretation_boxes_[row]->setReadOnly(true);
    // The button colour as background sets the read-only boxes apart from those that can be
    // edited.
    QPalette face = interpretation_boxes_[row]->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    interpretation_boxes_[row]->setPalette(face);
    graph_boxes_[row] = new QCheckBox(area);
    graph_boxes_[row]->setObjectName(Indexed("Check1", row));
    graph_boxes_[row]->setGeometry(TwipRect(6600, y, 255, 255));
  }
  // Flags cannot be plotted: PlottedFields reads just the four rows above.
  graph_boxes_[kFlagsRow]->setEnabled(false);
  AddFrame(area, TwipPoint(6360, 1200), TwipPoint(7080, 3360));
}

void MainWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu("File");
  const struct {
    const char* text;
    Qt::Key key;
    void (MainWindow::*action)();
  } items[] = {{"Save", Qt::Key_F1, &MainWindow::Save},
               {"Save as...", Qt::Key_F2, &MainWindow::SaveAs},
               {"Save as text...", Qt::Key_F3, &MainWindow::SaveAsText}};
  for (const auto& item : items) {
    QAction* action = file->addAction(item.text);
    action->setShortcut(item.key);
    connect(action, &QAction::triggered, this, item.action);
  }
  QAction* exit = file->addAction("Exit");
  exit->setShortcut(Qt::Key_F4);
  connect(exit, &QAction::triggered, this, &QWidget::close);
  // Undo and redo follow the menu's own items; their texts name the step.
  file->addSeparator();
  QAction* undo = file->addAction("&Undo", this, &MainWindow::Undo);
  undo->setObjectName("undo");
  undo->setShortcuts({QKeySequence("Ctrl+Z")});
  QAction* redo = file->addAction("&Redo", this, &MainWindow::Redo);
  redo->setObjectName("redo");
  redo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
  for (const auto& [action, text] : {std::pair{undo, QString("&Undo")}, std::pair{redo, QString("&Redo")}}) {
    action->setEnabled(false);
    const auto signal = action == undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged;
    connect(&undo_stack_, signal, action, [action, text](const QString& step) {
      // text stays the bare name, so the step "Edit of record 1" gives "&Undo Edit of record 1"
      // and an empty step brings back "&Undo".
      action->setText(step.isEmpty() ? text : text + " " + step);
    });
  }
  undo_redo_ = {undo, redo};
  // Undo is also enabled for a pending edit, so its state goes through UpdateUndo; Redo depends on
  // the stack alone.
  connect(&undo_stack_, &QUndoStack::canUndoChanged, this, &MainWindow::UpdateUndo);
  connect(&undo_stack_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

// Reads into a separate record set and replaces the program's one only after the read has
// succeeded, so a cancelled or failed open leaves the earlier records in place.
MainWindow::OpenResult MainWindow::OpenFile(const QString& named) {
  records_->Modified = false;
  const bool text = records_->InputKind != kInputLpFile;
  const QString path =
      named.isEmpty() ? dialogs_->OpenFileName(this, text ? kTextFilter : kLpFilter, text ? "txt" : "lp") : named;
  if (path.isEmpty()) return OpenResult::kCancelled;

  RecordSet loaded;
  std::string err;
  const bool ok = text ? ReadLpText(path.toStdString(), &loaded, &err) : ReadLpFile(path.toStdString(), &loaded, &err);
  if (!ok) {
    dialogs_->Message(this, QString::fromStdString(err), "Cannot open file");
    return OpenResult::kFailed;
  }
  // The assignment below replaces the whole set, so the kind and the name have to be put into the
  // new one first.
  loaded.InputKind = records_->InputKind;
  loaded.CurrentFileName = path.toStdString();
  *records_ = std::move(loaded);
  save_as_text_ = text;

  number_of_records_->setText(QString::number(records_->RecordCount));
  {
    // A new range can move the value, as from a new scroll bar's 0 to 1. Without the blocker that
    // would run SliderMoved before the new record is on display.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(1, records_->RecordCount);
  }
  ResetSlider();
  ShowRecord();
  SetModified(false);
  return OpenResult::kOpened;
}

// The interpretations come from the stored record and not from the boxes, so they do not follow
// typing until the edit is committed and its record shown again.
void MainWindow::ShowRecord() {
  current_record_->setText(QString::number(records_->CurrentRecord));
  const LpRecord& record = records_->Record(records_->CurrentRecord);
  for (int row = 0; row < kRowCount; ++row)
    value_boxes_[row]->setText(QString::fromStdString(ValueText(record, row, decimal_separator_)));
  for (int row = 0; row < kRowCount; ++row)
    interpretation_boxes_[row]->setText(QString::fromStdString(InterpretationText(record, row, decimal_separator_)));
}

ValueBoxes MainWindow::BoxTexts() const {
  ValueBoxes texts;
  for (int row = 0; row < kRowCount; ++row) texts[row] = value_boxes_[row]->text().toStdString();
  return texts;
}

int MainWindow::ValidateEdits() {
  // The qualifier is needed because this member function hides the free function of the same name.
  const EditCheck check = sulcor::ValidateEdits(BoxTexts(), decimal_separator_);
  if (check.accepted()) return 0;
  if (check.refusal == EditRefusal::kNotNumeric) {
    dialogs_->Beep();
    dialogs_->Message(this, kNotNumericMessage, kInvalidDataTitle);
  } else {
    dialogs_->Message(this, kNotIntegerMessage, kInvalidDataTitle);
  }
  value_boxes_[check.box]->setFocus();
  return 1;
}

// Both halves of the edit start as the shown record, and the box texts are then parsed into the
// second. If nothing differs, as when 1.5 is retyped as 1.50, no undo step is made.
void MainWindow::CommitEdits() {
  const LpRecord& shown = records_->Record(records_->CurrentRecord);
  RecordEdit edit{records_->CurrentRecord, shown, shown};
  if (!sulcor::CommitEdits(BoxTexts(), decimal_separator_, &edit.after) || !edit.changes()) return;
  // push() runs the command's redo at once, which calls back into RecordApplied. The flag makes
  // that call return, since the boxes already show the values.
  pushing_ = true;
  undo_stack_.push(new RecordCommand(records_, edit, [this](std::int32_t number) { RecordApplied(number); }));
  pushing_ = false;
}

// With Modified false the boxes match the record and there is nothing to do. On refusal Modified
// stays true and the typed text stays in the boxes, so the caller must not go on.
bool MainWindow::CommitPendingEdits() {
  if (!records_->Modified) return true;
  if (ValidateEdits() != 0) return false;
  CommitEdits();
  // The boxes now hold what the record holds: committing them again would change nothing.
  SetModified(false);
  return true;
}

// Modified stands for pending box text only; committed but unsaved edits show in the stack's clean
// state. The title needs both, or its "*" would vanish as soon as an edit was committed.
void MainWindow::SetModified(bool modified) {
  records_->Modified = modified;
  setWindowModified(modified || !undo_stack_.isClean());
  UpdateUndo();
}

// A pending edit can be undone as well: Undo commits it, then takes it back.
void MainWindow::UpdateUndo() {
  // The check covers calls made before BuildMenu has set the actions.
  if (undo_redo_[0] != nullptr) undo_redo_[0]->setEnabled(undo_stack_.canUndo() || records_->Modified);
}

// The changed record may not be the one on display, so the window moves to it. SetModified comes
// last because filling the boxes has raised the flag.
void MainWindow::RecordApplied(std::int32_t number) {
  if (pushing_) return;
  records_->CurrentRecord = number;
  ResetSlider();
  ShowRecord();
  SetModified(false);
}

// Pending edits are committed first, so that Undo takes back what the boxes show.
void MainWindow::Undo() {
  if (CommitPendingEdits()) undo_stack_.undo();
}

void MainWindow::Redo() {
  // If a pending edit changes the record, committing it drops the undone steps from the stack, and
  // redo() then finds nothing to do.
  if (CommitPendingEdits()) undo_stack_.redo();
}

std::array<bool, 4> MainWindow::PlottedFields() const {
  std::array<bool, 4> plotted{};
  for (int field = 0; field < 4; ++field) plotted[field] = graph_boxes_[field]->isChecked();
  return plotted;
}

void MainWindow::ResetSlider() {
  const QSignalBlocker quiet(slider_);
  slider_->setValue(records_->CurrentRecord);
}

void MainWindow::SliderMoved(int position) {
  // The commit has to come before CurrentRecord changes, because CommitEdits stores the boxes into
  // whichever record that names.
  if (!CommitPendingEdits()) {
    ResetSlider();  // the slider keeps showing the record that stays on display
    return;
  }
  records_->CurrentRecord = position;
  ShowRecord();
  SetModified(false);
}

// Checks the form of the answer first, then commits pending edits, then checks the range. "abc"
// thus leaves a pending edit alone, while 13 in a file of 12 records commits it before being
// refused.
void MainWindow::StepTo() {
  const std::optional<QString> answer = dialogs_->Input(this, "Enter record number:", "Step to...");
  if (!answer || answer->isEmpty()) return;
  const std::optional<double> number = ParseNumeric(answer->toStdString(), decimal_separator_);
  if (!number) {
    dialogs_->Message(this, kNotNumericMessage, kInvalidDataTitle);
    return;
  }
  // Both signs are refused whatever the locale, so "12.0" is turned down although it is a whole
  // number.
  if (answer->contains('.') || answer->contains(',')) {
    dialogs_->Message(this, kNotIntegerMessage, kInvalidDataTitle);
    return;
  }
  if (!CommitPendingEdits()) return;
  if (*number > kLargestStepTarget) return;
  // An exponent can still make a fraction ("15E-1"); it goes to the nearest record number.
  const double target = std::nearbyint(*number);
  // The range is tested after rounding: "15E-1" becomes 2, while "5E-1" becomes 0, since halves go
  // to the even number, and is refused.
  if (target > records_->RecordCount || target < 1) {
    dialogs_->Message(this, "Value out of range", "Invalid record number");
    SetModified(false);
    return;
  }
  records_->CurrentRecord = static_cast<std::int32_t>(target);
  ResetSlider();
  ShowRecord();
  SetModified(false);
}

// Leaves the file name and the clean state to the callers, because a text copy must change
// neither.
bool MainWindow::Write(const QString& path, bool as_text) {
  std::string err;
  const bool ok = as_text ? WriteLpText(path.toStdString(), *records_, &err)
                          : WriteLpFile(path.toStdString(), *records_, &err);
  if (!ok) dialogs_->Message(this, QString::fromStdString(err), "Cannot save file");
  return ok;
}

void MainWindow::Save() { SaveToCurrentFile(); }

bool MainWindow::SaveToCurrentFile() {
  if (!CommitPendingEdits()) return false;
  if (!Write(QString::fromStdString(records_->CurrentFileName), save_as_text_)) return false;
  // Reached only after a successful write, so a failed save keeps the "*" and the question on
  // closing.
  undo_stack_.setClean();
  return true;
}

void MainWindow::SaveAs() {
  if (!CommitPendingEdits()) return;
  const QString path = dialogs_->SaveFileName(this, kLpFilter, "lp");
  if (path.isEmpty()) return;
  if (!Write(path, false)) return;
  // The name and the form change only once the file is written; after a failure Save still goes to
  // the old file.
  records_->CurrentFileName = path.toStdString();
  save_as_text_ = false;
  undo_stack_.setClean();
}

void MainWindow::SaveAsText() {
  // Pending edits stay in the boxes and out of the file.
  const QString path = dialogs_->SaveFileName(this, kTextFilter, "txt");
  if (path.isEmpty()) return;
  // The text file is a copy: Save keeps its target, and unsaved changes still count as unsaved.
  Write(path, true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MaySave()) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

// Cancel and a failed save both give false. The save may fail because a box was refused or because
// the file could not be written.
bool MainWindow::MaySave() {
  if (!records_->Modified && undo_stack_.isClean()) return true;
  const QString name = QFileInfo(QString::fromStdString(records_->CurrentFileName)).fileName();
  const SaveChoice choice = dialogs_->AskSaveChanges(this, "Save changes to " + name + "?", kCaption);
  if (choice == SaveChoice::kSave) return SaveToCurrentFile();
  return choice == SaveChoice::kDiscard;
}

void MainWindow::CommitData(QSessionManager& manager) {
  // Without leave to ask, the session ends as the desktop decides; nothing is written unasked.
  if (!manager.allowsInteraction() || !isVisible()) return;
  const bool may_end = MaySave();
  // Ends the time for questions before the answer is given; cancel() then stops the logout if the
  // user kept the window.
  manager.release();
  if (!may_end) manager.cancel();
}

}  // namespace sulcor
