#include "line_editor/ui/type_of_input_form.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "line_editor/ui/twips.h"

namespace sulcor {
namespace {

QFont ArialBold(double points) {
  QFont font("Arial");
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, double points, QRect at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(ArialBold(points));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setGeometry(at);
  return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, QRect at) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setFont(ArialBold(8.25));
  button->setGeometry(at);
  return button;
}

// The centre line of the road in the picture, as a fraction of its size.
QPainterPath RoadPath(QSizeF size) {
  QPainterPath path(QPointF(-0.05 * size.width(), 0.95 * size.height()));
  path.cubicTo(QPointF(0.25 * size.width(), 1.05 * size.height()), QPointF(0.30 * size.width(), 0.10 * size.height()),
               QPointF(0.60 * size.width(), 0.35 * size.height()));
  path.cubicTo(QPointF(0.85 * size.width(), 0.55 * size.height()), QPointF(0.95 * size.width(), 0.15 * size.height()),
               QPointF(1.05 * size.width(), 0.05 * size.height()));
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
  painter.strokePath(road, QPen(QColor(235, 235, 235), road_width + 4));  // kerbs
  painter.strokePath(road, QPen(QColor(140, 140, 145), road_width));
  QPen racing_line(QColor(200, 40, 40), 2, Qt::DashLine);
  painter.strokePath(road.translated(0, road_width * 0.18), racing_line);
  return image;
}

TypeOfInputForm::TypeOfInputForm(QWidget* parent) : LineCanvas(parent) {
  setObjectName("TypeOfInputForm");
  setWindowTitle("GPL Sulcor");
  setFixedSize(TwipSize(6405, 1470));
  SetBackground(MakeBackgroundPicture(size()));

  AddLabel(this, "Label1", "GPL Sulcor", 24, TwipRect(0, 240, 4095, 615));
  AddLabel(this, "Label4", "Choose input source", 8.25, TwipRect(4320, 120, 1815, 255));
  QPushButton* lp = AddButton(this, "Command1", "GPL AI File (*.lp)", TwipRect(4200, 360, 2055, 375));
  QPushButton* text = AddButton(this, "Command2", "Sulcor Text file (*.txt)", TwipRect(4200, 840, 2055, 375));
  connect(lp, &QPushButton::clicked, this, [this] { emit inputChosen(1); });
  connect(text, &QPushButton::clicked, this, [this] { emit inputChosen(2); });
  // The frame round the two buttons, open at the top where its heading stands.
  AddFrame(this, TwipPoint(4080, 240), TwipPoint(6360, 1320), Px(4320), Px(6135));
}

}  // namespace sulcor
