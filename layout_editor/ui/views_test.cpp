// trazo's views with real widgets and events: snapped handle drags and Escape, wall lines dragged
// in the plan, the zoom keys and the pan to a section picked elsewhere, the pointer's readout in
// the status bar, the profile strip's and the height shading's pixels, and elevo started on the
// saved .GTK with the file read again when elevo writes it.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "layout_editor/model/track_surface.h"
#include "layout_editor/ui/layout_file.h"
#include "layout_editor/ui/main_window.h"
#include "layout_editor/ui/profile_strip.h"
#include "layout_editor/ui/window_test_support.h"
#include "mesh/surface_polygons.h"
#include "track/gtk_records.h"
#include "track_text/track_text.h"

using namespace trazo;
using namespace trazo::test;

namespace {

// The pixel (whole, as the mouse gives them) nearest to a ground point.
QPoint PixelOf(PlanView* plan, QPointF ground) { return plan->screenOf(ground).toPoint(); }

// A mouse move with buttons held (those of the last press) and keyboard modifiers.
void MoveHeld(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, modifiers, at);
}

bool OnTenths(double metres) { return std::fabs(metres * 10 - std::round(metres * 10)) < 1e-3; }

// The centre line is black, the first trace's line blue: smoothed pixels still tell them apart.
bool Dark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
// Trace 0's blue, not the lighter blue of the selection's tint over the strip.
bool Blue(QColor c) { return c.blue() - c.red() > 110 && c.blue() > 140; }

// Whether a pixel of the kind lies at `at` or a pixel above or below.
bool Near(const QImage& picture, QPoint at, bool (*kind)(QColor)) {
  for (int dy = -1; dy <= 1; ++dy) {
    if (kind(picture.pixelColor(at + QPoint(0, dy)))) return true;
  }
  return false;
}

}  // namespace

class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  // The end handle snaps a straight's length to 0.1 m and a corner's arc to 0.5 degrees, Shift
  // lets it go free; the value shows at the pointer; a whole drag is one step.
  void handleDragsSnapUnlessShiftIsHeld() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    o.window.selectSection(0);
    const PlanSection s0 = plan->plan().sections[0];
    const int steps = o.window.undoStack()->index();
    QTest::mousePress(plan, Qt::LeftButton, {}, PixelOf(plan, s0.end));
    const QPoint to = PixelOf(plan, s0.start + QPointF(283.37, 4));
    MoveHeld(plan, to);
    const double raw = DraggedLength(s0, plan->groundOf(to));
    const double snapped = LengthMetres(o.window.layout().sections[0]);
    QVERIFY2(Near(snapped, Snapped(raw, 0.1), 1e-4) && OnTenths(snapped), qPrintable(QString::number(snapped)));
    QCOMPARE(plan->readout(), QString("length %1 m").arg(Snapped(raw, 0.1), 0, 'f', 1));

    const QPoint free_at = to + QPoint(1, 0);
    MoveHeld(plan, free_at, Qt::ShiftModifier);
    const double free_raw = DraggedLength(s0, plan->groundOf(free_at));
    QVERIFY(!OnTenths(free_raw));  // the case tells snapped from free
    QVERIFY(Near(LengthMetres(o.window.layout().sections[0]), free_raw, 1e-4));
    QCOMPARE(plan->readout(), QString("length %1 m").arg(free_raw, 0, 'f', 2));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, free_at);
    QCOMPARE(o.window.undoStack()->index(), steps + 1);
    QVERIFY(plan->readout().isEmpty());

    // A left-hand corner's end dragged round to 92.3 degrees from its start: 92.5.
    o.window.selectSection(1);
    o.window.action("zoomSelection")->trigger();
    const PlanSection s1 = plan->plan().sections[1];
    QTransform turn;
    turn.rotate(92.3);
    const QPointF end = s1.centre + turn.map(s1.start - s1.centre);
    QTest::mousePress(plan, Qt::LeftButton, {}, PixelOf(plan, s1.end));
    MoveHeld(plan, PixelOf(plan, end));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, PixelOf(plan, end));
    const double arc = ShapeOf(o.window.layout().sections[1]).arc;
    QVERIFY2(Near(arc, Snapped(DraggedArc(s1, plan->groundOf(PixelOf(plan, end))), 0.5), 1e-6), qPrintable(QString::number(arc)));
    QVERIFY(Near(arc, 92.5, 0.5));
    QCOMPARE(o.window.undoStack()->index(), steps + 2);
  }

  // Escape during a drag puts the track back as it was, leaves no step (nor one to redo), and the
  // rest of the drag does nothing.
  void escapeCancelsADrag() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    o.window.action("splitAtMiddle")->trigger();  // a step before the drag, which must stay
    o.window.selectSection(0);
    const TrackLayout before = o.window.layout();
    const int steps = o.window.undoStack()->count();
    const PlanSection s0 = plan->plan().sections[0];
    QTest::mousePress(plan, Qt::LeftButton, {}, PixelOf(plan, s0.end));
    MoveHeld(plan, PixelOf(plan, s0.start + QPointF(160, 0)));
    QVERIFY(o.window.layout() != before);
    QTest::keyClick(plan, Qt::Key_Escape);
    QVERIFY(o.window.layout() == before);
    QCOMPARE(o.window.undoStack()->count(), steps);
    QVERIFY(!o.window.undoStack()->canRedo());
    QVERIFY(plan->readout().isEmpty());
    MoveHeld(plan, PixelOf(plan, s0.start + QPointF(170, 0)));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, PixelOf(plan, s0.start + QPointF(170, 0)));
    QVERIFY(o.window.layout() == before);
    QCOMPARE(o.window.currentSection(), 0);
    o.window.undoStack()->undo();  // the split is still the last step
    QCOMPARE(o.window.layout().sections.size(), before.sections.size() - 1);
  }

  // A wall line of the selected section dragged across: one step, snapped to 0.1 m. A line with
  // equal ends moves whole; a tapered one moves at the end nearer the press.
  void wallLinesDraggedInThePlan() {
    QTemporaryDir dir;
    TrackLayout layout;
    std::vector<std::string> filled;
    std::string err;
    QVERIFY(ReadLayoutFile(kExample.toStdString(), &layout, &filled, &err));
    layout.sections[5].walls[5].To = kurvex::gtk::MetresToWord(11);  // the 9 m line tapers to 11 m
    const QString tapered = dir.filePath("tapered.toml");
    QVERIFY2(WriteLayoutFile(tapered.toStdString(), layout, &err), err.c_str());

    // A plan wider than the docks leave at 1200 pixels: the zoomed section's far end stays in view.
    ExampleWindow o({1600, 900});
    QVERIFY(o.window.openFile(tapered));
    o.window.selectSection(5);
    o.window.action("zoomSelection")->trigger();
    o.window.action("zoomIn")->trigger();
    PlanView* plan = o.window.planView();
    const kurvex::TrackDescription td = *plan->plan().track;  // the plan's own goes with each edit
    const int steps = o.window.undoStack()->index();

    // Wall 4, at 8 m from end to end, dragged to about 5.5 m in several moves.
    QTest::mousePress(plan, Qt::LeftButton, {}, PixelOf(plan, Ground(td, 5, 0.5, 8)));
    for (double lat : {7.6, 6.6, 5.53}) MoveHeld(plan, PixelOf(plan, Ground(td, 5, 0.5, lat)));
    const QPoint last = PixelOf(plan, Ground(td, 5, 0.5, 5.53));
    QTest::mouseRelease(plan, Qt::LeftButton, {}, last);
    const double lat = Snapped(PlaceIn(td, 5, plan->groundOf(last).x(), plan->groundOf(last).y())->lat, 0.1);
    QCOMPARE(o.window.undoStack()->index(), steps + 1);
    const LayoutWall& moved = o.window.layout().sections[5].walls[4];
    QCOMPARE(moved.From, kurvex::gtk::MetresToWord(lat));
    QCOMPARE(moved.To, moved.From);
    QVERIFY(Near(lat, 5.5, 0.5));
    QCOMPARE(moved.Surface, layout.sections[5].walls[4].Surface);
    QVERIFY(o.window.layout().sections[4].walls == layout.sections[4].walls);

    // Wall 5 tapers from 9 m to 11 m: a press near the section's end takes its To alone.
    const kurvex::TrackDescription now = *plan->plan().track;
    QTest::mousePress(plan, Qt::LeftButton, {}, PixelOf(plan, Ground(now, 5, 0.9, 10.8)));
    const QPoint to = PixelOf(plan, Ground(now, 5, 0.9, 12.6));
    MoveHeld(plan, to);
    QTest::mouseRelease(plan, Qt::LeftButton, {}, to);
    const LayoutWall& end_moved = o.window.layout().sections[5].walls[5];
    QCOMPARE(end_moved.From, layout.sections[5].walls[5].From);
    QVERIFY(OnTenths(kurvex::gtk::WordToMetres(end_moved.To) + 1e-6));
    QVERIFY(Near(kurvex::gtk::WordToMetres(end_moved.To), 12.6 + (12.6 - 10.8) / 0.9 * 0.1, 0.6));
    QVERIFY(plan->readout().isEmpty());

    o.window.undoStack()->undo();
    o.window.undoStack()->undo();
    QVERIFY(o.window.layout() == layout);
  }

  // Ctrl+= and Ctrl+- zoom by steps about the middle, Ctrl+0 shows the whole track, Ctrl+9 the
  // selection; a section picked in the list that lies out of view is brought into it.
  void zoomKeysAndPanToAPickedSection() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    const double fit = plan->pixelsPerMetre();
    const QPointF middle = plan->groundOf(QPointF(plan->width() / 2.0, plan->height() / 2.0));
    QTest::keyClick(&o.window, Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(Near(plan->pixelsPerMetre(), fit * 1.5, 1e-9));
    QTest::keyClick(&o.window, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&o.window, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(Near(plan->pixelsPerMetre(), fit * 1.5, 1e-9));
    QVERIFY(QLineF(plan->groundOf(QPointF(plan->width() / 2.0, plan->height() / 2.0)), middle).length() < 1e-6);
    QTest::keyClick(&o.window, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(Near(plan->pixelsPerMetre(), fit, 1e-9));

    o.window.selectSection(2);
    QTest::keyClick(&o.window, Qt::Key_9, Qt::ControlModifier);
    const QRectF box = plan->plan().sections[2].box;
    const QRectF seen = plan->toScreen().mapRect(box);
    QVERIFY(QRectF(plan->rect()).contains(seen));
    QVERIFY(seen.width() > plan->width() * 0.8 || seen.height() > plan->height() * 0.8);

    // Section 5 lies far off this view: picked in the list, it comes to the middle at this zoom.
    const double zoom = plan->pixelsPerMetre();
    const QRectF box5 = plan->plan().sections[5].box;
    QVERIFY(!QRectF(plan->rect()).intersects(plan->toScreen().mapRect(box5)));
    o.window.sectionList()->setCurrentRow(5);
    QCOMPARE(o.window.currentSection(), 5);
    QVERIFY(QLineF(plan->screenOf(box5.center()), QPointF(plan->width() / 2.0, plan->height() / 2.0)).length() < 1);
    QCOMPARE(plan->pixelsPerMetre(), zoom);
    // A section in view stays where it is.
    QTest::keyClick(&o.window, Qt::Key_0, Qt::ControlModifier);
    const QTransform still = plan->toScreen();
    o.window.sectionList()->setCurrentRow(6);
    QCOMPARE(o.window.currentSection(), 6);
    QVERIFY(plan->toScreen() == still);
  }

  // The scale bar is the longest round length (1, 2 or 5 times a power of ten metres) that fits.
  void scaleBarIsARoundLength_data() {
    QTest::addColumn<double>("pixels_per_metre");
    QTest::addColumn<double>("metres");
    QTest::newRow("1 px/m") << 1.0 << 100.0;
    QTest::newRow("0.5 px/m") << 0.5 << 200.0;
    QTest::newRow("0.25 px/m") << 0.25 << 200.0;
    QTest::newRow("3 px/m") << 3.0 << 20.0;
    QTest::newRow("24 px/m: 5 m fits exactly") << 24.0 << 5.0;
    QTest::newRow("0.01 px/m") << 0.01 << 10000.0;
    QTest::newRow("500 px/m") << 500.0 << 0.2;
  }
  void scaleBarIsARoundLength() {
    QFETCH(double, pixels_per_metre);
    QFETCH(double, metres);
    QVERIFY(Near(ScaleBarMetres(pixels_per_metre), metres, metres * 1e-12));
  }

  // The status bar follows the pointer over the plan with the ground point, the section, the
  // lateral position and the height there; the closing gap stays in full view beside it.
  void statusBarReadsThePointer() {
    ExampleWindow o({1280, 800});
    PlanView* plan = o.window.planView();
    const kurvex::TrackDescription& td = *plan->plan().track;
    const QPoint at = PixelOf(plan, Ground(td, 5, 0.3, 3));
    QTest::mouseMove(plan, at);
    const QString text = o.window.pointerLabel()->text();
    const QPointF ground = plan->groundOf(at);
    const TrackPlace place = *PlaceIn(td, 5, ground.x(), ground.y());
    QVERIFY2(text.startsWith(QString("x %1 m, y %2 m; section 5, lateral ").arg(ground.x(), 0, 'f', 1).arg(ground.y(), 0, 'f', 1)),
             qPrintable(text));
    QVERIFY(Near(place.lat, 3, 1.5 / plan->pixelsPerMetre()));
    QVERIFY2(text.contains(QString("height %1 m").arg(SurfaceHeightAt(td, place), 0, 'f', 2)), qPrintable(text));
    QVERIFY(text.contains("slope "));

    // Off the track only the ground point.
    QTest::mouseMove(plan, plan->screenOf(plan->plan().bounds.center()).toPoint());
    QVERIFY2(!o.window.pointerLabel()->text().contains("section"), qPrintable(o.window.pointerLabel()->text()));

    QTest::mouseMove(plan, at);
    QApplication::processEvents();  // the status bar's layout follows the text
    for (QLabel* label : {o.window.pointerLabel(), o.window.gapLabel()}) {
      QVERIFY(label->isVisible());
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
      QVERIFY(o.window.statusBar()->rect().contains(label->geometry()));
    }
    QVERIFY(!o.window.pointerLabel()->geometry().intersects(o.window.gapLabel()->geometry()));
  }

  // The strip's curves lie where the heights put them: the centre line black at its height in
  // each column, the chosen trace in its colour; the selected sections are shaded; the pointer
  // reads out the place.
  void profileStripDrawsTheHeights() {
    ExampleWindow o;
    ProfileStrip* strip = o.window.profileStrip();
    const kurvex::TrackDescription& td = *o.window.planView()->plan().track;
    strip->setShownTraces({0});
    o.window.selectSection(5);
    const QImage picture = strip->grab().toImage();
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    const auto point = [&](int x, double lat) {
      const TrackPlace place = *PlaceAtLon(td, strip->lonOf(x), lat);
      return strip->screenOf(place.lon, SurfaceHeightAt(td, place));
    };
    const int left = int(std::ceil(strip->screenOf(0, 0).x())) + 2;
    const int right = int(strip->screenOf(td.sections.back().end, 0).x()) - 2;
    int checked = 0;
    for (int x = left; x < right; x += 37) {
      const QPoint on = point(x, 0).toPoint();
      QVERIFY2(Near(picture, on, Dark), qPrintable(QString("column %1").arg(x)));
      // A line, not a filled area: well above and below it is none.
      QVERIFY(!Near(picture, on + QPoint(0, 9), Dark) && !Near(picture, on - QPoint(0, 9), Dark));
      const QPoint on_trace = point(x, td.Traces[0]).toPoint();
      if (std::abs(on_trace.y() - on.y()) >= 4) {
        QVERIFY2(Near(picture, on_trace, Blue), qPrintable(QString("column %1").arg(x)));
        QVERIFY(!Near(picture, on, Blue));
        ++checked;
      }
    }
    QVERIFY(checked >= 3);

    // Section 5 shaded, section 0 not, where no curve passes.
    const auto background_at = [&](const kurvex::Section& s) {
      const int x = int(strip->screenOf((s.start + s.end) / 2, 0).x());
      // Just inside the top or the bottom of the plot, whichever is farther from the curve.
      const int y = point(x, 0).y() > strip->height() / 2.0 ? 22 : strip->height() - 20;
      return picture.pixelColor(x, y);
    };
    const QColor selected = background_at(td.sections[5]), other = background_at(td.sections[0]);
    QVERIFY2(other.blue() - other.red() < 10 && selected.blue() - selected.red() > 40,
             qPrintable(selected.name() + " " + other.name()));

    const QPointF over = point((left + right) / 2, 0);
    QTest::mouseMove(strip, over.toPoint());
    const TrackPlace place = *PlaceAtLon(td, strip->lonOf(over.toPoint().x()), 0);
    QCOMPARE(strip->readout(), QString("%1 m, section %2: height %3 m, slope %4")
                                   .arg(place.lon, 0, 'f', 1)
                                   .arg(place.section)
                                   .arg(SurfaceHeightAt(td, place), 0, 'f', 2)
                                   .arg(GradeText(GradeAt(td, place))));
    QTest::mouseClick(strip, Qt::LeftButton, {}, over.toPoint());
    QCOMPARE(o.window.currentSection(), place.section);
  }

  // View > Shade by height colours the road by its height there, low blue to high red, and
  // the surfaces come back when it is turned off.
  void heightShading() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    o.window.selectSection(2);  // away from the points below
    const kurvex::TrackDescription& td = *plan->plan().track;
    const QPointF road = Ground(td, 0, 0.3, 0);
    const QColor surface = PixelAt(plan, road);
    o.window.action("shadeByHeight")->trigger();
    QVERIFY(plan->heightShading());
    const HeightRange range = plan->shading()->range;
    struct Case {
      int section;
      double t, lat;
    };
    // The top of the first climb, the bottom of the back straight, kerbs and grass in corners.
    for (const Case c : {Case{0, 0.7, 2}, Case{5, 0.75, -6}, Case{1, 0.5, 8.5}, Case{6, 0.5, -10.5}, Case{7, 0.4, 10.5}}) {
      const QPointF ground = Ground(td, c.section, c.t, c.lat);
      const QPoint pixel = PixelOf(plan, ground);
      const QPointF centre = plan->groundOf(pixel);
      const double z = SurfaceHeightAt(td, *PlaceIn(td, c.section, centre.x(), centre.y()));
      const QColor seen = PixelAt(plan, centre);
      QVERIFY2(SameColour(seen, HeightColour(z, range), 14),
               qPrintable(QString("section %1: %2 for %3 m, not %4").arg(c.section).arg(seen.name()).arg(z).arg(HeightColour(z, range).name())));
    }
    QVERIFY(!SameColour(HeightColour(range.low, range), HeightColour(range.high, range), 100));
    o.window.action("shadeByHeight")->trigger();
    QVERIFY(SameColour(PixelAt(plan, road), surface));
  }

  // elevo reads only the .GTK: a text form with unsaved changes is saved, then saved as a .GTK,
  // and elevo is started on that; when elevo writes the file, trazo reads it again.
  void elevoOnTheSavedGtk() {
    ExampleWindow o;
    QTemporaryDir dir;
    const QString text = dir.filePath("track.toml"), gtk = dir.filePath("track.GTK");
    o.dialogs.file_names = {text};
    QVERIFY(o.window.saveAs());
    o.window.action("splitAtMiddle")->trigger();
    QStringList started;
    o.window.setProgramStarter([&](const QString& program, const QStringList& arguments) {
      started << program << arguments;
      return QString();
    });
    o.dialogs.save_answers = {editor::SaveAnswer::save};
    o.dialogs.file_names = {gtk};
    o.window.action("openInElevo")->trigger();
    QVERIFY2(o.dialogs.messages.empty(), qPrintable(o.dialogs.messages.empty() ? "" : o.dialogs.messages[0].text));
    QCOMPARE(started.size(), 2);
    QVERIFY(started[0].endsWith("elevo"));
    QCOMPARE(started[1], gtk);
    QCOMPARE(o.window.filePath(), gtk);
    QVERIFY(!o.window.isWindowModified());
    TrackLayout on_disk;
    std::vector<std::string> filled;
    std::string err;
    QVERIFY(ReadLayoutFile(gtk.toStdString(), &on_disk, &filled, &err));
    QVERIFY(on_disk == o.window.layout());

    // elevo saves new heights: the clean window reads them.
    TrackLayout higher = on_disk;
    higher.sections[2].traces[4].Alt += 19685;
    QVERIFY(WriteLayoutFile(gtk.toStdString(), higher, &err));
    QTRY_VERIFY_WITH_TIMEOUT(o.window.layout() == higher, 5000);
    QVERIFY(!o.window.isWindowModified());

    // With unsaved work here, another write is reported instead of read.
    o.window.action("splitAtMiddle")->trigger();
    higher.sections[3].traces[4].Alt += 19685;
    QVERIFY(WriteLayoutFile(gtk.toStdString(), higher, &err));
    QTRY_COMPARE_WITH_TIMEOUT(o.dialogs.messages.size(), std::size_t(1), 5000);
    QVERIFY(o.dialogs.messages[0].text.contains("overwrite"));
    QVERIFY(o.window.layout() != higher);

    // A program that cannot start is reported.
    o.window.setProgramStarter([](const QString&, const QStringList&) { return QString("execv: No such file"); });
    o.dialogs.save_answers = {editor::SaveAnswer::discard};
    o.window.action("openInElevo")->trigger();
    QCOMPARE(o.dialogs.messages.size(), std::size_t(2));
    QVERIFY2(o.dialogs.messages[1].text.startsWith("elevo could not be started") &&
                 o.dialogs.messages[1].text.endsWith("execv: No such file"),
             qPrintable(o.dialogs.messages[1].text));
  }

  // A traced line drawn over the plan shows in its colour where it runs over the road, and goes
  // again when hidden; a file that is no line is refused with one message.
  void tracedLineOverThePlan() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    const kurvex::TrackDescription td = tracktext::DescriptionOf(o.window.layout());
    QTemporaryDir dir;
    const QString path = dir.filePath("line.csv");
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    for (const kurvex::Section& s : td.sections) {
      for (double t : {0.0, 0.2, 0.4, 0.6, 0.8}) {
        const kurvex::XY at = kurvex::SectionPoint(s, t, 0);
        csv.write(QString("%1,%2\n").arg(at.x, 0, 'f', 3).arg(at.y, 0, 'f', 3).toUtf8());
      }
    }
    csv.close();
    const kurvex::XY middle = kurvex::SectionPoint(td.sections[0], 0.5, 0);
    const auto magenta = [&] {
      const QColor seen = PixelAt(plan, QPointF(middle.x, middle.y));
      return seen.red() > seen.green() + 60 && seen.blue() > seen.green() + 40;
    };
    QVERIFY(!magenta());
    QVERIFY(o.window.showTracedLine(path));
    QVERIFY(magenta());
    QVERIFY(o.window.action("hideTracedLine")->isEnabled());
    o.window.action("hideTracedLine")->trigger();
    QVERIFY(!magenta());

    const QString few = dir.filePath("few.csv");
    QFile short_line(few);
    QVERIFY(short_line.open(QIODevice::WriteOnly));
    short_line.write("x,y\n1,2\n3,4\n");
    short_line.close();
    QVERIFY(!o.window.showTracedLine(few));
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QVERIFY2(o.dialogs.messages[0].text.contains("few.csv"), qPrintable(o.dialogs.messages[0].text));
    QVERIFY(plan->tracedLine().isEmpty());
  }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
