/*
 * Scales record fields into curves on an image and shows that image in a tool window with a
 * legend. Open() places the window, then renders into drawing_ at the window's fixed size.
 * paintEvent() just copies that image, so later changes to the records show only after another
 * Open(). Closing the window closes the legend too.
 */
#include "line_editor/ui/show_as_graph.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "line_editor/ui/controls.h"
#include "line_editor/ui/legend_window.h"
#include "line_editor/ui/twips.h"

namespace sulcor {
namespace {

float FieldValue(const LpRecord& record, int field) {
  switch (field) {
    case 0: return record.Speed;
    case 1: return record.Displacement;
    case 2: return record.CenterlineSpan;
    default: return record.DriftAngle;
  }
}

void PlotField(QPainter* painter, const std::vector<LpRecord>& records, int field, QSizeF size) {
  double largest = 0;
  for (const LpRecord& record : records) {
    const double v = FieldValue(record, field);
    // One NaN or infinity must not spoil the scale of the whole curve.
    if (std::isfinite(v)) largest = std::max(largest, std::abs(v));
  }
  // With a largest magnitude of 4 the scale is 5, so in a height of 311 the value 4 lands at y =
  // 31.1 and -4 at 279.9.
  const double scale = 1.25 * largest;
  if (scale == 0 || !std::isfinite(scale)) return;
  const double half = size.height() / 2;
  const double dx = size.width() / static_cast<double>(records.size());
  auto y_of = [&](double v) { return half - v / scale * half; };

  std::vector<QLineF> segments;
  segments.reserve(records.size());
  double x = 0;
  // The first segment runs from the last record's value to the first's, so records must not be
  // empty here.
  double previous = FieldValue(records.back(), field);
  for (const LpRecord& record : records) {
    const double v = FieldValue(record, field);
    // A value that is not finite drops both segments that touch it and leaves a gap, while x still
    // advances.
    if (std::isfinite(previous) && std::isfinite(v)) segments.emplace_back(x, y_of(previous), x + dx, y_of(v));
    x += dx;
    previous = v;
  }
  painter->setPen(QPen(kFieldColours[field], 1));
  painter->drawLines(segments.data(), static_cast<int>(segments.size()));
}

}  // namespace

QImage PlotRecords(const std::vector<LpRecord>& records, const std::array<bool, 4>& plotted, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QSizeF area(size);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(QLineF(0, area.height() / 2, area.width(), area.height() / 2));
  if (records.empty()) return image;
  for (int field = 0; field < 4; ++field)
    if (plotted[field]) PlotField(&painter, records, field, area);
  return image;
}

ShowAsGraph::ShowAsGraph(QWidget* parent) : QWidget(parent), legend_(new LegendWindow(this)) {
  setObjectName("ShowAsGraph");
  setWindowFlags(kToolWindowFlags);
  // Qt lets no tool window keep the program running; the program ends only after this one closes too.
  setAttribute(Qt::WA_QuitOnClose);
  setWindowTitle("Graph");
  setFixedSize(TwipSize(9915, 4665));
  // Qt does not clear the background under this attribute, so paintEvent() must cover every pixel,
  // even before a drawing exists.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ShowAsGraph::Open(const std::vector<LpRecord>& records, const std::array<bool, 4>& plotted,
                       const QWidget* beside) {
  CentreOnScreen(this);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr && beside != nullptr) {
    // The main window stays in view: the frame sizes are guessed from the main window's.
    const QRect main_frame = beside->frameGeometry();
    const int frame_extra = main_frame.height() - beside->height();
    // With the main frame's bottom at 600, an extra of 30 and a height of 311, the screen must
    // reach below 941; otherwise the window stays centred.
    if (main_frame.bottom() + frame_extra + height() < screen->availableGeometry().bottom())
      move(x(), main_frame.bottom() + 1);
  }
  show();
  drawing_ = PlotRecords(records, plotted, size());
  update();
  legend_->show();
  if (screen != nullptr) legend_->move(screen->availableGeometry().topLeft());
}

void ShowAsGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (drawing_.isNull()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  painter.drawImage(0, 0, drawing_);
}

void ShowAsGraph::closeEvent(QCloseEvent* event) {
  // The QPointer turns null if the legend has already been destroyed.
  if (legend_) legend_->close();
  event->accept();
}

}  // namespace sulcor
