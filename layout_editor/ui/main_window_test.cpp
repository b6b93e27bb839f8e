// trazo's window with real widgets and events: the example track opened, edited in the panel,
// by dragging on the plan and through the walls table, undone, saved and compared; the save
// question; the plan's pixels against the ground; the wall check's findings.

#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <deque>
#include <optional>

#include "common/file_io.h"
#include "common/qt/ui_test_support.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"
#include "layout_editor/ui/section_panel.h"
#include "mesh/surface_polygons.h"
#include "track/track_validation.h"
#include "track_text/track_text.h"

using namespace trazo;

namespace {

// Answers the boxes from queues; a question asked with none left is cancelled.
class ScriptedDialogs : public Dialogs, public editor::test::RecordingPrompts {
 public:
  QString openFileName(QWidget*, const QString&) override { return next(file_names); }
  QString saveFileName(QWidget*, const QString&, const QString&) override { return next(file_names); }
  std::optional<double> askNumber(QWidget*, const QString&, const QString&, double, double, double) override {
    return numbers.empty() ? std::nullopt : std::optional<double>(next(numbers));
  }
  std::optional<int> askChoice(QWidget*, const QString&, const QString&, const QStringList&, int) override {
    return choices.empty() ? std::nullopt : std::optional<int>(next(choices));
  }
  std::deque<QString> file_names;
  std::deque<double> numbers;
  std::deque<int> choices;

 private:
  template <typename T>
  static T next(std::deque<T>& queue) {
    if (queue.empty()) return T();
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

const QString kExample = EXAMPLES_DIR "/example.toml";

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The colour the plan gives a point, from the widget's picture.
QColor PixelAt(PlanView* plan, QPointF ground) {
  const QImage picture = plan->grab().toImage();
  const QPointF at = plan->screenOf(ground) * picture.devicePixelRatio();
  return picture.pixelColor(at.toPoint());
}

bool SameColour(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A shown window with the example open; section 0 is the 250 m start straight heading east.
  struct Open {
    ScriptedDialogs dialogs;
    MainWindow window{&dialogs};
    Open() {
      window.resize(1200, 800);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(window.openFile(kExample));
    }
  };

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

    // Saved as text: the file holds exactly the text of the edited layout, and reads back to it.
    QTemporaryDir dir;
    const QString saved = dir.filePath("edited.toml");
    o.dialogs.file_names = {saved};
    QVERIFY(o.window.saveAs());
    QVERIFY(!o.window.isWindowModified());
    QCOMPARE(o.window.filePath(), saved);
    std::vector<std::uint8_t> bytes;
    std::string err;
    QVERIFY(common::ReadWholeFile(saved.toStdString(), &bytes, &err));
    QCOMPARE(std::string(bytes.begin(), bytes.end()), tracktext::WriteTrackText(edited));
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
    walls->item(0, int(WallField::kHeight))->setText("0");
    for (int s : {2, 3}) QCOMPARE(o.window.layout().sections[std::size_t(s)].walls[0].Height, 0);
    QCOMPARE(o.window.layout().sections[4].walls[0].Height, original.sections[4].walls[0].Height);

    QListWidget* findings = o.window.findingsList();
    QCOMPARE(findings->count(), 2);
    QVERIFY(findings->item(1)->text().startsWith("error: section 3, wall"));
    o.window.selectSection(0);
    findings->itemClicked(findings->item(1));
    QCOMPARE(o.window.currentSection(), 3);

    // Text that is no number is refused, and the cell shows the value again.
    walls->item(0, int(WallField::kFrom))->setText("left");
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(walls->item(0, int(WallField::kFrom))->text(), QString("-14.0"));

    o.window.undoStack()->undo();
    QVERIFY(o.window.layout() == original);
    QCOMPARE(findings->item(0)->text(), QString("No findings"));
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
