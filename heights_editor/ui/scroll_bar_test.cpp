// The scroll bar adapter against Qt's bar, above all for bars whose Min lies above their Max, and
// the zoom set-up that drives the bars.

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "scroll_bar.h"
#include "zoom.h"

using elevo::ScrollBar;
using elevo::ZoomSettings;

class ScrollBarTest : public QObject {
  Q_OBJECT
 private slots:
  void valuesMapOntoTheBar_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");      // Value after clamping
    QTest::addColumn<int>("position");  // position of Qt's bar (0 = left or top end)
    QTest::newRow("counting up") << 0 << 3000 << 500 << 500 << 500;
    QTest::newRow("above max") << 0 << 3000 << 4000 << 3000 << 3000;
    QTest::newRow("down: top end") << 600 << -10 << 600 << 600 << 0;
    QTest::newRow("down: bottom end") << 600 << -10 << -10 << -10 << 610;
    QTest::newRow("down: beyond top") << 600 << -10 << 700 << 600 << 0;
    QTest::newRow("down: beyond bottom") << 600 << -10 << -50 << -10 << 610;
    QTest::newRow("down: inside") << 5 << 0 << 2 << 2 << 3;
  }
  void valuesMapOntoTheBar() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, kept);
    QFETCH(int, position);
    QScrollBar qbar(Qt::Vertical);
    ScrollBar bar(&qbar, min, max, 0);
    bar.setValue(value);
    QCOMPARE(bar.value(), kept);
    QCOMPARE(qbar.value(), position);
    QCOMPARE(qbar.maximum(), std::abs(max - min));
  }

  void userMovesAndRangeChanges() {
    QScrollBar qbar(Qt::Vertical);
    ScrollBar bar(&qbar, 600, -10, 0);
    QSignalSpy changed(&bar, &ScrollBar::changed);
    qbar.triggerAction(QAbstractSlider::SliderToMaximum);  // dragged to the bottom
    QCOMPARE(bar.value(), -10);
    QCOMPARE(changed.count(), 1);
    bar.setValue(-10);  // no change, no signal
    QCOMPARE(changed.count(), 1);
    // A new range keeps the value where it fits and clamps it where not.
    bar.setMax(-100);
    QCOMPARE(bar.value(), -10);
    QCOMPARE(qbar.value(), 610);
    bar.setMin(-20);
    QCOMPARE(bar.value(), -20);
    QCOMPARE(changed.count(), 2);
    bar.setLargeChange(40);
    QCOMPARE(qbar.pageStep(), 40);
  }

  // A lap shorter than e^3.5 m cannot be zoomed in; a longer one zooms to about 33 m.
  void horizontalZoomLimits_data() {
    QTest::addColumn<double>("lap");
    QTest::addColumn<int>("zoom_max");
    QTest::newRow("short lap") << 20.0 << 0;
    QTest::newRow("e^3.5 m") << 33.2 << 0;
    QTest::newRow("1000 m") << 1000.0 << 34;  // (ln 1000 - 3.5) / 0.1 = 34.08
  }
  void horizontalZoomLimits() {
    QFETCH(double, lap);
    QFETCH(int, zoom_max);
    QScrollBar qhz(Qt::Horizontal), qhs(Qt::Horizontal);
    ScrollBar hz(&qhz, 0, 5, 0), hs(&qhs, 0, 3000, 0);
    const ZoomSettings keys;
    double r = elevo::SetupHorizontalZoom(lap, 0, keys, hz, hs);
    QCOMPARE(hz.max(), zoom_max);
    QCOMPARE(r, lap);
    hz.setValue(hz.max());
    r = elevo::SetupHorizontalZoom(lap, r, keys, hz, hs);
    QVERIFY(r > 0 && r <= lap);
    QVERIFY(hs.largeChange() > 0 && hs.smallChange() >= 0);
    if (zoom_max > 0) QVERIFY(r < 40);
  }

  // The vertical bar runs from the top of the height range (its Min) down to its bottom (Max),
  // and a zoom keeps the centre of the view where it can.
  void verticalZoomKeepsCentre() {
    QScrollBar qvz(Qt::Horizontal), qvs(Qt::Vertical);
    ScrollBar vz(&qvz, 0, 30, 0), vs(&qvs, 600, -10, 0);
    const ZoomSettings keys;
    double v = elevo::SetupVerticalZoom(20, -5, 0, keys, vz, vs);
    QCOMPARE(v, 25.0);
    QCOMPARE(vs.max(), -50);
    QCOMPARE(vs.min(), -50);
    vz.setValue(10);
    v = elevo::SetupVerticalZoom(20, -5, v, keys, vz, vs);
    QVERIFY(std::abs(v - 25 / std::exp(1.0)) < 1e-9);
    QCOMPARE(vs.max(), -50);
    QCOMPARE(vs.min(), static_cast<int>(std::lround(10 * (20 - v))));
    QVERIFY(std::abs(vs.value() / 10.0 + v / 2 - 7.5) < 0.1);  // centre of -5..20
  }
};

QTEST_MAIN(ScrollBarTest)
#include "scroll_bar_test.moc"
