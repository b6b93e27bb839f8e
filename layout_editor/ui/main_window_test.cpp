// trazo's window with real widgets and events: the example track opened, edited in the panel,
// by dragging on the plan and through the walls table, undone, saved and compared; the save
// question; the plan's pixels against the ground; the wall check's findings.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "common/file_io.h"
#include "common/qt/ui_test_support.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"
#include "layout_editor/ui/section_panel.h"
#include "layout_editor/ui/window_test_support.h"
#include "mesh/surface_polygons.h"
#include "track/track_validation.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

using namespace trazo;
using namespace trazo::test;

namespace {

// The sections the list shows selected.
SectionSet ListSelection(QListWidget* list) {
  SectionSet rows;
  for (int r = 0; r < list->count(); ++r) {
    if (list->item(r)->isSelected()) rows.push_back(r);
  }
  return rows;
}

// Each section's wall `index` in a field's word.
std::vector<std::int32_t> WallWords(const TrackLayout& layout, int index, std::int32_t LayoutWall::*field) {
  std::vector<std::int32_t> words;
  for (const LayoutSection& s : layout.sections) {
    words.push_back(std::size_t(index) < s.walls.size() ? s.walls[std::size_t(index)].*field : -1);
  }
  return words;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  using Open = ExampleWindow;

  static QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n');
  }

 private slots:
  void panelAndDragEditsUndoAndSave() {
    Open o;
    const TrackLayout original = o.window.layout();
    o.window.selectSection(0);
    QCOMPARE(o.window.currentSection(), 0);
    QVERIFY(!o.window.isWindowModified());

    // The length typed in the panel.
    QLineEdit* length = o.window.panel()->lengthBox();
    QCOMPARE(length->text(), QString("250"));
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "300");
    QTest::keyClick(length, Qt::Key_Return);
    QVERIFY(Near(LengthMetres(o.window.layout().sections[0]), 300, 0.001));
    QVERIFY(o.window.isWindowModified());
    o.window.undoStack()->undo();
    QVERIFY(o.window.layout() == original);
    QVERIFY(!o.window.isWindowModified());
    QVERIFY(!o.window.action("save")->isEnabled());

    // The end handle dragged 30 m further east: one step on the stack, whatever the moves.
    PlanView* plan = o.window.planView();
    const PlanSection& s0 = plan->plan().sections[0];
    const QPointF from = plan->screenOf(s0.end);
    const QPointF to = plan->screenOf(s0.start + QPointF(280, 0));
    const int steps = o.window.undoStack()->index();
    editor::test::Drag(plan, Qt::LeftButton, from, to);
    QCOMPARE(o.window.undoStack()->index(), steps + 1);
    const double dragged = LengthMetres(o.window.layout().sections[0]);
    QVERIFY2(Near(dragged, 280, 1.0 / plan->pixelsPerMetre()), qPrintable(QString::number(dragged)));
    QCOMPARE(o.window.panel()->lengthBox()->text().toDouble(), dragged);
    o.window.undoStack()->undo();
    QVERIFY(o.window.layout() == original);
    o.window.undoStack()->redo();
    const TrackLayout edited = o.window.layout();

    QVERIFY(o.window.action("save")->isEnabled());

    // Saved as text: the person's text with the one length changed, every other line as it was,
    // and it reads back to the edited layout.
    QTemporaryDir dir;
    const QString saved = dir.filePath("edited.toml");
    o.dialogs.file_names = {saved};
    QVERIFY(o.window.saveAs());
    QVERIFY(!o.window.isWindowModified());
    QVERIFY(!o.window.action("save")->isEnabled());
    QCOMPARE(o.window.filePath(), saved);
    const QStringList before = FileLines(kExample), after = FileLines(saved);
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (int i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) changed << after[i];
    }
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed[0].startsWith("length = 28"), qPrintable(changed[0]));
    std::string err;
    tracktext::TrackText back;
    QVERIFY2(tracktext::ReadTrackTextFile(saved.toStdString(), &back, &err), err.c_str());
    QVERIFY(back.layout == edited);

    // And as a .GTK, which opens again to the same words.
    const QString gtk = dir.filePath("edited.GTK");
    o.dialogs.file_names = {gtk};
    QVERIFY(o.window.saveAs());
    QVERIFY(o.window.openFile(gtk));
    QVERIFY(o.window.layout() == edited);
    QVERIFY(o.dialogs.messages.empty());
  }

  void saveQuestionBeforeWorkIsLost() {
    Open o;
    o.window.action("insertStraightAfter")->trigger();
    QCOMPARE(o.window.layout().sections.size(), std::size_t(10));
    QVERIFY(o.window.isWindowModified());

    o.dialogs.save_answers = {editor::SaveAnswer::cancel};
    QVERIFY(!o.window.close());
    QVERIFY(o.window.isVisible());
    QCOMPARE(o.dialogs.questions.size(), std::size_t(1));

    // Opening another file asks too; Cancel keeps the track.
    o.dialogs.save_answers = {editor::SaveAnswer::cancel};
    o.window.action("open")->trigger();
    QCOMPARE(o.window.layout().sections.size(), std::size_t(10));
    QCOMPARE(o.dialogs.questions.size(), std::size_t(2));

    o.dialogs.save_answers = {editor::SaveAnswer::discard};
    QVERIFY(o.window.close());
    QCOMPARE(o.dialogs.questions.size(), std::size_t(3));
    QVERIFY(o.dialogs.messages.empty());
  }

  void failingSaveKeepsTheWindowOpen() {
    Open o;
    QTemporaryDir dir;
    o.dialogs.file_names = {dir.filePath("track.toml")};
    QVERIFY(o.window.saveAs());
    o.window.action("splitAtMiddle")->trigger();
    QVERIFY(o.window.isWindowModified());
    QVERIFY(dir.remove());  // the folder is gone: the save fails
    o.dialogs.save_answers = {editor::SaveAnswer::save};
    QVERIFY(!o.window.close());
    QVERIFY(o.window.isVisible());
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.dialogs.messages[0].icon, editor::PromptIcon::critical);
    QVERIFY(o.dialogs.messages[0].text.contains("track.toml"));
    o.dialogs.save_answers = {editor::SaveAnswer::discard};
    QVERIFY(o.window.close());
  }

  // The pixels show each band's surface colour where the plan's geometry puts it, and the
  // background off the track.
  void planPixelsShowTheRoad() {
    Open o;
    PlanView* plan = o.window.planView();
    o.window.selectSection(4);  // away from the points below, whose colours the selection would tint
    const kurvex::TrackDescription td = tracktext::DescriptionOf(o.window.layout());
    const auto colour = [&](int section, int wall) {
      const kurvex::Section& s = td.sections[std::size_t(section)];
      return QColor::fromRgba(QRgb(kurvex::SurfaceColour(td.walls[std::size_t(s.WallIdx + wall)])));
    };
    const auto ground = [&](int section, double t, double lat) {
      const kurvex::XY p = kurvex::SectionPoint(td.sections[std::size_t(section)], t, lat);
      return QPointF(p.x, p.y);
    };
    struct Case {
      int section;
      double t, lat;
      int wall;  // the band's right-hand wall
    };
    // Road (wall 3, -8..8) and grass (walls 1 and 5, 3 m wide) in straights and a corner.
    for (const Case c : {Case{0, 0.3, 0, 3}, Case{2, 0.5, -10.5, 1}, Case{1, 0.5, 3, 3}, Case{5, 0.7, 10.5, 5}}) {
      const QColor seen = PixelAt(plan, ground(c.section, c.t, c.lat));
      QVERIFY2(SameColour(seen, colour(c.section, c.wall)),
               qPrintable(QString("section %1 lat %2: %3").arg(c.section).arg(c.lat).arg(seen.name())));
    }
    QVERIFY(!SameColour(colour(0, 3), colour(0, 1)));  // the cases tell bands apart
    const QColor inside = PixelAt(plan, plan->plan().bounds.center());
    QVERIFY2(SameColour(inside, QColor(0xF4, 0xF4, 0xEC)), qPrintable(inside.name()));

    // A click on a band selects its section.
    QTest::mouseClick(plan, Qt::LeftButton, {}, plan->screenOf(ground(2, 0.5, 0)).toPoint());
    QCOMPARE(o.window.currentSection(), 2);
  }

  // A wall edit in the table applies to the selected run; the check's findings name the
  // sections, and a click on one selects it.
  void wallEditsOverTheRunAndFindings() {
    Open o;
    const TrackLayout original = o.window.layout();
    o.window.selectSection(2);
    QListWidget* list = o.window.sectionList();
    list->item(3)->setSelected(true);
    QCOMPARE(o.window.selection().sections(), (SectionSet{2, 3}));
    QTableWidget* walls = o.window.panel()->wallsTable();
    walls->item(0, kHeight)->setText("0");
    for (int s : {2, 3}) QCOMPARE(o.window.layout().sections[std::size_t(s)].walls[0].Height, 0);
    QCOMPARE(o.window.layout().sections[4].walls[0].Height, original.sections[4].walls[0].Height);

    QListWidget* findings = o.window.findingsList();
    QCOMPARE(findings->count(), 2);
    QVERIFY(findings->item(1)->text().startsWith("error: section 3, wall"));
    o.window.selectSection(0);
    findings->itemClicked(findings->item(1));
    QCOMPARE(o.window.currentSection(), 3);

    // Text that is no number is refused, and the cell shows the value again.
    walls->item(0, kFrom)->setText("left");
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(walls->item(0, kFrom)->text(), QString("-14.000"));

    o.window.undoStack()->undo();
    QVERIFY(o.window.layout() == original);
    QCOMPARE(findings->item(0)->text(), QString("No findings"));
  }

  // Sections 2-4 selected, only wall 1's From typed: each section keeps its own other values
  // (section 3 its own Height, section 4, with a wall less, its own wall 1); a section without
  // the wall refuses the edit by name.
  void wallFieldEditChangesOnlyThatField() {
    Open o;
    QTableWidget* walls = o.window.panel()->wallsTable();
    o.window.selectSection(3);
    TypeInto(walls, 1, kHeight, "2");
    o.window.selectSection(4);
    walls->setCurrentCell(0, 0);
    QTest::mouseClick(o.window.panel()->wallsPart()->findChild<QPushButton*>("removeWall"), Qt::LeftButton);
    const TrackLayout before = o.window.layout();
    QCOMPARE(before.sections[4].walls.size(), std::size_t(7));

    ClickRow(o.window.sectionList(), 4);
    ClickRow(o.window.sectionList(), 2, Qt::ShiftModifier);  // section 2's walls shown
    QCOMPARE(o.window.selection().sections(), (SectionSet{2, 3, 4}));
    QCOMPARE(o.window.currentSection(), 2);
    TypeInto(walls, 1, kFrom, "-11");
    const TrackLayout after = o.window.layout();
    for (std::size_t s = 0; s < after.sections.size(); ++s) {
      std::vector<LayoutWall> expected = before.sections[s].walls;
      if (s >= 2 && s <= 4) expected[1].From = tracktext::WordOf(-11, tracktext::Unit::kMetres);
      QVERIFY2(after.sections[s].walls == expected, qPrintable(QString("section %1").arg(s)));
    }
    QCOMPARE(o.window.undoStack()->undoText(), QString("Change From of the 2nd wall in sections 2-4"));

    TypeInto(walls, 7, kSubtype, "5");  // section 4 has 7 walls
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.dialogs.messages[0].text, QString("section 4 has no 8th wall (it has 7)"));
    QVERIFY(o.window.layout() == after);
    QCOMPARE(walls->item(7, kSubtype)->text(), QString("0"));
  }

  // Ctrl-clicks on 2 and 7 select 2 and 7 in the list, the plan and the panel alike, and an edit
  // changes those two only; in the plan Shift extends the run, Ctrl toggles, a Shift-drag adds
  // the sections in its box. The selection is an outline that leaves the bands' colours be.
  void oneSelectionInListPlanAndPanel() {
    Open o;
    QListWidget* list = o.window.sectionList();
    ClickRow(list, 2);
    ClickRow(list, 7, Qt::ControlModifier);
    QCOMPARE(ListSelection(list), (SectionSet{2, 7}));
    QCOMPARE(o.window.selection().sections(), (SectionSet{2, 7}));
    QCOMPARE(o.window.planView()->selection().sections, (std::vector<int>{2, 7}));
    QCOMPARE(o.window.panel()->appliesTo()->text(), QString("Applies to sections 2, 7"));
    const TrackLayout before = o.window.layout();
    TypeInto(o.window.panel()->wallsTable(), 0, kHeight, "3");
    const std::vector<std::int32_t> heights = WallWords(o.window.layout(), 0, &LayoutWall::Height);
    for (int s = 0; s < int(heights.size()); ++s) {
      const std::int32_t expected = s == 2 || s == 7 ? tracktext::WordOf(3, tracktext::Unit::kMetres)
                                                     : before.sections[std::size_t(s)].walls[0].Height;
      QCOMPARE(heights[std::size_t(s)], expected);
    }

    // The selected sections' bands keep their colours; their outline is drawn over their edges.
    PlanView* plan = o.window.planView();
    const kurvex::TrackDescription td = tracktext::DescriptionOf(o.window.layout());
    const QColor road = QColor::fromRgba(QRgb(kurvex::SurfaceColour(td.walls[std::size_t(td.sections[2].WallIdx + 3)])));
    QVERIFY(SameColour(PixelAt(plan, Ground(td, 2, 0.3, 0)), road));  // away from its number
    const QColor edge = PixelAt(plan, Ground(td, 2, 0.5, -14));
    QVERIFY2(edge.blue() > 200 && edge.red() < 80, qPrintable(edge.name()));
    const QColor unselected = PixelAt(plan, Ground(td, 5, 0.5, -14));
    QVERIFY2(unselected.blue() < 200, qPrintable(unselected.name()));

    const auto click = [&](int section, Qt::KeyboardModifiers keys) {
      QTest::mouseClick(plan, Qt::LeftButton, keys, plan->screenOf(Ground(td, section, 0.5, 0)).toPoint());
    };
    click(4, Qt::NoModifier);
    QCOMPARE(o.window.selection().sections(), (SectionSet{4}));
    click(6, Qt::ShiftModifier);
    QCOMPARE(o.window.selection().sections(), (SectionSet{4, 5, 6}));
    click(5, Qt::ControlModifier);
    QCOMPARE(o.window.selection().sections(), (SectionSet{4, 6}));
    QCOMPARE(ListSelection(list), (SectionSet{4, 6}));
    // A box around the start of section 0 meets sections 8 and 0.
    const QPointF start = plan->screenOf(Ground(td, 0, 0, 0));
    editor::test::Drag(plan, Qt::LeftButton, start - QPointF(10, 10), start + QPointF(10, 10), Qt::ShiftModifier);
    QCOMPARE(o.window.selection().sections(), (SectionSet{0, 4, 6, 8}));
    QCOMPARE(o.window.panel()->appliesTo()->text(), QString("Applies to sections 0, 4, 6, 8"));
    QCOMPARE(ListSelection(list), (SectionSet{0, 4, 6, 8}));
  }

  // Without a track nothing can be edited or saved; File > New gives a closed oval that saves
  // and reads back; a failed open keeps what was open.
  void newTrackAndFailedOpens() {
    ScriptedDialogs dialogs;
    MainWindow window(&dialogs);
    ShowActive(&window, {1000, 700});
    QVERIFY(!window.openFile("absent.toml"));
    QCOMPARE(dialogs.messages.size(), std::size_t(1));
    QVERIFY(!window.hasTrack());
    for (const char* name : {"insertStraightAfter", "deleteSection", "save", "saveAs", "splitAtMiddle", "closeLoop"}) {
      QVERIFY2(!window.action(name)->isEnabled(), name);
    }
    QTest::keyClick(window.sectionList(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(window.sectionList(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(dialogs.messages.size(), std::size_t(1));
    QVERIFY(window.layout().sections.empty());
    QVERIFY(!window.gapLabel()->text().contains("closed"));

    window.action("new")->trigger();
    QVERIFY(window.hasTrack());
    QCOMPARE(window.layout().sections.size(), std::size_t(6));
    QVERIFY(window.action("insertStraightAfter")->isEnabled());
    QVERIFY(window.gapLabel()->text().endsWith("(closed)"));
    QCOMPARE(window.findingsList()->item(0)->text(), QString("No findings"));
    QCOMPARE(window.windowTitle(), QString("untitled[*] - trazo"));
    QTemporaryDir dir;
    const QString saved = dir.filePath("new.toml");
    dialogs.file_names = {saved};
    QVERIFY(window.save());
    tracktext::TrackText back;
    std::string err;
    QVERIFY2(tracktext::ReadTrackTextFile(saved.toStdString(), &back, &err), err.c_str());
    QVERIFY(back.layout == window.layout());

    const TrackLayout kept = window.layout();
    QVERIFY(!window.openFile(dir.filePath("absent.toml")));
    QVERIFY(window.layout() == kept);
    QCOMPARE(window.filePath(), saved);
    QVERIFY(window.hasTrack());
  }

  // A hand-written text keeps its bytes: Save is off while nothing changed, and an edit saved and
  // then undone and saved again gives the very file that was opened.
  void savingKeepsTheTextAsWritten() {
    CopiedExampleWindow o;
    const QString& copy = o.path;
    QVERIFY(!o.window.action("save")->isEnabled());
    o.window.selectSection(0);
    Type(o.window.panel()->lengthBox(), "123.4");
    QVERIFY(o.window.action("save")->isEnabled());
    QTest::keyClick(&o.window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(FileLines(copy) != FileLines(kExample));
    QVERIFY(!o.window.action("save")->isEnabled());
    QTest::keyClick(&o.window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&o.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(FileLines(copy), FileLines(kExample));
    QVERIFY(o.dialogs.messages.empty());
  }

  // A refused length: one message, and the field shows the section's value again.
  void refusedLengthsAreRefusedOnce() {
    Open o;
    QLineEdit* length = o.window.panel()->lengthBox();
    const TrackLayout before = o.window.layout();
    Type(length, "99999999");
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.dialogs.messages[0].text, QString("a straight's length is out of range (at most 109 km)"));
    QCOMPARE(length->text(), QString("250"));
    o.window.sectionList()->setFocus();  // leaving the field commits nothing more
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    Type(length, "-5");
    QCOMPARE(o.dialogs.messages.size(), std::size_t(2));
    QCOMPARE(o.dialogs.messages[1].text, QString("a straight's length must be more than 0 m"));
    QCOMPARE(length->text(), QString("250"));
    Type(length, "abc");
    QCOMPARE(o.dialogs.messages.size(), std::size_t(3));
    QCOMPARE(o.dialogs.messages[2].text, QString("'abc' is not a number for the length."));
    QVERIFY(o.window.layout() == before);
    QCOMPARE(o.window.undoStack()->count(), 0);
  }

  // Splitting the clean example leaves it clean, and typed wall positions are saved as typed.
  // The description alone: its side files rightly go stale when a section is added.
  void splitsAndTypedWallsStayClean() {
    CopiedExampleWindow o;
    for (int section : {1, 4}) {
      o.window.selectSection(section);
      o.window.action("splitAtMiddle")->trigger();
      QCOMPARE(o.window.findingsList()->item(0)->text(), QString("No findings"));
    }
    o.window.selectSection(0);
    QTableWidget* walls = o.window.panel()->wallsTable();
    TypeInto(walls, 0, kFrom, "-13");
    TypeInto(walls, 3, kTo, "0.3");
    QCOMPARE(walls->item(0, kFrom)->text(), QString("-13.000"));
    QTemporaryDir dir;
    const QString saved = dir.filePath("typed.toml");
    o.dialogs.file_names = {saved};
    QVERIFY(o.window.saveAs());
    std::vector<std::uint8_t> bytes;
    std::string err;
    QVERIFY(common::ReadWholeFile(saved.toStdString(), &bytes, &err));
    const QString text = QString::fromStdString(std::string(bytes.begin(), bytes.end()));
    QVERIFY(text.contains("{ from = -13.0, to = -14.0, surface = 2050"));
    QVERIFY(text.contains("{ from = -8.0, to = 0.3, surface = 1 }"));
  }

  // Undo right after Enter, and with a value still pending; Ctrl+Y redoes; Delete deletes the
  // selection; undo steps are named; status messages go with the next edit; the gap stays whole.
  void keysUndoAndStatus() {
    Open o;
    QVERIFY(o.window.statusBar()->currentMessage().startsWith("Opened "));
    QLineEdit* length = o.window.panel()->lengthBox();
    QVERIFY(!o.window.action("undo")->isEnabled());
    Type(length, "310", false);
    QVERIFY(o.window.action("undo")->isEnabled());
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);  // commits, then undoes
    QCOMPARE(length->text(), QString("250"));
    QCOMPARE(o.window.undoStack()->count(), 1);
    QCOMPARE(o.window.undoStack()->index(), 0);

    Type(length, "300");
    QVERIFY(Near(LengthMetres(o.window.layout().sections[0]), 300, 1e-3));
    QCOMPARE(o.window.undoStack()->undoText(), QString("Lengthen section 0"));
    QCOMPARE(o.window.action("undo")->text(), QString("&Undo Lengthen section 0"));
    QVERIFY(o.window.statusBar()->currentMessage().isEmpty());
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(length->text(), QString("250"));
    QTest::keyClick(length, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(length->text(), QString("300"));

    QListWidget* list = o.window.sectionList();
    ClickRow(list, 2);
    ClickRow(list, 7, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(o.window.layout().sections.size(), std::size_t(7));
    QCOMPARE(o.window.undoStack()->undoText(), QString("Delete sections 2, 7"));
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(o.window.layout().sections.size(), std::size_t(9));
    QCOMPARE(o.window.selection().sections(), (SectionSet{2, 7}));

    // Delete in the walls table is the wall's, not the sections'.
    QTableWidget* walls = o.window.panel()->wallsTable();
    walls->setFocus();
    walls->setCurrentCell(1, 0);
    QTest::keyClick(walls, Qt::Key_Delete);
    QCOMPARE(o.window.layout().sections.size(), std::size_t(9));
    QCOMPARE(o.window.layout().sections[2].walls.size(), std::size_t(7));
    QCOMPARE(o.window.undoStack()->undoText(), QString("Remove the 2nd wall from sections 2, 7"));

    // A long message leaves the gap whole, at the right of the status bar.
    QTemporaryDir dir(QDir::tempPath() + "/" + QString(120, 'd'));
    o.dialogs.file_names = {dir.filePath(QString(80, 'n') + ".toml")};
    QVERIFY(o.window.saveAs());
    QVERIFY(o.window.statusBar()->currentMessage().size() > 200);
    o.window.resize(800, 600);
    QTest::qWait(50);
    QLabel* gap = o.window.gapLabel();
    QVERIFY(gap->isVisible());
    QVERIFY(gap->width() >= gap->sizeHint().width());
    QVERIFY(o.window.statusBar()->rect().contains(gap->geometry()));
  }

  void sectionActionsAndClosingTheLoop() {
    Open o;
    const TrackLayout original = o.window.layout();
    o.window.selectSection(0);
    o.dialogs.numbers = {100};
    o.window.action("splitAt")->trigger();
    QCOMPARE(o.window.layout().sections.size(), original.sections.size() + 1);
    QVERIFY(Near(LengthMetres(o.window.layout().sections[0]), 100, 0.001));
    o.window.undoStack()->undo();

    // Length 260 opens a 10 m gap; closing with sections 0 and 7 (a perpendicular straight) shuts it.
    o.window.panel()->lengthBox()->setText("260");
    emit o.window.panel()->lengthBox()->editingFinished();
    QVERIFY(o.window.gapLabel()->text().startsWith("Closing gap: 10.000 m"));
    o.dialogs.choices = {7};
    o.window.action("closeLoop")->trigger();
    QVERIFY2(o.dialogs.messages.empty(), qPrintable(o.dialogs.messages.empty() ? "" : o.dialogs.messages[0].text));
    QVERIFY(kurvex::IsClosed(kurvex::ClosingGap(tracktext::DescriptionOf(o.window.layout()))));
    QVERIFY(o.window.gapLabel()->text().endsWith("(closed)"));

    // A refused edit says why and changes nothing.
    const int steps = o.window.undoStack()->index();
    o.dialogs.choices = {5};  // two parallel straights cannot close it
    o.window.selectSection(0);
    o.window.panel()->lengthBox()->setText("270");
    emit o.window.panel()->lengthBox()->editingFinished();
    o.window.action("closeLoop")->trigger();
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.window.undoStack()->index(), steps + 1);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
