#pragma once
// What trazo's window tests share: the boxes answered from a script, the window on the example
// track, the colours of the plan's pixels, and a person's clicks and typing.

#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>

#include "common/qt/ui_test_support.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/main_window.h"
#include "layout_editor/ui/plan_view.h"
#include "mesh/surface_polygons.h"
#include "track/track_description.h"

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

// A shown window, active so that its shortcuts work.
inline void ShowActive(QWidget* window, QSize size) {
  window->resize(size);
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
}

// A shown window with the example open; section 0 is the 250 m start straight heading east.
struct ExampleWindow {
  ScriptedDialogs dialogs;
  MainWindow window{&dialogs};
  explicit ExampleWindow(QSize size = {1200, 800}) {
    ShowActive(&window, size);
    QVERIFY(window.openFile(kExample));
  }
};

// The example's description alone in a folder of its own, open in a window: saves touch no
// committed file, and there are no side files to go stale when sections are added.
struct CopiedExampleWindow {
  QTemporaryDir dir;
  const QString path = dir.filePath("example.toml");
  ScriptedDialogs dialogs;
  MainWindow window{&dialogs};
  CopiedExampleWindow() {
    QVERIFY(QFile::copy(kExample, path));
    ShowActive(&window, {1200, 800});
    QVERIFY(window.openFile(path));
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

// A point of the ground `lat` metres left of the centre line at fraction t of a section.
inline QPointF Ground(const kurvex::TrackDescription& td, int section, double t, double lat) {
  const kurvex::XY p = kurvex::SectionPoint(td.sections[std::size_t(section)], t, lat);
  return {p.x, p.y};
}

// A click on a row of the section list, with keys held (Ctrl toggles, Shift extends).
inline void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(row)).center());
}

// Types into a field as a person does: the old text selected and replaced, then Enter (or not).
inline void Type(QLineEdit* field, const QString& text, bool enter = true) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  if (enter) QTest::keyClick(field, Qt::Key_Return);
}

// Types `text` into a cell as a person does: the cell made current, F2, the text, Enter.
inline void TypeInto(QTableWidget* table, int row, int column, const QString& text) {
  table->setCurrentCell(row, column);
  table->setFocus();
  QTest::keyClick(table, Qt::Key_F2);
  QWidget* editor = table->indexWidget(table->model()->index(row, column));
  QVERIFY(editor != nullptr);
  if (auto* box = qobject_cast<QComboBox*>(editor)) editor = box->lineEdit();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view takes a line's text in a queued call
}

}  // namespace trazo::test
