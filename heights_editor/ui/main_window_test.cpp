// The main window on a small track: start-up, typed and mouse edits, lists, zoom and scroll,
// the coefficient tools through their dialog, the drawn views, and the error paths.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QWindow>
#include <cmath>
#include <memory>

#include "canvas.h"
#include "main_window.h"
#include "model/cell_edits.h"
#include "model/coefficient_tools.h"
#include "model/height_math.h"
#include "scroll_bar.h"
#include "tools_dialog.h"
#include "ui_test_support.h"

using namespace elevo;
using namespace elevo::test;

namespace {

// These tests drive a real main window through its widgets, mouse events and menu actions, and
// check the outcome in the track's coefficients, the texts of the controls and the pixels of the
// drawn views. A test prepares files in a temporary program folder, calls open(), acts on the
// window it returns, and reads what was reported from a recorder that takes the place of the
// message boxes. Files must be written before open(), because start-up reads them. Many expected
// values come from the model's own functions, so those tests show that window and model agree
// rather than that the model's arithmetic is right.
const QColor kSelectLine(255, 0, 255);
// Pixels are compared with these by exact equality, so each must be the very colour the views draw
// with; a blended pixel at the edge of a line is not counted.
const QColor kSectionLine(128, 128, 128);
const QColor kSelected(0, 0, 255);
const QColor kOthers(0, 160, 0);
const QColor kPoints(255, 0, 0);

// Rows of an image column (x in pixels) that have the colour.
std::vector<int> RowsWith(const QImage& image, int x, const QColor& colour) {
  // The rows come back in ascending order, from the top of the image down, and the result is empty
  // when the column has no such pixel.
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    if (image.pixelColor(x, y) == colour) rows.push_back(y);
  }
  return rows;
}

// The coefficients and height range of a track, exactly.
struct Heights {
  std::vector<Coefficients> cells;
  // The range is kept with the cells because an edit can widen it, and an undo has to bring it
  // back as well.
  double height_max, height_min;
  // The doubles are compared without a tolerance, so an undo passes only if it gives back the
  // stored values and not nearly equal ones.
  bool operator==(const Heights&) const = default;
};
// Goes through the same snapshot type as the model, which leaves the straight mark to be checked
// separately by the undo test.
Heights HeightsOf(const Track& track) {
  const CoefficientSnapshot s = TakeSnapshot(track);
  return {s.cells, s.height_max, s.height_min};
}

int CountColour(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    // The comparison yields 0 or 1, which is added directly. Tests compare the count with a low
    // threshold, since the exact number depends on line widths and view size.
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  }
  return n;
}

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it; a slot
// whose name ends in _data supplies the rows for the test of that name, which then runs once for
// each row.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, so the window goes before the prompts it points to and
  // the folder it works in. Keep window_ last.
  std::unique_ptr<ProgramFolder> folder_;
  std::unique_ptr<RecordingPrompts> prompts_;
  std::unique_ptr<MainWindow> window_;

  // A window started on the standard track.
  // settings and track as named on the command line, empty when not named.
  MainWindow* open(const QString& settings = QString(), const QString& track = QString()) {
    // The new window is built before the assignment destroys the previous one. The pointer
    // returned below stays owned by window_, so it dangles after the next open() or a reset.
    window_ = std::make_unique<MainWindow>(folder_->path(), prompts_.get());
    // Both paths have to be set before start(), which reads them. Left empty, the window uses
    // elevo.ini in the folder and the track which that file names.
    if (!settings.isEmpty()) window_->setSettingsFile(settings);
    if (!track.isEmpty()) window_->setTrackFile(track);
    // A fixed size, because the tests use fixed pixel positions such as {300, 200} and pixel
    // counts that depend on the size of the views.
    window_->resize(1200, 800);
    window_->show();
    window_->start();
    return window_.get();
  }
  int pixels(double twips) const { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
  // Profile view x and y (pixels) of a distance and a height, by the view's mapping.
  QPointF profilePoint(MainWindow* w, double d, double h) const {
    // Mirrors the view's own mapping, so a change of the margins there has to be repeated here.
    // The visible length spans the view's width less 75 twips, starting 15 twips from the left.
    // With a width of 9075 twips, 300 m visible and hoff 0, a distance of 100 m gives 15 + 9000 *
    // 100 / 300 = 3015 twips.
    const double vw = w->profileView()->widthTwips();
    const double vh = w->profileView()->heightTwips();
    const double x = 15 + (vw - 75) * (d - w->hoff()) / w->visibleLength();
    // The VS bar holds the lowest visible height in tenths of a metre. That height falls 45 twips
    // above the bottom edge, and the height visibleHeight() above it falls on y = 0; the
    // subtraction from 1 is there because y grows downwards.
    const double y = (vh - 45) * (1 - (h - w->bar("VS")->value() / 10.0) / w->visibleHeight());
    return {x / kTwipsPerPixel, y / kTwipsPerPixel};
  }
  void zoomInFully(MainWindow* w) { w->bar("HZ")->setValue(w->bar("HZ")->max()); }

 private slots:
  void init() {
    // Every test, and every data row, gets its own folder and an empty recorder, so saved files
    // and message counts cannot carry over.
    folder_ = std::make_unique<ProgramFolder>();
    folder_->writeSettings();
    folder_->writeTrack();
    folder_->writePoints();
    prompts_ = std::make_unique<RecordingPrompts>();
  }
  // The window holds a plain pointer to the prompts, so it has to go before the next init()
  // replaces them.
  void cleanup() { window_.reset(); }

  void startUpFillsListsAndPanel() {
    MainWindow* w = open();
    QVERIFY(prompts_->messages.empty());
    QVERIFY(w->hasTrack());
    // The title is read from the window handle because that holds the text as displayed, with Qt's
    // [*] placeholder for unsaved changes already resolved.
    QCOMPARE(w->windowHandle()->title(), QString("Track height coefficient editor"));
    QCOMPARE(w->sectionList()->count(), 6);
    QCOMPARE(w->sectionList()->item(0)->text(), QString("(S) 0 - 0 meters"));
    QCOMPARE(w->sectionList()->item(1)->text(), QString("(L) 1 - 100 meters"));
    QCOMPARE(w->sectionList()->item(3)->text().left(7), QString("(R) 3 -"));
    QCOMPARE(w->traceList()->count(), 5);
    // Row r of this list is trace r + 1, whereas rows of the section list equal the section
    // number. Traces run from right to left, so trace 1 is the rightmost.
    QCOMPARE(w->traceList()->item(0)->text(), QString("Trace 1 - (R) 6 meters"));
    QCOMPARE(w->traceList()->item(2)->text(), QString("Trace 3 - (L)  0 meters"));
    QCOMPARE(w->traceList()->item(4)->text(), QString("Trace 5 - (L)  6 meters"));
    QCOMPARE(w->sectionList()->currentRow(), 0);
    // The middle trace is selected at start-up: row 5 / 2 = 2, which is trace 3. Many tests below
    // rely on this when they read cell(s, 3).
    QCOMPARE(w->traceList()->currentRow(), 2);
    const InfoFigures f = InfoPanel(w->track(), 0, 3);
    QCOMPARE(w->field("tx_height")->text().toStdString(), f.height);
    QCOMPARE(w->field("tx_end")->text().toStdString(), f.end_height);
    QCOMPARE(w->field("tx_cleft")->text().toStdString(), f.camber_left);
    QCOMPARE(w->infoLabel()->text(), QString("Data of tracksector between 0m and 100m"));
    // The panel's captions; a pair of figures shares one, its first figure on the left.
    QStringList captions;
    for (const QLabel* label : w->findChildren<QLabel*>()) captions << label->text();
    for (const char* caption : {"Height (m):", "Steepness:", "Gradient at start/end:", "Height at start/end:",
                                "Camber to left/right:", "Max steepness grad:"}) {
      QVERIFY2(captions.contains(caption), caption);
    }
    for (const auto& [first, second] : {std::pair{"tx_sgrad", "tx_egrad"}, std::pair{"tx_start", "tx_end"},
                                        std::pair{"tx_cleft", "tx_cright"}}) {
      // The two fields of a pair must stand on one line without overlapping, the start or left
      // figure first, or the shared caption would name them in the wrong order.
      QCOMPARE(w->field(first)->y(), w->field(second)->y());
      QVERIFY(w->field(first)->geometry().right() < w->field(second)->x());
    }
    QVERIFY(w->action("save")->isEnabled());
    QCOMPARE(w->action("save")->shortcut(), QKeySequence("Ctrl+S"));
  }

  void modifyChangesCellAndPanel() {
    MainWindow* w = open();
    w->sectionList()->setCurrentRow(2);
    w->field("tx_height")->setText("2.5");
    w->field("tx_steep")->setText("0.02");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    const ElevationCell& cell = w->track().cell(2, 3);
    // Heights are stored as whole multiples of kUnit, rounded by adding 0.5 and truncating. 2.5 m
    // is about 49212.6 units, so 49213 is stored, which is why the panel reads 2.5000204 and not
    // 2.5.
    QCOMPARE(cell.Alt, static_cast<std::int32_t>(2.5 / kUnit + 0.5));
    // delta3 holds the steepness at the section's start multiplied by the length of the trace in
    // that section, so the same steepness gives different values in sections of different length.
    QCOMPARE(cell.delta3, static_cast<std::int32_t>(0.02 * cell.trace_length + 0.5));
    QCOMPARE(w->field("tx_height")->text(), QString(" 2.5000204"));  // 49213 length units
    QCOMPARE(w->field("tx_start")->text(), QString("2.5 m"));
    // The previous section now ends at the new start.
    const ElevationCell& before = w->track().cell(1, 3);
    // The four coefficients of a cell add up to the height at its end. Being integers, they must
    // meet the next cell's Alt exactly, without a tolerance.
    QCOMPARE(before.Alt + before.delta3 + before.delta2 + before.delta1, cell.Alt);
  }

  void editSwitchesChooseWhatADragChanges() {
    MainWindow* w = open();
    Canvas* view = w->profileView();
    // A copy and not a reference, since the drags below change the cell itself.
    const ElevationCell start = w->track().cell(0, 3);
    const QString steep_text = w->field("tx_steep")->text();
    QLabel* s_switch = w->editSwitch('S');
    // Both switches start on, so this first click turns S off and its letter red; green means on.
    QTest::mouseClick(s_switch, Qt::LeftButton);
    QCOMPARE(s_switch->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // S off: a diagonal drag changes the height only; the steepness field returns to its value.
    Drag(view, Qt::LeftButton, {300, 200}, {400, 150});
    // The pointer went from y = 200 to y = 150, and a move up the screen raises the height.
    QVERIFY(w->track().cell(0, 3).Alt > start.Alt);
    QCOMPARE(w->track().cell(0, 3).delta3, start.delta3);
    QCOMPARE(w->field("tx_steep")->text(), steep_text);
    // S on, H off: the same drag changes the steepness only.
    QTest::mouseClick(s_switch, Qt::LeftButton);
    QCOMPARE(s_switch->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QTest::mouseClick(w->editSwitch('H'), Qt::LeftButton);
    // Read again here because the first drag has already changed the height. delta3 needs no
    // second reading, as that drag left it alone.
    const std::int32_t alt = w->track().cell(0, 3).Alt;
    Drag(view, Qt::LeftButton, {300, 200}, {400, 150});
    QCOMPARE(w->track().cell(0, 3).Alt, alt);
    QVERIFY(w->track().cell(0, 3).delta3 > start.delta3);
  }

  void rightClickSelectsSection() {
    MainWindow* w = open();
    Canvas* view = w->profileView();
    // The whole lap is in view: the middle of section 2 and a click beyond the lap's end.
    const Track& t = w->track();
    // Halfway between two neighbouring section starts, so rounding to whole pixels cannot move the
    // click into another section.
    const double middle = (t.cell(2, 3).trace_start + t.cell(3, 3).trace_start) / 2;
    Press(view, Qt::RightButton, {profilePoint(w, middle, 0).x(), 50});
    Release(view, Qt::RightButton, {0, 0});
    QCOMPARE(w->sectionList()->currentRow(), 2);
    // The mapping ends 60 twips, or 4 pixels, before the right edge. A click 2 pixels from the
    // edge therefore lies past the end of the lap, and that selects section 0.
    Press(view, Qt::RightButton, {view->width() - 2.0, 50});
    Release(view, Qt::RightButton, {0, 0});
    QCOMPARE(w->sectionList()->currentRow(), 0);
    // In the camber view a click on a trace's line selects it.
    Canvas* camber = w->camberView();
    const QImage image = camber->image();
    int x_of_trace1 = -1;
    // The scan runs from right to left and stops at the first hit. Trace 1 is the rightmost, and
    // its line has the section colour because trace 3 is the selected one.
    for (int x = image.width() - 1; x >= 0 && x_of_trace1 < 0; --x) {
      if (image.pixelColor(x, 1) == kSectionLine) x_of_trace1 = x;
    }
    QVERIFY(x_of_trace1 > 0);
    Press(camber, Qt::RightButton, {double(x_of_trace1), 10});
    QCOMPARE(w->traceList()->currentRow(), 0);
    // Beyond the outermost traces (the walls lie there): the outermost trace on that side.
    Press(camber, Qt::RightButton, {0, 10});
    // The left edge gives row 4, which is trace 5, and the right edge below gives row 0, which is
    // trace 1.
    QCOMPARE(w->traceList()->currentRow(), 4);
    Press(camber, Qt::RightButton, {camber->width() - 1.0, 10});
    QCOMPARE(w->traceList()->currentRow(), 0);
  }

  void middleDragKeepsBarsAtTheirLimits() {
    MainWindow* w = open();
    zoomInFully(w);
    ScrollBar* hs = w->bar("HS");
    ScrollBar* vs = w->bar("VS");
    // Guards the test itself: if the bar had no room to move, its value would equal both limits
    // and the checks below would prove nothing.
    QVERIFY(hs->max() > 1);
    Canvas* view = w->profileView();
    // A travel of 50000 pixels is far beyond what the bars can follow, so their values must stop
    // at the limits instead of running past them.
    Drag(view, Qt::MiddleButton, {200, 200}, {200 + 50000.0, 200 + 50000.0});
    QCOMPARE(hs->value(), 0);
    QCOMPARE(vs->value(), vs->min());  // top of the bar: the highest view
    Drag(view, Qt::MiddleButton, {200, 200}, {200 - 50000.0, 200 - 50000.0});
    QCOMPARE(hs->value(), hs->max());
    QCOMPARE(vs->value(), vs->max());
    // A small drag to the left moves the view right, by about the pointer's travel.
    hs->setValue(hs->max() / 2);
    const double before = w->hoff();
    Drag(view, Qt::MiddleButton, {400, 200}, {300, 200});
    // The 5 pixels are the 75 twips of margin in the view's mapping, at 15 twips a pixel.
    const double metres_per_pixel = w->visibleLength() / (view->width() - 5);
    // The pointer travels 100 pixels to the left, so hoff must grow by the length those pixels
    // cover. Two pixels of tolerance leave room for the bar's whole-number steps.
    QVERIFY(std::abs(w->hoff() - before - 100 * metres_per_pixel) < 2 * metres_per_pixel);
  }

  void zoomKeepsTheViewCentre() {
    MainWindow* w = open();
    ScrollBar* hz = w->bar("HZ");
    // Half zoom and a scroll position of one third keep the view away from both ends of the lap,
    // where the limits of the scroll bar could shift the centre.
    hz->setValue(hz->max() / 2);
    w->bar("HS")->setValue(w->bar("HS")->max() / 3);
    const double centre = w->hoff() + w->visibleLength() / 2;
    hz->setValue(hz->value() + 2);
    QVERIFY(std::abs(w->hoff() + w->visibleLength() / 2 - centre) < 0.01 * w->visibleLength());
    ScrollBar* vz = w->bar("VZ");
    vz->setValue(2);
    const double v_centre = w->bar("VS")->value() / 10.0 + w->visibleHeight() / 2;
    vz->setValue(4);
    // VS counts tenths of a metre, so the centre can only be kept to within one step of the bar,
    // which is 0.1 m.
    QVERIFY(std::abs(w->bar("VS")->value() / 10.0 + w->visibleHeight() / 2 - v_centre) < 0.1);
  }

  void toolsRunThroughTheirDialog_data() {
    // QFETCH finds a column by its name, so these names must match the variables in the test. The
    // task number is cast to Task there.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("caption");
    QTest::newRow("merge") << "merge" << 1 << "Merge sectors' coefficients";
    QTest::newRow("copy") << "copy" << 2 << "Copy coefficients to other traces";
    QTest::newRow("fix") << "fix" << 3 << "Fix coefficient mismatches";
    QTest::newRow("generate") << "generate" << 4 << "Generate coefficients from base points";
  }
  void toolsRunThroughTheirDialog() {
    QFETCH(QString, action);
    QFETCH(int, task);
    QFETCH(QString, caption);
    MainWindow* w = open();
    // Disturb the heights so that every tool has something to do.
    w->sectionList()->setCurrentRow(2);
    w->field("tx_height")->setText("4");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    // Copied after the edit, so that the model's tool and the window's tool start from the same
    // heights.
    Track expected = w->track();
    const Track before = w->track();
    std::string warning;
    Points points = LoadPoints(folder_->file("test.pts").toStdString(), &warning);
    // The points have to be converted against the track before RunTask() uses them below.
    ConvertPositions(points, expected);

    w->action(action)->trigger();
    ToolsDialog* d = w->toolsDialog();
    QVERIFY(d->isVisible());
    // The dialog must not be modal: trigger() has to return with it open so that the test can go
    // on to fill it in.
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), caption);
    // The range is preset to the last section, NS - 1, which is 5 on this track of 6 sections.
    QCOMPARE(d->toField()->text(), QString("5"));
    QCOMPARE(d->sourceList()->isEnabled(), task == 2);
    QCOMPARE(d->sourceList()->itemText(0), QString("Trace 1"));
    // The track has five traces, so the box for a sixth stays disabled.
    QVERIFY(!d->traceBox(6)->isEnabled());
    // When copying, the target boxes are disabled until a source trace has been chosen; the other
    // tasks offer them at once.
    QCOMPARE(d->traceBox(1)->isEnabled(), task != 2);
    if (task == 2) {
      d->sourceList()->setCurrentIndex(2);
      // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(),
      // so the signal is sent by hand.
      emit d->sourceList()->activated(2);
      QVERIFY(d->traceBox(1)->isEnabled());
      // The source trace is not offered as a target of its own copy.
      QVERIFY(!d->traceBox(3)->isEnabled());
    }
    d->fromField()->setText("1");
    d->toField()->setText("99");  // beyond the last section: the tool stops at NS - 1
    QTest::mouseClick(d->selectAllButton(), Qt::LeftButton);
    // Leaves one trace out, so the comparison below also shows that an unchecked trace is handled
    // as one that was not selected.
    d->traceBox(5)->setChecked(false);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QVERIFY(d->isVisible());  // open until the task has run
    // The task runs from a timer after OK, so the test has to let events be processed until the
    // dialog closes.
    QTRY_VERIFY(!d->isVisible());
    QVERIFY(!w->tasksTimer()->isActive());

    TraceSet targets{};
    // Targets are indexed from 0 while traces count from 1. Trace 5 keeps the value false, like
    // its unchecked box, and trace 3 is left out when it is the source of the copy.
    for (int t = 1; t <= 4; ++t) targets[t - 1] = task != 2 || t != 3;
    RunTask(static_cast<Task>(task), expected, points, 1, 99, task == 2 ? 3 : 1, targets);
    // Row ns, one past the last section, is compared too, so a tool that wrongly wrote there would
    // be noticed.
    for (int s = 0; s <= expected.ns; ++s) {
      for (int t = 1; t <= expected.nt; ++t) {
        const ElevationCell& a = w->track().cell(s, t);
        const ElevationCell& b = expected.cell(s, t);
        QCOMPARE(a.Alt, b.Alt);
        QCOMPARE(a.delta3, b.delta3);
        QCOMPARE(a.delta2, b.delta2);
        QCOMPARE(a.delta1, b.delta1);
      }
    }
    // Counts the changed cells against the copy taken before the tool ran. Without this, the test
    // would also pass if neither the window nor the model had done anything.
    int changed = 0;
    for (int s = 1; s <= 5; ++s) {
      for (int t = 1; t <= 4; ++t) {
        const ElevationCell& a = w->track().cell(s, t);
        const ElevationCell& b = before.cell(s, t);
        changed += a.Alt != b.Alt || a.delta3 != b.delta3 || a.delta2 != b.delta2 || a.delta1 != b.delta1;
      }
    }
    QVERIFY(changed > 0);
    // The panel shows the result.
    QCOMPARE(w->field("tx_2grad")->text().toStdString(), InfoPanel(expected, 2, 3).max_steepness_grad);
  }

  void cancelRunsNothing() {
    MainWindow* w = open();
    const Track before = w->track();
    w->action("fix")->trigger();
    ToolsDialog* d = w->toolsDialog();
    QTest::mouseClick(d->selectAllButton(), Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    // Gives a task that was started in spite of the cancel time to run, so that its effect would
    // show in the coefficients.
    QTest::qWait(20);
    QVERIFY(!w->tasksTimer()->isActive());
    for (int t = 1; t <= before.nt; ++t) QCOMPARE(w->track().cell(2, t).delta1, before.cell(2, t).delta1);
  }

  void profileViewShowsSectionsAndSelectedTrace() {
    MainWindow* w = open();
    w->sectionList()->setCurrentRow(1);
    const QImage image = w->profileView()->image();
    const Track& t = w->track();
    // Section lines: the selected one in the select colour, the others in the section colour.
    const int x1 = static_cast<int>(std::lround(profilePoint(w, t.cell(1, 3).trace_start, 0).x()));
    const int x2 = static_cast<int>(std::lround(profilePoint(w, t.cell(2, 3).trace_start, 0).x()));
    auto line_rows = [&](int x, const QColor& colour) {
      // Looks one pixel to either side, as the view may round the position differently, and takes
      // the column with the most matching rows. More than 300 rows means a full line and not a
      // chance crossing.
      std::size_t most = 0;
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, RowsWith(image, x + dx, colour).size());
      return most;
    };
    QVERIFY(line_rows(x1, kSelectLine) > 300);
    // The selected line is drawn in place of the ordinary one, so none of the section colour may
    // be left there.
    QCOMPARE(line_rows(x1, kSectionLine), std::size_t{0});
    QVERIFY(line_rows(x2, kSectionLine) > 300);
    QCOMPARE(line_rows(x2, kSelectLine), std::size_t{0});
    // The selected trace's profile runs where its heights say, and the other traces are drawn.
    for (double d : {150.0, 250.0, 320.0}) {
      // Advances to the section that contains d, the last one starting at or before it. For d =
      // 150 it moves past section 0, because section 1 starts at 100 m. The distances must lie
      // within the lap for the loop to end properly.
      int s = 0;
      while (d >= t.cell(s + 1, 3).trace_start) ++s;
      const QPointF p = profilePoint(w, d, HeightAt(t, s, 3, d));
      const std::vector<int> rows = RowsWith(image, static_cast<int>(std::lround(p.x())), kSelected);
      QVERIFY2(!rows.empty(), qPrintable(QString("no profile at %1 m").arg(d)));
      // Every row of the column in the selected colour has to be near the computed height, within
      // 3 pixels for line width and rounding; one stray pixel fails the test.
      for (int y : rows) QVERIFY2(std::abs(y - p.y()) <= 3, qPrintable(QString("at %1 m: row %2, not %3").arg(d).arg(y).arg(p.y())));
    }
    QVERIFY(CountColour(image, kOthers) > 100);
    QVERIFY(CountColour(image, kPoints) > 50);
    // Height line labels are shown beside the view.
    QVERIFY(w->heightLabel(0)->isVisible());
  }

  void otherTracesHiddenWhileDragging() {
    MainWindow* w = open();
    w->bar("VZ")->setValue(5);  // zoomed in, so that the view can pan
    Canvas* view = w->profileView();
    QVERIFY(CountColour(view->image(), kOthers) > 100);
    Press(view, Qt::MiddleButton, {300, 200});
    Move(view, Qt::MiddleButton, {300, 260});
    // While the button is held, only the selected trace is drawn; the release brings the others
    // back.
    QCOMPARE(CountColour(view->image(), kOthers), 0);
    QVERIFY(CountColour(view->image(), kSelected) > 100);
    Release(view, Qt::MiddleButton, {300, 260});
    QVERIFY(CountColour(view->image(), kOthers) > 100);
  }

  void camberViewShowsTheSelectedTraceAndSection() {
    MainWindow* w = open();
    w->traceList()->setCurrentRow(1);
    const QImage image = w->camberView()->image();
    // Five trace lines: the selected one in the select colour; the line at lateral 0 (over
    // trace 3) in the base point colour.
    int select_columns = 0;
    // Counted in pixel row 1. Of the five lines, one has the select colour and the one over trace
    // 3 is covered by the base point colour, which leaves three in the section colour.
    int trace_columns = 0;
    for (int x = 0; x < image.width(); ++x) {
      select_columns += image.pixelColor(x, 1) == kSelectLine;
      trace_columns += image.pixelColor(x, 1) == kSectionLine;
    }
    QCOMPARE(select_columns, 1);
    QCOMPARE(trace_columns, 3);
    // With an even width the centre falls between two pixels, so the line may be in either of
    // them.
    QVERIFY(!RowsWith(image, image.width() / 2, kPoints).empty() || !RowsWith(image, image.width() / 2 - 1, kPoints).empty());
    QVERIFY(CountColour(image, kSelected) > 20);
    QVERIFY(CountColour(image, kOthers) > 20);
  }

  void resizeLaysOutTheViews() {
    MainWindow* w = open();
    w->resize(1000, 700);
    // The layout is computed from the outer frame in twips, at 15 a pixel. A frame 1000 pixels
    // wide has 15000 twips, which gives a camber view of 15000 - 7935 = 7065 twips, or 471 pixels,
    // and a legend of 4875 twips, or 325 pixels.
    const int width_twips = w->frameGeometry().width() * 15;
    QCOMPARE(w->camberView()->width(), pixels(width_twips - 7935));
    const QLabel* legend = w->findChild<QLabel*>("lbl_gpl");
    QCOMPARE(legend->width(), pixels((width_twips - 375) / 3.0));
    // The vertical position is also counted from the frame's height, and the menu bar's height is
    // then taken off.
    QCOMPARE(legend->geometry().top(), pixels(w->frameGeometry().height() * 15 - 1140) - w->menuBar()->height());
    QVERIFY(w->profileView()->geometry().top() > w->camberView()->geometry().bottom());
    QVERIFY(CountColour(w->profileView()->image(), kSelected) > 100);
  }

  void aboutBox() {
    MainWindow* w = open();
    w->action("about")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    QCOMPARE(prompts_->messages[0].title, QString("About elevo "));
    QVERIFY(prompts_->messages[0].text.startsWith("GPL track height editor 1.04"));
    QVERIFY(prompts_->messages[0].icon == PromptIcon::information);
  }

  void saveWritesTheTrack() {
    // The first name is the track to read, the second the file that "Save File" writes; the source
    // has to stay byte for byte the same.
    folder_->writeSettings("test.GTK", "copy.GTK");
    MainWindow* w = open();
    const QByteArray original = folder_->read("test.GTK");
    w->field("tx_height")->setText("3");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    w->action("save")->trigger();
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(folder_->read("test.GTK"), original);
    Track saved;
    std::string err;
    QVERIFY(LoadTrack(folder_->file("copy.GTK").toStdString(), &saved, &err));
    // The height is stored as an integer, so it must survive writing and loading without any
    // difference.
    QCOMPARE(saved.cell(0, 3).Alt, w->track().cell(0, 3).Alt);
  }

  void failedSaveNamesTheFileAndKeepsTheTrack() {
    // The folder of the output file does not exist, so the save cannot create it.
    folder_->writeSettings("test.GTK", "nofolder/out.GTK");
    MainWindow* w = open();
    const QByteArray original = folder_->read("test.GTK");
    w->field("tx_height")->setText("3");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    w->action("save")->trigger();
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    QVERIFY(prompts_->messages[0].text.contains("out.GTK"));
    QCOMPARE(folder_->read("test.GTK"), original);
  }

  void startUpErrors_data() {
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("named");
    QTest::newRow("no settings file") << "no settings" << "elevo.ini";
    QTest::newRow("no track file") << "no track" << "absent.GTK";
    QTest::newRow("truncated track") << "truncated" << "test.GTK";
    QTest::newRow("no track named") << "no name" << "GTK_file";
  }
  void startUpErrors() {
    QFETCH(QString, case_name);
    QFETCH(QString, named);
    if (case_name == "no settings") QFile::remove(folder_->file("elevo.ini"));
    if (case_name == "no track") folder_->writeSettings("absent.GTK");
    if (case_name == "truncated") folder_->write("test.GTK", folder_->read("test.GTK").left(300));
    if (case_name == "no name") folder_->writeSettings("");
    MainWindow* w = open();
    // One cause must give one message. Later start-up steps that need the track may not add
    // reports of their own.
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    QVERIFY(prompts_->messages[0].icon == PromptIcon::critical);
    QVERIFY2(prompts_->messages[0].text.contains(named), qPrintable(prompts_->messages[0].text));
    QVERIFY(!w->hasTrack());
    QVERIFY(!w->action("save")->isEnabled());
    QVERIFY(!w->menuBar()->actions()[1]->isEnabled());  // "&Coefficients"
    QVERIFY(!w->modifyButton()->isEnabled());
    QCOMPARE(w->sectionList()->count(), 0);
    // Nothing the user does without a track can fail.
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    Drag(w->profileView(), Qt::LeftButton, {100, 100}, {200, 150});
    Press(w->profileView(), Qt::RightButton, {100, 100});
    Press(w->camberView(), Qt::RightButton, {100, 100});
    w->bar("HZ")->setValue(3);
    w->bar("HZc")->setValue(1);
    w->action("save")->trigger();
    // The count is still one, so none of the actions above reported anything.
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
  }

  // The shipped example: settings, track and base points as a user copies them beside the program.
  void exampleTrackOpens() {
    for (const char* name : {"elevo.ini", "example.GTK", "example.pts"}) {
      QFile source(QString(EXAMPLES_DIR) + "/" + name);
      QVERIFY2(source.open(QIODevice::ReadOnly), name);
      // Overwrites the elevo.ini that init() wrote, so the window starts with the example's
      // settings.
      folder_->write(name, source.readAll());
    }
    MainWindow* w = open();
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(w->sectionList()->count(), w->track().ns);
    QCOMPARE(w->traceList()->currentRow(), w->track().nt / 2);
    const QImage profile = w->profileView()->image();
    QVERIFY(CountColour(profile, kPoints) > 100);
    QVERIFY(CountColour(profile, kSelected) > 100);
    QVERIFY(CountColour(w->camberView()->image(), kSelected) > 20);
  }

  // Each kind of change is one undo step that gives back the exact values before it; redo gives
  // back those after it.
  void undoAndRedoEachKindOfChange() {
    MainWindow* w = open();
    QUndoStack* stack = w->undoStack();
    // states[k] holds the heights after k steps, with the untouched track at index 0.
    std::vector<Heights> states{HeightsOf(w->track())};
    // Modify, with a height that widens the height range.
    w->sectionList()->setCurrentRow(2);
    w->field("tx_height")->setText("40");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    states.push_back(HeightsOf(w->track()));
    // A drag of several moves is one step.
    Canvas* view = w->profileView();
    Press(view, Qt::LeftButton, {300, 200});
    // The fifth move ends at {350, 160}, the point where the button is released, so the release
    // adds no travel.
    for (int i = 1; i <= 5; ++i) Move(view, Qt::LeftButton, {300.0 + 10 * i, 200.0 - 8 * i});
    Release(view, Qt::LeftButton, {350, 160});
    states.push_back(HeightsOf(w->track()));
    // A coefficient tool.
    w->action("fix")->trigger();
    QTest::mouseClick(w->toolsDialog()->selectAllButton(), Qt::LeftButton);
    QTest::mouseClick(w->toolsDialog()->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!w->toolsDialog()->isVisible());
    states.push_back(HeightsOf(w->track()));
    // The straight mark.
    QTest::mouseClick(w->straightBox(), Qt::LeftButton);
    QVERIFY(w->track().cell(2, 3).straight);

    // Modify, drag, tool and straight mark make four steps, although the drag had five moves.
    QCOMPARE(stack->count(), 4);
    QCOMPARE(w->action("undo")->text(), QString("&Undo Straight line"));
    // Neighbouring states must differ, or an undo that did nothing would pass the checks below.
    for (std::size_t i = 0; i < states.size() - 1; ++i) QVERIFY(!(states[i] == states[i + 1]));
    w->action("undo")->trigger();
    QVERIFY(!w->track().cell(2, 3).straight);
    QVERIFY(!w->straightBox()->isChecked());
    QCOMPARE(w->action("undo")->text(), QString("&Undo Fix coefficients"));
    // The straight mark has already been undone, so the first pass undoes the tool: with four
    // states, i = 3 has to give back states[2]. The last pass ends at the untouched track.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
      w->action("undo")->trigger();
      QVERIFY2(HeightsOf(w->track()) == states[i - 1], qPrintable(QString("undo to state %1").arg(i - 1)));
    }
    QVERIFY(!w->action("undo")->isEnabled());
    QCOMPARE(w->field("tx_height")->text().toStdString(), InfoPanel(w->track(), 2, 3).height);  // the panel follows
    // Redoes the three height steps only. The straight mark stays undone, as it has no entry in
    // states.
    for (std::size_t i = 1; i < states.size(); ++i) {
      w->action("redo")->trigger();
      QVERIFY2(HeightsOf(w->track()) == states[i], qPrintable(QString("redo to state %1").arg(i)));
    }
    // The keys and the menu: the Part's item first, undo and redo after it.
    const QList<QAction*> edit_items = w->menuBar()->actions()[0]->menu()->actions();
    QCOMPARE(edit_items.size(), 3);
    QCOMPARE(edit_items[0]->text(), QString("&Save File"));
    QCOMPARE(edit_items[1], w->action("undo"));
    QCOMPARE(edit_items[2], w->action("redo"));
    QCOMPARE(w->action("undo")->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(w->action("redo")->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  }

  void titleMarksUnsavedChanges() {
    MainWindow* w = open();
    const QString clean = "Track height coefficient editor";
    const QString changed = "Track height coefficient editor*";
    QCOMPARE(w->windowHandle()->title(), clean);
    w->field("tx_height")->setText("2");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    QCOMPARE(w->windowHandle()->title(), changed);
    w->action("save")->trigger();
    QCOMPARE(w->windowHandle()->title(), clean);
    QLineEdit* height = w->field("tx_height");
    height->setFocus();
    height->selectAll();
    QTest::keyClicks(height, "3");
    QTest::keyClick(height, Qt::Key_Return);  // Modify
    // A Modify started with the Return key must count as a change just like a click on the button.
    QCOMPARE(w->windowHandle()->title(), changed);
    QTest::keyClick(height, Qt::Key_Z, Qt::ControlModifier);  // back to the save, the field lets the key through
    QCOMPARE(w->windowHandle()->title(), clean);
    w->action("undo")->trigger();  // before the save
    // The clean state is a position on the undo stack, so stepping back behind the save marks the
    // track as changed, and redoing up to it clears the mark.
    QCOMPARE(w->windowHandle()->title(), changed);
    w->action("redo")->trigger();
    QCOMPARE(w->windowHandle()->title(), clean);
    // Modify with the values the cell has changes nothing and makes no step.
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    QCOMPARE(w->windowHandle()->title(), clean);
  }

  void closingAsksAboutUnsavedChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("cancel") << int(SaveAnswer::cancel) << false << false;
    QTest::newRow("discard") << int(SaveAnswer::discard) << true << false;
    QTest::newRow("save") << int(SaveAnswer::save) << true << true;
  }
  void closingAsksAboutUnsavedChanges() {
    QFETCH(int, answer);
    folder_->writeSettings("test.GTK", "out.GTK");
    MainWindow* w = open();
    QVERIFY(w->close());  // no changes: no question
    QVERIFY(prompts_->questions.empty());
    // A fresh window, since the first one has been closed. The recorder is shared by both, which
    // is why the question count is checked before this.
    w = open();
    w->field("tx_height")->setText("3");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    // The answer has to be in place before close(), which asks for it while it runs.
    prompts_->save_answers = {static_cast<SaveAnswer>(answer)};
    QFETCH(bool, closes);
    QCOMPARE(w->close(), closes);
    QCOMPARE(prompts_->questions.size(), std::size_t{1});
    QCOMPARE(prompts_->questions[0].title, QString("Track height coefficient editor"));
    // The question names the file that would be written, not the one that was read.
    QCOMPARE(prompts_->questions[0].text, QString("Save changes to out.GTK?"));
    QCOMPARE(w->isVisible(), !closes);
    // QTEST compares with the column named "written" of the current data row, so the file may
    // exist only in the save row.
    QTEST(QFile::exists(folder_->file("out.GTK")), "written");
    if (QFile::exists(folder_->file("out.GTK"))) {
      Track saved;
      std::string err;
      QVERIFY(LoadTrack(folder_->file("out.GTK").toStdString(), &saved, &err));
      QCOMPARE(saved.cell(0, 3).Alt, w->track().cell(0, 3).Alt);
    }
    QVERIFY(prompts_->messages.empty());
  }

  void failedSaveOnCloseKeepsTheWindow() {
    folder_->writeSettings("test.GTK", "nofolder/out.GTK");
    MainWindow* w = open();
    w->field("tx_height")->setText("3");
    QTest::mouseClick(w->modifyButton(), Qt::LeftButton);
    prompts_->save_answers = {SaveAnswer::save};
    // The user chose to save, but a save that fails has to refuse the close, or the edit would be
    // lost.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    QCOMPARE(prompts_->messages[0].title, QString("Save File"));
    QVERIFY(prompts_->messages[0].text.contains("out.GTK"));
    QVERIFY(prompts_->messages[0].text.endsWith("The file on disk was not changed."));
    // The changes must still count as unsaved, so that the next attempt to close asks again.
    QVERIFY(w->isWindowModified());
  }

  // A track named on the command line needs no elevo.ini and is saved in place; a settings file
  // named there brings its own folder.
  void tracksAndSettingsFromTheCommandLine() {
    QFile::remove(folder_->file("elevo.ini"));
    folder_->writeTrack("named.GTK");
    open(QString(), folder_->file("named.GTK"));
    // The missing elevo.ini is not reported here, because the track to edit was named directly.
    QVERIFY2(prompts_->messages.empty(), prompts_->messages.empty() ? "" : qPrintable(prompts_->messages[0].text));
    QVERIFY(window_->hasTrack());
    const QByteArray before = folder_->read("named.GTK");
    window_->field("tx_height")->setText("3");
    QTest::mouseClick(window_->modifyButton(), Qt::LeftButton);
    window_->action("save")->trigger();
    QVERIFY(prompts_->messages.empty());
    // No separate output file applies here, so the save has to change the named track itself.
    QVERIFY(folder_->read("named.GTK") != before);
    window_.reset();

    // Another folder with its own settings, track and points.
    ProgramFolder other;
    // Points of this second folder can only appear in the view if the file names are looked up
    // beside the given settings file and not in the program folder.
    other.writeSettings("test.GTK", "test.GTK", "test.pts");
    other.writeTrack();
    other.writePoints();
    open(other.file("elevo.ini"));
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(window_->sectionList()->count(), 6);
    QVERIFY(CountColour(window_->profileView()->image(), kPoints) > 50);
    window_.reset();

    // A file that cannot be read: the message of today, naming it; no track.
    folder_->write("bad.GTK", "not a track");
    open(QString(), folder_->file("bad.GTK"));
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    QVERIFY(prompts_->messages[0].text.contains("bad.GTK"));
    QVERIFY(!window_->hasTrack());
    // A settings file named on the command line that does not exist is reported too.
    open(folder_->file("absent.ini"), folder_->file("named.GTK"));
    // The recorder keeps the message of the previous window, so this is the second one and has
    // index 1.
    QCOMPARE(prompts_->messages.size(), std::size_t{2});
    QVERIFY(prompts_->messages[1].text.contains("absent.ini"));
    // The track named here is readable, yet the window stays without one: a settings file that was
    // asked for and is absent stops the start-up.
    QVERIFY(!window_->hasTrack());
  }

  void oddPointsFileWarns() {
    folder_->write("test.pts", "0;0\r\n1;2;3\r\n100;4;5\r\n");
    open();
    QCOMPARE(prompts_->messages.size(), std::size_t{1});
    // An odd points file brings a warning, not the critical message of startUpErrors().
    QVERIFY(prompts_->messages[0].icon == PromptIcon::warning);
  }
};

// Generates main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
