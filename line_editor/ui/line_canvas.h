#pragma once
// A window area with a fixed picture behind it and straight lines drawn over it: the frames of the
// start and main windows and the colour samples of the legend. Child widgets lie on top.

#include <QImage>
#include <QLine>
#include <QColor>
#include <QWidget>
#include <vector>

namespace sulcor {

class LineCanvas : public QWidget {
 public:
  explicit LineCanvas(QWidget* parent = nullptr) : QWidget(parent) {}

  void SetBackground(const QImage& picture) { background_ = picture; }
  // Adds a line from one pixel to another; without a colour it is drawn in the text colour.
  void AddLine(QPoint from, QPoint to, QColor color = QColor(), int width = 1);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    QLine line;
    QColor color;
    int width;
  };
  QImage background_;
  std::vector<Line> lines_;
};

// Adds a frame round the rectangle from top_left to bottom_right, left open at the top between
// gap_from and gap_to (where a heading stands), or closed when the gap is empty.
void AddFrame(LineCanvas* canvas, QPoint top_left, QPoint bottom_right, int gap_from = 0, int gap_to = 0);

}  // namespace sulcor
