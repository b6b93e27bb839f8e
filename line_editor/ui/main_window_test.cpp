// The start and main windows driven through real widgets and key and mouse events.

#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QWindow>
#include <filesystem>

#include "line_editor/ui/ui_test_support.h"

namespace sulcor::testing {
namespace {

// Widgets are found by the object names that BuildControls sets; after a rename there, findChild
// returns null here.
QString RecordLabel(QWidget* window) { return window->findChild<QLabel*>("CurrentRecordLabel")->text(); }
QScrollBar* Slider(QWidget* window) { return window->findChild<QScrollBar*>("HScroll1"); }

// The answer is queued before the click because the window asks for it while the click is being
// handled. The button's name must match the spelling in BuildControls.
void StepTo(ProgramFixture& f, MainWindow* window, const QString& answer) {
  f.dialogs.inputs.push_back(answer);
  QTest::mouseClick(window->findChild<QPushButton*>("StepToBtton"), Qt::LeftButton);
}

// Clicks the scroll bar's arrow button at the side given by the key (Right or Left).
void ClickArrow(QScrollBar* slider, Qt::Key side) {
  // A point two or three pixels inside the end of the bar falls on the arrow button and not in the
  // trough.
  const int x = side == Qt::Key_Right ? slider->width() - 3 : 2;
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. Each test builds its own ProgramFixture, so no records,
// queued answers or windows carry over. Answers to dialogs are queued before the key or click that
// opens the dialog, and the recorded messages are checked afterwards.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void opensOnStartWindowAndShowsFirstRecord();
  void editThenStepToKeepsEachRecordsValues();
  void refusedMoveKeepsRecordAndText_data();
  void refusedMoveKeepsRecordAndText();
  void stepToAnswers_data();
  void stepToAnswers();
  void saveAsTextLeavesPendingEditOutAndSaveWritesIt();
  void saveAsThenSaveWritesToNewName();
  void saveAfterTextFileWritesTextForm();
  void failedSaveTellsAndLeavesFile();
  void exitReturnsToStartAndSecondFileOpens();
  void unreadableFileReturnsToStart_data();
  void unreadableFileReturnsToStart();
  void cancelledOpenEndsProgram();
  void recordsBeyond16BitsAreReachable();
  void decimalCommaLocale();
  void undoAndRedoCommittedEdits();
  void closingAsksAboutUnsavedChanges_data();
  void closingAsksAboutUnsavedChanges();
  void failedSaveOnCloseKeepsTheWindow();
  void opensFileNamedOnTheCommandLine_data();
  void opensFileNamedOnTheCommandLine();
};

void MainWindowTest::opensOnStartWindowAndShowsFirstRecord() {
  ProgramFixture f;
  QVERIFY(f.start()->isVisible());
  QCOMPARE(f.start()->windowTitle(), QString("GPL Sulcor"));
  RecordSet set = SampleRecords(3);
  // The values cover the ways a number is shown: 1e-5 takes the exponent form, a speed of 1.5
  // reads as 120.0 mph, and flags of 513 are 201 in hexadecimal, padded to eight digits.
  set.records[0] = {1.5f, 1e-5f, -2.25f, 3.125f, 513};
  MainWindow* window = f.OpenLp(set);
  QVERIFY(window != nullptr);
  QVERIFY(!f.start()->isVisible());
  // The native window's title is the one with "[*]" already resolved; QWidget::windowTitle() would
  // still contain the marker.
  QCOMPARE(window->windowHandle()->title(), QString("Sulcor"));
  QCOMPARE(f.dialogs.filters.front(), QString("GPL AI files (*.lp)"));
  QCOMPARE(window->findChild<QLabel*>("NumberOfRecordsLabel")->text(), QString("3"));
  QCOMPARE(RecordLabel(window), QString("1"));
  QCOMPARE(Slider(window)->minimum(), 1);
  QCOMPARE(Slider(window)->maximum(), 3);
  const QStringList values = {"1.5", "1E-05", "-2.25", "3.125", "&H00000201"};
  const QStringList meanings = {"120.0 mph", "1E-05", "-2.25", "3.125", "0x00000201"};
  // The expected texts are written with a period and converted, so the test holds in a locale with
  // a decimal comma too.
  const QChar sep = QChar(LocaleDecimalSeparator());
  for (int row = 0; row < 5; ++row) {
    QCOMPARE(ValueBox(window, row)->text(), QString(values[row]).replace('.', sep));
    QCOMPARE(InterpretationBox(window, row)->text(), QString(meanings[row]).replace('.', sep));
  }
  QVERIFY(!f.program().records().Modified);  // showing a record is no edit
}

// Guards the order of commit and move: the 2 typed while record 5 is shown must land in record 5,
// and record 9 must keep its own 9.
void MainWindowTest::editThenStepToKeepsEachRecordsValues() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(12));
  StepTo(f, window, "5");
  QCOMPARE(RecordLabel(window), QString("5"));
  Type(ValueBox(window, 0), "2");
  StepTo(f, window, "9");
  QCOMPARE(RecordLabel(window), QString("9"));
  QCOMPARE(Slider(window)->value(), 9);
  // The box holds the speed of record 9 itself, not the text typed for record 5.
  QCOMPARE(ValueBox(window, 0)->text(), QString("9"));
  const RecordSet& records = f.program().records();
  QCOMPARE(records.Record(5).Speed, 2.0f);
  QCOMPARE(records.Record(9).Speed, 9.0f);
  QCOMPARE(records.Record(9).Displacement, -4.5f);
  QVERIFY(f.dialogs.messages.empty());
}

// The focus column is the row number of the box that must get the focus, and beeps is 1 only for
// text that is not numeric.
void MainWindowTest::refusedMoveKeepsRecordAndText_data() {
  QTest::addColumn<QString>("speed");
  QTest::addColumn<QString>("displacement");
  QTest::addColumn<QString>("flags");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("beeps");
  QTest::addColumn<int>("focus");
  QTest::newRow("speed not numeric") << "abc" << "-0.5" << "&H00000001" << "Values must be numeric!" << 1 << 0;
  // Displacement is wrong as well, yet the flags are reported: they are checked before it. The
  // next row shows that speed comes before the flags.
  QTest::newRow("flags not integer before displacement") << "1" << "abc" << "2.5" << "Value must be integer!" << 0 << 4;
  QTest::newRow("speed checked before flags") << "abc" << "abc" << "2.5" << "Values must be numeric!" << 1 << 0;
  // An empty box is not read as zero; it is refused like any other text that is not a number.
  QTest::newRow("empty displacement") << "1" << "" << "1" << "Values must be numeric!" << 1 << 1;
}

void MainWindowTest::refusedMoveKeepsRecordAndText() {
  QFETCH(QString, speed);
  QFETCH(QString, displacement);
  QFETCH(QString, flags);
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(12));
  Type(ValueBox(window, 0), speed);
  Type(ValueBox(window, 1), displacement);
  Type(ValueBox(window, 4), flags);
  QScrollBar* slider = Slider(window);
  // The click first takes the slider to 2. SliderMoved then refuses the text and puts it back, so
  // both the label and the slider must read 1 below.
  ClickArrow(slider, Qt::Key_Right);
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  // QTEST compares with the named column of the current row, so that column needs no QFETCH.
  QTEST(f.dialogs.messages[0].text, "message");
  QCOMPARE(f.dialogs.messages[0].title, QString("Invalid Data"));
  QTEST(f.dialogs.beeps, "beeps");
  QFETCH(int, focus);
  QVERIFY(ValueBox(window, focus)->hasFocus());
  QCOMPARE(RecordLabel(window), QString("1"));
  QCOMPARE(slider->value(), 1);
  // The refused text stays as typed so that the user can correct it.
  QCOMPARE(ValueBox(window, 0)->text(), speed);
  QCOMPARE(ValueBox(window, 1)->text(), displacement);
  QCOMPARE(ValueBox(window, 4)->text(), flags);
  QCOMPARE(f.program().records().Record(1).Speed, 1.0f);  // nothing was stored
}

void MainWindowTest::stepToAnswers_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("record");
  // Zero and 13 lie just outside the range 1 to 12 and are refused with a message.
  QTest::newRow("zero") << "0" << "Value out of range" << "Invalid record number" << "1";
  QTest::newRow("N + 1") << "13" << "Value out of range" << "Invalid record number" << "1";
  // Above the limit of 100000 the answer is dropped without a message, unlike 13 in the row
  // before.
  QTest::newRow("above 100000") << "100001" << "" << "" << "1";
  // A whole number all the same, but a period or comma in the answer is refused before its value
  // is looked at.
  QTest::newRow("decimal point") << "12.0" << "Value must be integer!" << "Invalid Data" << "1";
  QTest::newRow("letters") << "abc" << "Values must be numeric!" << "Invalid Data" << "1";
  QTest::newRow("last record") << "12" << "" << "" << "12";
  // Blanks round the number are accepted, and &H marks hexadecimal, so this goes to record 7.
  QTest::newRow("blanks and hexadecimal") << " &H7 " << "" << "" << "7";
  QTest::newRow("empty answer") << "" << "" << "" << "1";
}

void MainWindowTest::stepToAnswers() {
  QFETCH(QString, answer);
  QFETCH(QString, message);
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(12));
  StepTo(f, window, answer);
  QCOMPARE(f.dialogs.prompts.size(), size_t(1));
  QCOMPARE(f.dialogs.prompts[0].text, QString("Enter record number:"));
  QCOMPARE(f.dialogs.prompts[0].title, QString("Step to..."));
  QCOMPARE(f.dialogs.messages.size(), size_t(message.isEmpty() ? 0 : 1));
  if (!message.isEmpty()) {
    QCOMPARE(f.dialogs.messages[0].text, message);
    QTEST(f.dialogs.messages[0].title, "title");
  }
  // A refused answer gives a message but no beep, unlike refused text in a value box.
  QCOMPARE(f.dialogs.beeps, 0);
  QTEST(RecordLabel(window), "record");
  QCOMPARE(QString::number(Slider(window)->value()), RecordLabel(window));
}

// Tells the two kinds of save apart: the text copy takes the committed record, with speed 1, while
// Save commits the typed 3 first and writes it to the LP file.
void MainWindowTest::saveAsTextLeavesPendingEditOutAndSaveWritesIt() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  Type(ValueBox(window, 0), "3");
  f.dialogs.file_names.push_back(f.Path("copy.txt"));
  QTest::keyClick(window, Qt::Key_F3);
  QCOMPARE(f.dialogs.filters.back(), QString("Sulcor text files (*.txt)"));
  QCOMPARE(f.dialogs.suffixes.back(), QString("txt"));
  QCOMPARE(ReadBack(f.Path("copy.txt"), true).Record(1).Speed, 1.0f);
  QCOMPARE(ValueBox(window, 0)->text(), QString("3"));  // still pending
  // Save as text must not take over the file name, or the F1 below would write to copy.txt.
  QCOMPARE(f.program().records().CurrentFileName, f.Path("track.lp").toStdString());

  QTest::keyClick(window, Qt::Key_F1);
  const RecordSet saved = ReadBack(f.Path("track.lp"));
  QCOMPARE(saved.Record(1).Speed, 3.0f);
  // The header and the untouched second record must come through the save unchanged along with the
  // edit.
  QCOMPARE(saved.Header1, std::int16_t(-7));
  QCOMPARE(saved.Record(2).Speed, 2.0f);
  QVERIFY(f.dialogs.messages.empty());
}

void MainWindowTest::saveAsThenSaveWritesToNewName() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  const QByteArray original = FileBytes(f.Path("track.lp"));
  f.dialogs.file_names.push_back(f.Path("renamed.lp"));
  QTest::keyClick(window, Qt::Key_F2);
  QCOMPARE(f.dialogs.filters.back(), QString("GPL AI files (*.lp)"));
  QCOMPARE(f.dialogs.suffixes.back(), QString("lp"));
  // With no edits made, writing the loaded records again gives the same bytes, so reading and
  // writing lose nothing.
  QCOMPARE(FileBytes(f.Path("renamed.lp")), original);

  Type(ValueBox(window, 3), "7.5");
  QTest::keyClick(window, Qt::Key_F1);
  QCOMPARE(ReadBack(f.Path("renamed.lp")).Record(1).DriftAngle, 7.5f);
  // After Save as, F1 writes to the new name only and the first file stays as it was.
  QCOMPARE(FileBytes(f.Path("track.lp")), original);

  // A cancelled "Save as..." keeps the name.
  f.dialogs.file_names.push_back(QString());
  QTest::keyClick(window, Qt::Key_F2);
  QCOMPARE(f.program().records().CurrentFileName, f.Path("renamed.lp").toStdString());
  QVERIFY(f.dialogs.messages.empty());
}

// Follows save_as_text_: it is true after a text file is opened, and a successful Save as to an LP
// file clears it.
void MainWindowTest::saveAfterTextFileWritesTextForm() {
  ProgramFixture f;
  MainWindow* window = f.Choose(kInputTextFile, f.WriteText("line.txt", SampleRecords(3)));
  QVERIFY(window != nullptr);
  QCOMPARE(f.dialogs.filters.front(), QString("Sulcor text files (*.txt)"));
  Type(ValueBox(window, 4), "&H10");
  QTest::keyClick(window, Qt::Key_F1);
  const RecordSet saved = ReadBack(f.Path("line.txt"), true);
  QCOMPARE(saved.RecordCount, 3);
  // The typed &H10 is hexadecimal and is stored as 16.
  QCOMPARE(saved.Record(1).Flags, 16);
  QCOMPARE(saved.Header2, std::int16_t(300));

  // After "Save as..." names an LP file, "Save" writes the LP form there.
  f.dialogs.file_names.push_back(f.Path("line.lp"));
  QTest::keyClick(window, Qt::Key_F2);
  Type(ValueBox(window, 4), "-1");
  QTest::keyClick(window, Qt::Key_F1);
  QCOMPARE(ReadBack(f.Path("line.lp")).Record(1).Flags, -1);
  // The text file keeps 16 from the first save, which shows that the second went to the LP file
  // alone.
  QCOMPARE(ReadBack(f.Path("line.txt"), true).Record(1).Flags, 16);
}

void MainWindowTest::failedSaveTellsAndLeavesFile() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  const QByteArray original = FileBytes(f.Path("track.lp"));
  // Refused box text: nothing is written.
  Type(ValueBox(window, 0), "5x");
  QTest::keyClick(window, Qt::Key_F1);
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  QCOMPARE(f.dialogs.messages[0].text, QString("Values must be numeric!"));
  QCOMPARE(FileBytes(f.Path("track.lp")), original);

  // Write access is taken away so that the box text passes and the write itself fails; the second
  // message therefore names the file and not the box.
  QFile(f.Path("track.lp")).setPermissions(QFile::ReadOwner | QFile::ReadUser);
  // The refused "5x" is still in the box and has to be replaced before a save can get as far as
  // writing.
  Type(ValueBox(window, 0), "5");
  QTest::keyClick(window, Qt::Key_F1);
  QCOMPARE(f.dialogs.messages.size(), size_t(2));
  QVERIFY2(f.dialogs.messages[1].text.contains(f.Path("track.lp")), qPrintable(f.dialogs.messages[1].text));
  QCOMPARE(FileBytes(f.Path("track.lp")), original);

  // "Save as..." into a folder that does not exist: told, and "Save" still goes to the old name.
  f.dialogs.file_names.push_back(f.Path("gone/other.lp"));
  QTest::keyClick(window, Qt::Key_F2);
  QCOMPARE(f.dialogs.messages.size(), size_t(3));
  QVERIFY(f.dialogs.messages[2].text.contains(f.Path("gone/other.lp")));
  // SaveAs takes over the name only after a successful write, so the failed one has left it alone.
  QCOMPARE(f.program().records().CurrentFileName, f.Path("track.lp").toStdString());
}

void MainWindowTest::exitReturnsToStartAndSecondFileOpens() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  Type(ValueBox(window, 0), "99");
  // A QPointer becomes null when its window is deleted, which lets the test see the deletion
  // without touching a dead object.
  QPointer<MainWindow> first = window;
  // The typed 99 is a pending edit, so F4 asks, and the answer must be waiting by then.
  f.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  QTest::keyClick(window, Qt::Key_F4);
  QCOMPARE(f.dialogs.questions.size(), size_t(1));
  // The deletion may come only after the key press has returned, so this keeps the event loop
  // running until it has happened.
  QTRY_VERIFY(first.isNull());
  QVERIFY(f.start()->isVisible());
  QCOMPARE(ReadBack(f.Path("track.lp")).Record(1).Speed, 1.0f);  // the pending edit was dropped

  MainWindow* second = f.Choose(kInputTextFile, f.WriteText("other.txt", SampleRecords(7)));
  QVERIFY(second != nullptr);
  QVERIFY(!f.start()->isVisible());
  QCOMPARE(second->findChild<QLabel*>("NumberOfRecordsLabel")->text(), QString("7"));
  QCOMPARE(Slider(second)->maximum(), 7);
  // The second window shows its own first record and nothing of the 99 typed into the first
  // window.
  QCOMPARE(ValueBox(second, 0)->text(), QString("1"));
  QCOMPARE(f.program().records().InputKind, kInputTextFile);
}

// Empty content means that the file is not created at all, which is how the first row gets its
// missing file.
void MainWindowTest::unreadableFileReturnsToStart_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QByteArray lp;
  {
    std::vector<std::uint8_t> bytes = EncodeLpFile(SampleRecords(3));
    lp = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }
  QTest::newRow("missing") << kInputLpFile << "missing.lp" << QByteArray();
  // Fifty bytes break off before the end of the three records that the file announces.
  QTest::newRow("short") << kInputLpFile << "short.lp" << lp.left(50);
  // The first four bytes are kept and the count after them becomes 2147483647, which the reader
  // must refuse although the file holds no records.
  QTest::newRow("absurd count") << kInputLpFile << "absurd.lp" << lp.left(4) + QByteArray("\xff\xff\xff\x7f", 4);
  // The count of one record is right, but its third item is the letter x.
  QTest::newRow("text item not numeric") << kInputTextFile << "bad.txt" << QByteArray("0\r\n0\r\n1\r\n1,2,x,4,5\r\n");
  // Two records are announced and only one line of five items follows.
  QTest::newRow("text items missing") << kInputTextFile << "few.txt" << QByteArray("0\r\n0\r\n2\r\n1,2,3,4,5\r\n");
}

void MainWindowTest::unreadableFileReturnsToStart() {
  QFETCH(int, kind);
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  ProgramFixture f;
  // A good file is opened first so that there are earlier records which the failed open could
  // spoil; the checks at the end look for those two records and their file name.
  MainWindow* first = f.OpenLp(SampleRecords(2));
  // Nothing was edited, so the window closes without a question and no answer has to be queued.
  QTest::keyClick(first, Qt::Key_F4);
  if (!content.isEmpty()) {
    QFile file(f.Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QVERIFY(f.Choose(kind, f.Path(name)) == nullptr);
  QVERIFY(f.start()->isVisible());
  // A failed open goes back to the start window; only a cancelled one ends the program.
  QCOMPARE(f.ended, 0);
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  QVERIFY2(f.dialogs.messages[0].text.contains(f.Path(name)), qPrintable(f.dialogs.messages[0].text));
  QCOMPARE(f.program().records().RecordCount, 2);  // the earlier file's records are kept
  QCOMPARE(f.program().records().CurrentFileName, f.Path("track.lp").toStdString());
}

void MainWindowTest::cancelledOpenEndsProgram() {
  ProgramFixture f;
  // An empty file name is what the open dialog returns when it is cancelled.
  QVERIFY(f.Choose(kInputLpFile, QString()) == nullptr);
  QCOMPARE(f.ended, 1);
  QVERIFY(!f.start()->isVisible());
  QVERIFY(f.dialogs.messages.empty());
}

void MainWindowTest::recordsBeyond16BitsAreReachable() {
  ProgramFixture f;
  // 40000 is above 32767, the largest signed 16-bit number, so a record number cut to 16 bits
  // anywhere would show up here.
  MainWindow* window = f.OpenLp(SampleRecords(40000));
  QScrollBar* slider = Slider(window);
  QCOMPARE(slider->maximum(), 40000);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  QCOMPARE(RecordLabel(window), QString("40000"));
  // The sample flags equal the record number, and 40000 is 9C40 in hexadecimal.
  QCOMPARE(ValueBox(window, 4)->text(), QString("&H00009C40"));
  // The first record number that no longer fits a signed 16-bit value.
  StepTo(f, window, "32768");
  QCOMPARE(RecordLabel(window), QString("32768"));
  QCOMPARE(slider->value(), 32768);
  // A click in the trough moves five records, a click on an arrow one.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
  // At record 32768 of 40000 the thumb lies right of the middle, so a click in the middle pages
  // left by five, to 32763.
  QCOMPARE(RecordLabel(window), QString("32763"));
  ClickArrow(slider, Qt::Key_Left);
  QCOMPARE(RecordLabel(window), QString("32762"));
}

void MainWindowTest::decimalCommaLocale() {
  // A destructor puts the locale back, because a failed QCOMPARE returns from the function at once
  // and would skip a plain call at the end.
  struct RestoreLocale {
    QLocale before;
    ~RestoreLocale() { QLocale::setDefault(before); }
  } restore;
  // Set before the fixture exists, because MainWindow reads the separator in its constructor.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ProgramFixture f;
  RecordSet set = SampleRecords(12);
  set.records[0].Speed = 1.5f;
  MainWindow* window = f.OpenLp(set);
  QCOMPARE(ValueBox(window, 0)->text(), QString("1,5"));
  QCOMPARE(InterpretationBox(window, 0)->text(), QString("120,0 mph"));
  Type(ValueBox(window, 0), "2,25");
  // The comma makes this a valid number here, but StepTo refuses it as not whole and returns
  // before committing, so the typed 2,25 is still pending when the next answer succeeds.
  StepTo(f, window, "12,0");
  StepTo(f, window, "12");
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  QCOMPARE(f.dialogs.messages[0].text, QString("Value must be integer!"));
  QCOMPARE(RecordLabel(window), QString("12"));
  QCOMPARE(f.program().records().Record(1).Speed, 2.25f);
  // Files keep the period.
  f.dialogs.file_names.push_back(f.Path("comma.txt"));
  QTest::keyClick(window, Qt::Key_F3);
  QFile text(f.Path("comma.txt"));
  QVERIFY(text.open(QIODevice::ReadOnly));
  // The edited speed is written as 2.25 although the box showed a comma; with commas between the
  // items a decimal comma would be ambiguous.
  QVERIFY(text.readAll().contains("\r\n2.25,-0.5,11,0.25,1\r\n"));
}

// The native title has "[*]" resolved, so it reads "Sulcor" or "Sulcor*".
QString Title(QWidget* window) { return window->windowHandle()->title(); }

QAction* MenuAction(QWidget* window, const QString& name) { return window->findChild<QAction*>(name); }

// Comparing the encoded bytes also tells -0.0 from 0.0, which a comparison of floats would treat
// as equal.
std::vector<std::uint8_t> Bytes(const RecordSet& set) { return EncodeLpFile(set); }

// Walks one window through a chain of edits, undos, redos and a save. Each part starts from the
// stack and the record that the part before has left, so the steps cannot be reordered or removed
// singly.
void MainWindowTest::undoAndRedoCommittedEdits() {
  ProgramFixture f;
  RecordSet set = SampleRecords(12);
  set.records[4].Displacement = -0.0f;  // a negative zero comes back as such
  MainWindow* window = f.OpenLp(set);
  const RecordSet& records = f.program().records();
  const std::vector<std::uint8_t> original = Bytes(records);
  QUndoStack* stack = window->undoStack();
  QCOMPARE(Title(window), QString("Sulcor"));

  // A value typed before any step: Undo is there for it, commits it and takes it back.
  QVERIFY(!MenuAction(window, "undo")->isEnabled());
  Type(ValueBox(window, 0), "3.5");
  QVERIFY(MenuAction(window, "undo")->isEnabled());
  QTest::keyClick(ValueBox(window, 0), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Bytes(records), original);
  QCOMPARE(ValueBox(window, 0)->text(), QString("1"));
  // The step was committed and then undone: it is still on the stack, above index 0, which is why
  // Redo is enabled.
  QCOMPARE(stack->index(), 0);
  QVERIFY(MenuAction(window, "redo")->isEnabled());

  Type(ValueBox(window, 0), "2.5");
  QCOMPARE(Title(window), QString("Sulcor*"));  // a pending edit is unsaved work too
  StepTo(f, window, "5");
  // Committing 2.5 dropped the undone 3.5 step, so one command is left and not two.
  QCOMPARE(stack->count(), 1);
  const std::vector<std::uint8_t> first_edit = Bytes(records);
  // Showing record 5 again and stepping on commits nothing new.
  Type(ValueBox(window, 3), ValueBox(window, 3)->text());
  StepTo(f, window, "5");
  // The text was typed again but parses to the same value, so CommitEdits pushed nothing.
  QCOMPARE(stack->count(), 1);

  // Undo with an edit still pending in the boxes takes that edit back.
  Type(ValueBox(window, 1), "7.25");
  // The menu still names the last committed step, record 1, because the typed 7.25 is not on the
  // stack yet.
  QCOMPARE(MenuAction(window, "undo")->text(), QString("&Undo Edit of record 1"));
  QTest::keyClick(ValueBox(window, 1), Qt::Key_Z, Qt::ControlModifier);  // the box lets the key through
  QCOMPARE(Bytes(records), first_edit);
  QCOMPARE(RecordLabel(window), QString("5"));
  // The sign of the zero survives the undo because the old record is restored as a whole.
  QCOMPARE(ValueBox(window, 1)->text(), QString("-0"));
  MenuAction(window, "undo")->trigger();
  QCOMPARE(Bytes(records), original);
  // Record 5 was on display, so the undo had to move the window back to the record it changed.
  QCOMPARE(RecordLabel(window), QString("1"));  // the record that changed is shown
  QCOMPARE(Slider(window)->value(), 1);
  QCOMPARE(ValueBox(window, 0)->text(), QString("1"));
  QCOMPARE(Title(window), QString("Sulcor"));
  // Nothing is committed below the index and nothing is pending, so both reasons for enabling Undo
  // are gone.
  QVERIFY(!MenuAction(window, "undo")->isEnabled());

  MenuAction(window, "redo")->trigger();
  QCOMPARE(Bytes(records), first_edit);
  // The second redo brings back the edit of record 5 and moves the window there from record 1.
  MenuAction(window, "redo")->trigger();
  QCOMPARE(records.Record(5).Displacement, 7.25f);
  QCOMPARE(RecordLabel(window), QString("5"));

  // Saving marks the clean state; undoing back to it clears the "*".
  QTest::keyClick(window, Qt::Key_F1);
  QCOMPARE(Title(window), QString("Sulcor"));
  MenuAction(window, "undo")->trigger();
  QCOMPARE(Title(window), QString("Sulcor*"));
  MenuAction(window, "redo")->trigger();
  QCOMPARE(Title(window), QString("Sulcor"));
  QCOMPARE(FileBytes(f.Path("track.lp")),
           QByteArray(reinterpret_cast<const char*>(Bytes(records).data()), qsizetype(Bytes(records).size())));

  // The Part's menu items keep their places; undo and redo come after them.
  QStringList items;
  for (const QAction* action : window->menuBar()->actions()[0]->menu()->actions())
    if (!action->isSeparator()) items << action->text();
  // Undo names the last step, while Redo shows its bare name because every step has been redone.
  QCOMPARE(items, (QStringList{"Save", "Save as...", "Save as text...", "Exit", "&Undo Edit of record 5", "&Redo"}));
  QCOMPARE(MenuAction(window, "undo")->shortcut(), QKeySequence("Ctrl+Z"));
  QCOMPARE(MenuAction(window, "redo")->shortcuts(),
           (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  QVERIFY(f.dialogs.messages.empty());

  // Refused text in a box: Undo tells why, as a move would, and undoes nothing.
  Type(ValueBox(window, 0), "abc");
  // The pending text keeps the action enabled, but CommitPendingEdits refuses it and the committed
  // 7.25 stays.
  MenuAction(window, "undo")->trigger();
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  QCOMPARE(f.dialogs.messages[0].text, QString("Values must be numeric!"));
  QCOMPARE(records.Record(5).Displacement, 7.25f);
  QCOMPARE(ValueBox(window, 0)->text(), QString("abc"));
}

// saved_speed is the speed expected in the file afterwards: 1 where nothing is written and 6 where
// the edit is saved.
void MainWindowTest::closingAsksAboutUnsavedChanges_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<bool>("pending");  // the edit is still in the boxes, not committed
  QTest::addColumn<bool>("closes");
  QTest::addColumn<float>("saved_speed");
  QTest::newRow("cancel") << int(SaveChoice::kCancel) << false << false << 1.0f;
  QTest::newRow("discard") << int(SaveChoice::kDiscard) << false << true << 1.0f;
  QTest::newRow("save") << int(SaveChoice::kSave) << false << true << 6.0f;
  QTest::newRow("save a pending edit") << int(SaveChoice::kSave) << true << true << 6.0f;
  QTest::newRow("discard a pending edit") << int(SaveChoice::kDiscard) << true << true << 1.0f;
}

void MainWindowTest::closingAsksAboutUnsavedChanges() {
  QFETCH(int, choice);
  QFETCH(bool, pending);
  QFETCH(bool, closes);
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  QPointer<MainWindow> alive = window;
  Type(ValueBox(window, 0), "6");
  // Stepping to record 2 commits the 6, so just the undo stack is unclean; without the step only
  // the pending flag is set. The two cases cover both halves of the test in MaySave.
  if (!pending) StepTo(f, window, "2");
  f.dialogs.save_choices.push_back(static_cast<SaveChoice>(choice));
  QTest::keyClick(window, Qt::Key_F4);
  QCOMPARE(f.dialogs.questions.size(), size_t(1));
  // The question gives the bare file name without its folder.
  QCOMPARE(f.dialogs.questions[0].text, QString("Save changes to track.lp?"));
  QCOMPARE(f.dialogs.questions[0].title, QString("Sulcor"));
  // Waits for the deletion where the window closes; where it stays, the comparison holds at once.
  QTRY_COMPARE(alive.isNull(), closes);
  QCOMPARE(f.start()->isVisible(), closes);
  QTEST(ReadBack(f.Path("track.lp")).Record(1).Speed, "saved_speed");
  QVERIFY(f.dialogs.messages.empty());
  if (!closes) {
    QVERIFY(window->isVisible());
    QCOMPARE(f.program().records().Record(1).Speed, 6.0f);  // the work is still there
    window->undoStack()->setClean();  // lets the fixture end without a question
  }
}

// Takes Save on closing through its two ways of failing, first in the check of the boxes and then
// in the write, and finally lets Discard close the same window.
void MainWindowTest::failedSaveOnCloseKeepsTheWindow() {
  ProgramFixture f;
  MainWindow* window = f.OpenLp(SampleRecords(4));
  // Box text that is refused: the message of today, and the window stays.
  Type(ValueBox(window, 0), "5x");
  f.dialogs.save_choices.push_back(SaveChoice::kSave);
  // close() returns false when closeEvent has ignored the event.
  QVERIFY(!window->close());
  QCOMPARE(f.dialogs.messages.size(), size_t(1));
  QCOMPARE(f.dialogs.messages[0].text, QString("Values must be numeric!"));
  // A file that cannot be written: told, and the window stays with its "*".
  QFile(f.Path("track.lp")).setPermissions(QFile::ReadOwner | QFile::ReadUser);
  Type(ValueBox(window, 0), "5");
  f.dialogs.save_choices.push_back(SaveChoice::kSave);
  QVERIFY(!window->close());
  QCOMPARE(f.dialogs.messages.size(), size_t(2));
  QCOMPARE(f.dialogs.messages[1].title, QString("Cannot save file"));
  QVERIFY(f.dialogs.messages[1].text.contains(f.Path("track.lp")));
  QVERIFY(window->isVisible());
  // The 5 has been committed by now, so the "*" comes from the undo stack, which a failed write
  // does not mark clean.
  QCOMPARE(Title(window), QString("Sulcor*"));
  QVERIFY(!f.start()->isVisible());
  // Discard then closes.
  f.dialogs.save_choices.push_back(SaveChoice::kDiscard);
  QVERIFY(window->close());
  QVERIFY(f.start()->isVisible());
}

void MainWindowTest::opensFileNamedOnTheCommandLine_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");  // empty: the sample records in the kind of the name
  QTest::addColumn<bool>("opens");
  QTest::newRow("lp") << "line.lp" << QByteArray() << true;
  QTest::newRow("text") << "line.txt" << QByteArray() << true;
  // The form is chosen by the ending without regard to case, so .TXT must open as text too.
  QTest::newRow("text, upper case") << "LINE.TXT" << QByteArray() << true;
  QTest::newRow("missing") << "absent.lp" << QByteArray() << false;
  // Two bytes hold no more than the first header number, so the read fails before the count.
  QTest::newRow("not an LP file") << "bad.lp" << QByteArray("\x01\x02", 2) << false;
}

void MainWindowTest::opensFileNamedOnTheCommandLine() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, opens);
  ProgramFixture f(false);
  const bool text = name.endsWith(".txt", Qt::CaseInsensitive);
  if (!content.isEmpty()) {
    QFile file(f.Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Given content is written as it stands; otherwise a sample file of the right kind is made,
    // except for the row whose file must be missing.
    file.write(content);
  } else if (name != "absent.lp") {
    text ? f.WriteText(name, SampleRecords(3)) : f.WriteLp(name, SampleRecords(3));
  }
  f.program().Start(f.Path(name));
  QVERIFY(f.dialogs.filters.empty());  // no open dialog
  MainWindow* window = f.program().mainWindow();
  QCOMPARE(window != nullptr, opens);
  // The start window is in view exactly when the file could not be opened, so the user can choose
  // another.
  QCOMPARE(f.start()->isVisible(), !opens);
  QCOMPARE(f.ended, 0);
  if (opens) {
    QCOMPARE(window->findChild<QLabel*>("NumberOfRecordsLabel")->text(), QString("3"));
    QCOMPARE(f.program().records().InputKind, text ? kInputTextFile : kInputLpFile);
    QCOMPARE(f.program().records().CurrentFileName, f.Path(name).toStdString());
    QVERIFY(f.dialogs.messages.empty());
  } else {
    QCOMPARE(f.dialogs.messages.size(), size_t(1));
    QCOMPARE(f.dialogs.messages[0].title, QString("Cannot open file"));
    QVERIFY(f.dialogs.messages[0].text.contains(f.Path(name)));
  }
}

}  // namespace sulcor::testing

// Supplies main() with an application object for the widgets. The moc file comes after the class
// because the code generated for its slots needs the full definition.
QTEST_MAIN(sulcor::testing::MainWindowTest)
#include "main_window_test.moc"
