#pragma once
// What trazo's window tests share: the boxes answered from a script, the window on the example
// track, and the colours of the plan's pixels.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>

#include "common/qt/ui_test_support.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"
#include "layout_editor/ui/plan_view.h"

namespace trazo::test {

// Answers the boxes from queues; a question asked with none left is cancelled.
class ScriptedDialogs : public Dialogs, public editor::test::RecordingPrompts {
 public:
  QString openFileName(QWidget*, const QString&) override { return next(file_names); }
  QString saveFileName(QWidget*, const QString&, const QString&) override { return next(file_names); }
  std::optional<double> askNumber(QWidget*, const QString&, const QString&, double, double, double) override {
    return numbers.empty() ? std::nullopt : std::optional<double>(next(numbers));
  }
  std::optional<int> askChoice(QWidget*, const QString&, const QString&, const QStringList&, int) override {
    return choices.empty() ? std::nullopt : std::optional<int>(next(choices));
  }
  std::deque<QString> file_names;
  std::deque<double> numbers;
  std::deque<int> choices;

 private:
  template <typename T>
  static T next(std::deque<T>& queue) {
    if (queue.empty()) return T();
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

inline const QString kExample = EXAMPLES_DIR "/example.toml";

// A shown window with the example open; section 0 is the 250 m start straight heading east.
struct ExampleWindow {
  ScriptedDialogs dialogs;
  MainWindow window{&dialogs};
  explicit ExampleWindow(QSize size = {1200, 800}) {
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(kExample));
  }
};

inline bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The colour the plan gives a point, from the widget's picture.
inline QColor PixelAt(PlanView* plan, QPointF ground) {
  const QImage picture = plan->grab().toImage();
  const QPointF at = plan->screenOf(ground) * picture.devicePixelRatio();
  return picture.pixelColor(at.toPoint());
}

// Within `tolerance` in each channel.
inline bool SameColour(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace trazo::test
