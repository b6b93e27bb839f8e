// elevo: the track height coefficient editor. Its settings file elevo.ini and the files it names
// are in the program's folder.

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "main_window.h"
#include "prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  elevo::MessageBoxPrompts prompts;
  elevo::MainWindow window(QCoreApplication::applicationDirPath(), &prompts);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.start();
  // ELEVO_SCREENSHOT=file.png: save a picture of the window once it has been drawn, then quit.
  const QString shot = qEnvironmentVariable("ELEVO_SCREENSHOT");
  if (!shot.isEmpty()) {
    QTimer::singleShot(1500, &window, [&window, shot] {
      window.grab().save(shot);
      QApplication::quit();
    });
  }
  return app.exec();
}
