/*
 * Keeps a picture in image_, copies it to the screen on each paint event and reports mouse events
 * as signals with a button code and a position scaled from pixels. Resizing keeps the part of the
 * picture that still fits.
 */
#include "canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace elevo {
namespace {

// Buttons add up: left and right together give 3.
int ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

}  // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(Qt::white);
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void Canvas::resizeEvent(QResizeEvent*) {
  if (width() < 1 || height() < 1) return;
  QImage resized(size(), QImage::Format_RGB32);
  // New area takes the colour of the top-left pixel, which exists because the image starts at 1 by
  // 1 and empty sizes return early.
  resized.fill(image_.pixel(0, 0));
  QPainter painter(&resized);
  painter.drawImage(0, 0, image_);
  painter.end();
  image_ = resized;
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position() * kTwipsPerPixel;
  emit pressed(ButtonCode(event->button()), p.x(), p.y());
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position() * kTwipsPerPixel;
  // A move event has no single button of its own, so the set of held buttons is reported; 0 means
  // none.
  emit moved(ButtonCode(event->buttons()), p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position() * kTwipsPerPixel;
  emit released(ButtonCode(event->button()), p.x(), p.y());
}

}  // namespace elevo
