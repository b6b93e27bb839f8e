// The scroll bar adapter against Qt's bar, above all for bars whose Min lies above their Max.

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "scroll_bar.h"

using elevo::ScrollBar;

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
};

QTEST_MAIN(ScrollBarTest)
#include "scroll_bar_test.moc"
