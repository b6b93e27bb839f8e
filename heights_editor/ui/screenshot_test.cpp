// The program itself with ELEVO_SCREENSHOT: it saves its picture and ends by itself, also when
// the start-up shows message boxes that nobody answers.

#include <QImage>
#include <QTest>

#include "ui_test_support.h"

using namespace elevo::test;

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void endsWithThePictureDespiteStartUpBoxes_data() {
    QTest::addColumn<QString>("gtk");
    QTest::addColumn<QByteArray>("points");
    // A missing track: one box, and start-up stops there.
    QTest::newRow("missing track") << "absent.GTK" << QByteArray();
    // A points file with an odd number of columns warns, then the missing track: two boxes.
    QTest::newRow("odd points, missing track") << "absent.GTK" << QByteArray("0;0\r\n1;2;3\r\n100;4;5\r\n");
    // The warning box, then the track loads and start-up goes on.
    QTest::newRow("odd points, track") << "test.GTK" << QByteArray("0;0\r\n1;2;3\r\n100;4;5\r\n");
  }
  void endsWithThePictureDespiteStartUpBoxes() {
    QFETCH(QString, gtk);
    QFETCH(QByteArray, points);
    ProgramFolder folder;
    folder.writeSettings(gtk, "test.GTK", "test.pts");
    folder.writeTrack();
    if (!points.isEmpty()) folder.write("test.pts", points);
    const QString shot = folder.file("shot.png");

    const editor::test::ScreenshotResult run =
        editor::test::RunForScreenshot(ELEVO_BINARY, {"--settings", folder.file("elevo.ini")}, "ELEVO_SCREENSHOT", shot);
    const QString problem = editor::test::ScreenshotProblem(run, shot);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
