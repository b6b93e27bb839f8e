// The graph and legend windows: what the plot shows, checked on the rendered window.

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <QTest>

#include "line_editor/ui/legend_window.h"
#include "line_editor/ui/show_as_graph.h"
#include "line_editor/ui/ui_test_support.h"

namespace sulcor::testing {
namespace {

RecordSet WithSpeeds(const std::vector<float>& speeds) {
  RecordSet set = SampleRecords(static_cast<int>(speeds.size()));
  for (size_t i = 0; i < speeds.size(); ++i) set.records[i].Speed = speeds[i];
  return set;
}

// Opens the records, checks the boxes of the given fields and presses "Graph".
ShowAsGraph* OpenGraph(ProgramFixture& f, const RecordSet& set, std::initializer_list<int> fields) {
  MainWindow* window = f.OpenLp(set);
  for (int field : fields) QTest::mouseClick(window->findChild<QCheckBox*>(QString("Check1_%1").arg(field)), Qt::LeftButton);
  QTest::mouseClick(window->findChild<QPushButton*>("GraphButton"), Qt::LeftButton);
  ShowAsGraph* graph = f.program().graphWindow();
  if (graph != nullptr && !QTest::qWaitForWindowExposed(graph)) qWarning("graph window not exposed");
  return graph;
}

QImage Rendered(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

int CountColour(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

// Whether the colour is within two pixels of the point (fractions of the width and height).
bool ColourNear(const QImage& image, QColor colour, double fx, double fy) {
  const int cx = static_cast<int>(fx * (image.width() - 1)), cy = static_cast<int>(fy * image.height());
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) return true;
  return false;
}

// Runs the application's event loop, as the program does, around a user action; whether the
// application then ended by itself.
bool QuitsAfter(const std::function<void()>& action) {
  constexpr int kStillRunning = 7;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
  QTimer::singleShot(0, [&] {
    action();
    watchdog.start(1000);
  });
  return QCoreApplication::exec() != kStillRunning;
}

const QColor kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

}  // namespace

class ShowAsGraphTest : public QObject {
  Q_OBJECT
 private slots:
  void plotsCheckedFieldsOverMiddleLine();
  void curveShape_data();
  void curveShape();
  void zeroFieldDrawsNoCurve();
  void secondGraphPressKeepsPlot();
  void legendBesideGraphAndClosedWithIt();
  void openGraphKeepsProgramRunning();
};

void ShowAsGraphTest::plotsCheckedFieldsOverMiddleLine() {
  ProgramFixture f;
  ShowAsGraph* graph = OpenGraph(f, SampleRecords(50), {1});
  QVERIFY(graph != nullptr);
  QCOMPARE(graph->windowTitle(), QString("Graph"));
  const QImage image = Rendered(graph);
  QCOMPARE(image.size(), QSize(661, 311));
  // The black middle line runs across the whole window.
  for (double fx : {0.0, 0.5, 1.0}) QVERIFY(ColourNear(image, kBlack, fx, 0.5));
  // Displacement only: blue, no green. Its values fall from -0.5 to -25, so the curve runs below
  // the middle line and reaches 80 % of the half height at the right.
  QVERIFY(CountColour(image, kBlue) > 300);
  QCOMPARE(CountColour(image, kGreen), 0);
  QVERIFY(ColourNear(image, kBlue, 1.0, 0.9));
  for (int y = 0; y < image.height() / 2 - 1; ++y) QVERIFY(image.pixelColor(image.width() / 2, y) != kBlue);
}

void ShowAsGraphTest::curveShape_data() {
  QTest::addColumn<std::vector<float>>("speeds");
  QTest::addColumn<std::vector<QPointF>>("points");  // fractions of the width and height
  // One record: a horizontal segment across the window at the value's height.
  QTest::newRow("one record") << std::vector<float>{3.0f}
                              << std::vector<QPointF>{{0, 0.1}, {0.25, 0.1}, {0.5, 0.1}, {1.0, 0.1}};
  // Two records: the curve starts at the left edge with the last record's value.
  QTest::newRow("starts with last record") << std::vector<float>{4.0f, -4.0f}
                                           << std::vector<QPointF>{{0, 0.9}, {0.5, 0.1}, {0.75, 0.5}};
}

void ShowAsGraphTest::curveShape() {
  QFETCH(std::vector<float>, speeds);
  QFETCH(std::vector<QPointF>, points);
  ProgramFixture f;
  const QImage image = Rendered(OpenGraph(f, WithSpeeds(speeds), {0}));
  for (const QPointF& p : points) QVERIFY2(ColourNear(image, kGreen, p.x(), p.y()), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
  if (speeds.size() == 1) {
    const int row = static_cast<int>(0.1 * image.height());
    int green_rows = 0;
    for (int y = 0; y < image.height(); ++y) green_rows += image.pixelColor(image.width() / 2, y) == kGreen;
    QCOMPARE(green_rows, 1);
    QCOMPARE(CountColour(image, kGreen), image.width());
    QVERIFY(image.pixelColor(0, row) == kGreen || image.pixelColor(0, row + 1) == kGreen);
  }
}

void ShowAsGraphTest::zeroFieldDrawsNoCurve() {
  ProgramFixture f;
  const QImage image = Rendered(OpenGraph(f, WithSpeeds({0, 0, 0, 0}), {0}));
  QCOMPARE(CountColour(image, kGreen), 0);
  QVERIFY(ColourNear(image, kBlack, 0.5, 0.5));
  QVERIFY(CountColour(image, kBlack) >= image.width() - 1);
}

void ShowAsGraphTest::secondGraphPressKeepsPlot() {
  ProgramFixture f;
  ShowAsGraph* graph = OpenGraph(f, SampleRecords(20), {0});
  const QImage before = Rendered(graph);
  MainWindow* window = f.program().mainWindow();
  // A committed change and another checked field do not reach the open graph.
  f.dialogs.inputs.push_back("20");
  Type(ValueBox(window, 0), "-100");
  QTest::mouseClick(window->findChild<QPushButton*>("StepToBtton"), Qt::LeftButton);
  QCOMPARE(f.program().records().Record(1).Speed, -100.0f);
  QTest::mouseClick(window->findChild<QCheckBox*>("Check1_1"), Qt::LeftButton);
  QTest::mouseClick(window->findChild<QPushButton*>("GraphButton"), Qt::LeftButton);
  QCOMPARE(f.program().graphWindow(), graph);
  QCOMPARE(Rendered(graph), before);
  QCOMPARE(CountColour(before, kBlue), 0);
}

void ShowAsGraphTest::legendBesideGraphAndClosedWithIt() {
  ProgramFixture f;
  ShowAsGraph* graph = OpenGraph(f, SampleRecords(5), {0, 1, 2, 3});
  QPointer<LegendWindow> legend = graph->legend();
  QVERIFY(legend->isVisible());
  QCOMPARE(legend->windowTitle(), QString("Legend"));
  QCOMPARE(legend->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
  const QImage sample = Rendered(legend);
  const QColor colours[4] = {kGreen, kBlue, QColor(255, 0, 0), QColor(255, 0, 255)};
  for (int row = 0; row < 4; ++row) {
    const int y = 24 * (row + 1);
    QVERIFY(sample.pixelColor(20, y) == colours[row] || sample.pixelColor(20, y - 1) == colours[row]);
  }
  QVERIFY(graph->close());
  QTRY_VERIFY(legend.isNull() || !legend->isVisible());
  QTRY_VERIFY(f.program().graphWindow() == nullptr);
  QVERIFY(f.program().mainWindow()->isVisible());  // the main window stays usable
}

// The program ends when its last window closes, and the graph window counts as one of them.
void ShowAsGraphTest::openGraphKeepsProgramRunning() {
  ProgramFixture f;
  ShowAsGraph* graph = OpenGraph(f, SampleRecords(5), {0});
  QVERIFY(f.program().mainWindow()->close());  // its title bar's close button
  QVERIFY(f.start()->isVisible());
  QVERIFY(!QuitsAfter([&] { f.start()->close(); }));
  QVERIFY(graph->isVisible());
  QVERIFY(QuitsAfter([&] { graph->close(); }));
}

}  // namespace sulcor::testing

QTEST_MAIN(sulcor::testing::ShowAsGraphTest)
#include "show_as_graph_test.moc"
