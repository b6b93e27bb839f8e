/*
 * Writes the settings, track and points files that the window tests run on into a temporary
 * folder. The folder is deleted together with its ProgramFolder, so that object must outlive
 * whatever still uses the files.
 */
#include "ui_test_support.h"

#include <QFile>

#include "track/track_fixture.h"

namespace elevo::test {

ProgramFolder::ProgramFolder() { dir_.setAutoRemove(true); }

// Replaces a file that already exists, since WriteOnly truncates it.
void ProgramFolder::write(const QString& name, const QByteArray& bytes) const {
  QFile f(file(name));
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray ProgramFolder::read(const QString& name) const {
  QFile f(file(name));
  // A file that can't be opened reads the same as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProgramFolder::writeSettings(const QString& gtk, const QString& save, const QString& points) const {
  const QString comment = gtk.isEmpty() ? "" : " ; the track";
  const QString files = "[Files]\r\nGTK_file=" + gtk + comment + "\r\nsave_file=" + save + "\r\npoints_file=" + points +
                        "\r\n";
  write("elevo.ini", (files + kZoomAndPlot).toUtf8());
}

void ProgramFolder::writeTrack(const QString& name) const {
  kurvex::TrackFixture f({-6, -3, 0, 3, 6});
  f.AddStraight(100);
  f.AddCorner(50, 90);
  f.AddStraight(80);
  f.AddCorner(40, -90);
  f.AddStraight(60);
  f.AddCorner(30, 180);
  for (int s = 0; s < f.SectionCount(); ++s) {
    // t counts from 0 here, hence t + 1: section 2 of the second trace starts at 2.2 m.
    for (int t = 0; t < f.TraceCount(); ++t) f.SetHeights(s, t, {0, 0, 1, s + 0.1 * (t + 1)});
    f.AddWall(s, {-8, -8, 0, 0, 1, 0, 0, 0});
    f.AddWall(s, {8, 8, 0, 0, 1, 0, 0, 0});
  }
  std::string err;
  f.WriteTo(file(name).toStdString(), &err);
}

void ProgramFolder::writePoints(const QString& name) const {
  write(name, "0;0;0;0;0\r\n1;0\r\n100;4\r\n200;8\r\n300;12\r\n");
}

}  // namespace elevo::test
