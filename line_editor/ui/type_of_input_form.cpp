/*
 * Lays out a small start window over a painted road picture and turns a click on either button
 * into inputChosen with 1 or 2. Positions are given in twips and converted to pixels, and the
 * picture is painted once, at the window's final size.
 */
#include "line_editor/ui/type_of_input_form.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "line_editor/ui/controls.h"
#include "line_editor/ui/twips.h"

namespace sulcor {
namespace {

// The centre line of the road in the picture, as a fraction of its size.
QPainterPath RoadPath(QSizeF size) {
  const double w = size.width(), h = size.height();
  // The path starts and ends 5% outside the picture, so the road's cut ends stay hidden. Both
  // curves run in direction (0.2w, 0.1h) where they meet, which keeps the bend smooth.
  QPainterPath path(QPointF(-0.05 * w, 0.9 * h));
  path.cubicTo(QPointF(0.2 * w, 1.0 * h), QPointF(0.25 * w, 0.2 * h), QPointF(0.45 * w, 0.3 * h));
  path.cubicTo(QPointF(0.65 * w, 0.4 * h), QPointF(0.7 * w, 1.1 * h), QPointF(1.05 * w, 1.15 * h));
  return path;
}

}  // namespace

QImage MakeBackgroundPicture(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient grass(0, 0, 0, size.height());
  grass.setColorAt(0, QColor(196, 222, 176));
  grass.setColorAt(1, QColor(120, 170, 100));
  painter.fillRect(image.rect(), grass);

  const QPainterPath road = RoadPath(QSizeF(size));
  const double road_width = size.height() * 0.34;
  // The wider stroke goes first and the road covers its middle, leaving 2 pixels of kerb on each
  // side. At a height of 98 the road is about 33 pixels wide.
  painter.strokePath(road, QPen(QColor(235, 235, 235), road_width + 4));  // kerbs
  painter.strokePath(road, QPen(QColor(140, 140, 145), road_width));
  QPen racing_line(QColor(200, 40, 40), 2, Qt::DashLine);
  painter.strokePath(road.translated(0, road_width * 0.18), racing_line);
  return image;
}

TypeOfInputForm::TypeOfInputForm(QWidget* parent) : LineCanvas(parent) {
  setObjectName("TypeOfInputForm");
  setWindowTitle("GPL Sulcor");
  // This comes to 427 by 98 pixels and must precede the background, which is made from size().
  setFixedSize(TwipSize(6405, 1470));
  SetBackground(MakeBackgroundPicture(size()));

  setFont(WindowFont(8.25));
  // Labels draw no background of their own, so the picture shows through.
  const QFont title_font = WindowFont(24);
  AddLabel(this, "Label1", "GPL Sulcor", TwipRect(0, 240, 4095, 615), {Qt::AlignHCenter | Qt::AlignTop, false, &title_font});
  // The heading ends at 4320 + 1815 = 6135 twips; the frame's gap uses the same two ends, so
  // change them together.
  AddLabel(this, "Label4", "Choose input source", TwipRect(4320, 120, 1815, 255), {Qt::AlignHCenter | Qt::AlignTop});
  QPushButton* lp = AddButton(this, "Command1", "GPL AI File (*.lp)", TwipRect(4200, 360, 2055, 375));
  QPushButton* text = AddButton(this, "Command2", "Sulcor Text file (*.txt)", TwipRect(4200, 840, 2055, 375));
  connect(lp, &QPushButton::clicked, this, [this] { emit inputChosen(1); });
  connect(text, &QPushButton::clicked, this, [this] { emit inputChosen(2); });
  // The frame round the two buttons, open at the top where its heading stands.
  AddFrame(this, TwipPoint(4080, 240), TwipPoint(6360, 1320), Px(4320), Px(6135));
}

}  // namespace sulcor
