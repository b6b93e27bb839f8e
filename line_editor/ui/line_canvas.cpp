/*
 * Keeps lines in a list and repaints them over the background in the order they were added.
 */
#include "line_editor/ui/line_canvas.h"

#include <QPainter>

namespace sulcor {

void LineCanvas::AddLine(QPoint from, QPoint to, QColor color, int width) {
  lines_.push_back({QLine(from, to), color, width});
  update();
}

void LineCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!background_.isNull()) painter.drawImage(0, 0, background_);
  for (const Line& line : lines_) {
    // An unset colour is looked up at paint time, so such lines follow a changed palette.
    painter.setPen(QPen(line.color.isValid() ? line.color : palette().color(QPalette::WindowText), line.width));
    painter.drawLine(line.line);
  }
}

void AddFrame(LineCanvas* canvas, QPoint top_left, QPoint bottom_right, int gap_from, int gap_to) {
  const QPoint top_right(bottom_right.x(), top_left.y());
  const QPoint bottom_left(top_left.x(), bottom_right.y());
  if (gap_from < gap_to) {
    canvas->AddLine(top_left, QPoint(gap_from, top_left.y()));
    canvas->AddLine(QPoint(gap_to, top_left.y()), top_right);
  } else {
    canvas->AddLine(top_left, top_right);
  }
  canvas->AddLine(top_left, bottom_left);
  canvas->AddLine(bottom_left, bottom_right);
  canvas->AddLine(top_right, bottom_right);
}

}  // namespace sulcor
