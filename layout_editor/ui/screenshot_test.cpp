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
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY2(run.ended, "trazo did not end within 60 s");
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exit_code, 0);
    QVERIFY(run.milliseconds >= 1500);
    const QImage picture(shot);
    QVERIFY2(!picture.isNull(), "no picture written");
    QVERIFY(picture.width() > 100 && picture.height() > 100);
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
