// elevo: the track height coefficient editor. Its settings file elevo.ini and the files it names
// are in the program's folder.

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "main_window.h"
#include "prompts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  elevo::MessageBoxPrompts prompts;
  elevo::MainWindow window(QCoreApplication::applicationDirPath(), &prompts);
  // ELEVO_SCREENSHOT=file.png: save a picture of the screen (or of the window where the screen
  // cannot be read) once the window has been drawn, then quit; a message box open then is shown too.
  const QString shot = qEnvironmentVariable("ELEVO_SCREENSHOT");
  bool shot_taken = false;
  if (!shot.isEmpty()) {
    QTimer::singleShot(1500, &window, [&window, &shot, &shot_taken] {
      QPixmap picture;
      if (QScreen* screen = QGuiApplication::primaryScreen()) picture = screen->grabWindow(0);
      if (picture.isNull()) picture = window.grab();
      picture.save(shot);
      shot_taken = true;
      QApplication::quit();
    });
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  window.start();
  return shot_taken ? 0 : app.exec();
}
