// The program itself with TRAZO_SCREENSHOT: it opens the track named on its command line,
// saves its picture and ends by itself, also when the file cannot be read and a box is open.

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "common/qt/ui_test_support.h"

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void endsWithThePicture_data() {
    QTest::addColumn<QString>("track");
    QTest::newRow("example") << EXAMPLES_DIR "/example.toml";
    QTest::newRow("missing track, a box open") << "absent.toml";
  }
  void endsWithThePicture() {
    QFETCH(QString, track);
    QTemporaryDir dir;
    const QString shot = dir.filePath("shot.png");
    const editor::test::ScreenshotResult run =
        editor::test::RunForScreenshot(TRAZO_BINARY, {track}, "TRAZO_SCREENSHOT", shot);
    const QString problem = editor::test::ScreenshotProblem(run, shot);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
