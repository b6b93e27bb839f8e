#include "layout_editor/ui/plan_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace trazo {
namespace {

constexpr double kClickSlop = 4;  // pixels a click may wander and stay a click
constexpr double kMargin = 20;
constexpr double kMinScale = 1e-4, kMaxScale = 1e3;

}  // namespace

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
}

void PlanView::setPlan(PlanGeometry plan, bool fit) {
  plan_ = std::move(plan);
  if (fit || !fitted_) fitAll();
  update();
}

void PlanView::setSelection(const PlanSelection& selection) {
  selection_ = selection;
  update();
}

void PlanView::fitAll() {
  const QRectF box = plan_.bounds.isValid() ? plan_.bounds : QRectF(-50, -50, 100, 100);
  centre_ = box.center();
  const double w = std::max(1.0, width() - 2 * kMargin), h = std::max(1.0, height() - 2 * kMargin);
  scale_ = std::clamp(std::min(w / std::max(box.width(), 1.0), h / std::max(box.height(), 1.0)), kMinScale, kMaxScale);
  fitted_ = true;
  update();
}

QTransform PlanView::toScreen() const {
  QTransform t;
  t.translate(width() / 2.0, height() / 2.0);
  t.scale(scale_, -scale_);  // north up
  t.translate(-centre_.x(), -centre_.y());
  return t;
}

void PlanView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPlan(painter, size(), plan_, toScreen(), selection_);
  if (gesture_ == Gesture::box) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box_);
  }
}

void PlanView::resizeEvent(QResizeEvent*) {
  // Until the person zooms or pans, the whole track stays in view.
  if (gesture_ == Gesture::none && fitted_ && !moved_) fitAll();
}

void PlanView::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  const QPointF ground = groundOf(at);
  scale_ = std::clamp(scale_ * std::pow(1.25, event->angleDelta().y() / 120.0), kMinScale, kMaxScale);
  // The ground point under the pointer stays there.
  centre_ += ground - groundOf(at);
  moved_ = true;
  update();
  event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_at_ = last_at_ = event->position();
  const int current = selection_.current;
  const bool on_handle = current >= 0 && current < int(plan_.sections.size()) &&
                         QLineF(screenOf(plan_.sections[std::size_t(current)].end), pressed_at_).length() <=
                             kHandleRadius + 3;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  gesture_ = on_handle && !shift ? Gesture::handle : shift ? Gesture::box : Gesture::pan;
  box_ = QRectF(pressed_at_, pressed_at_);
  if (gesture_ == Gesture::handle) ++drags_;
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (gesture_ == Gesture::handle) {
    emit handleDragged(selection_.current, groundOf(at), drags_);
  } else if (gesture_ == Gesture::box) {
    box_ = QRectF(pressed_at_, at).normalized();
    update();
  } else if (gesture_ == Gesture::pan && (QLineF(at, pressed_at_).length() > kClickSlop || moved_)) {
    centre_ -= groundOf(at) - groundOf(last_at_);
    moved_ = true;
    update();
  }
  last_at_ = at;
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Gesture ended = gesture_;
  gesture_ = Gesture::none;
  const bool click = QLineF(event->position(), pressed_at_).length() <= kClickSlop;
  if (ended == Gesture::box && !click) {
    update();
    emit boxSelected(QRectF(groundOf(pressed_at_), groundOf(event->position())).normalized());
  } else if (ended != Gesture::handle && click) {
    update();
    const int section = SectionAt(plan_, groundOf(event->position()));
    if (section >= 0) emit sectionClicked(section, event->modifiers());
  }
}

}  // namespace trazo
