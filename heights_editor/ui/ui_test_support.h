#pragma once
// Shared pieces of the window tests: a program folder with a settings file, a small track and a
// points file; the recording message boxes and mouse gestures of all the editors' tests.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <string>

#include "common/qt/ui_test_support.h"
#include "main_window.h"

namespace elevo::test {

using editor::test::Drag;
using editor::test::Move;
using editor::test::Press;
using editor::test::RecordingPrompts;
using editor::test::Release;

// The [Plot] and [Zoom] keys of the test settings; colours all differ so that pixels tell them apart.
inline const char* kZoomAndPlot =
    "[Zoom]\r\nHZoom_fast=5\r\nHZoom_speed=0.1\r\nHLargeScroll=0.9\r\nHSmallScroll=0.1\r\n"
    "VZoom_fast=5\r\nVZoom_speed=0.1\r\nVLargeScroll=0.9\r\nVSmallScroll=0.1\r\n"
    "[Plot]\r\nmtrace_points_high=400\r\notrace_points_high=100\r\nmtrace_points_low=100\r\n"
    "otrace_points_low=0\r\nhorizontalline_color=808080\r\nverticalline_color=C8C8C8\r\n"
    "selectline_color=FF00FF\r\ncamber_height_rate=0.3\r\nmin_heightlines_gap=30\r\n"
    "backcolor=FFFFFF\r\nbase_points_color=FF0000\r\nbase_foretrace_color=0000FF\r\n"
    "base_backtrace_color=00A000\r\n";

// A program folder. The standard track "test.GTK": five traces at -6, -3, 0, 3 and 6 m and
// six sections (straight 100 m, left corner r 50 m over 90 degrees, straight 80 m, right corner
// r 40 m over 90 degrees, straight 60 m, left corner r 30 m over 180 degrees); trace t of
// section s starts at s + 0.1 t metres and climbs 1 m over the section.
class ProgramFolder {
 public:
  ProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;
  // elevo.ini naming gtk, save and points files, with the test [Zoom] and [Plot] keys.
  void writeSettings(const QString& gtk = "test.GTK", const QString& save = "test.GTK",
                     const QString& points = "test.pts") const;
  void writeTrack(const QString& name = "test.GTK") const;
  // Base points of pair 0 for every trace: a ramp from 0 m to 12 m over the first 300 m.
  void writePoints(const QString& name = "test.pts") const;

 private:
  QTemporaryDir dir_;
};

}  // namespace elevo::test
