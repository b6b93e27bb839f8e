// The program itself with ELEVO_SCREENSHOT: it saves its picture and ends by itself, also when
// the start-up shows message boxes that nobody answers.

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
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

    QProcess elevo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ELEVO_SCREENSHOT", shot);
    elevo.setProcessEnvironment(env);
    elevo.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    elevo.start(ELEVO_BINARY, {"--settings", folder.file("elevo.ini")});
    QVERIFY2(elevo.waitForStarted(10000), qPrintable(elevo.errorString()));
    // The picture is taken 1.5 s after start; a slow (sanitizer) build gets ample time beyond.
    const bool ended = elevo.waitForFinished(60000);
    if (!ended) {
      elevo.kill();
      elevo.waitForFinished(5000);
    }
    QVERIFY2(ended, "elevo did not end within 60 s");
    QCOMPARE(elevo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(elevo.exitCode(), 0);
    QVERIFY(clock.elapsed() >= 1500);
    const QImage picture(shot);
    QVERIFY2(!picture.isNull(), "no picture written");
    QVERIFY(picture.width() > 100 && picture.height() > 100);
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
