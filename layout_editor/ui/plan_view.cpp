/*
 * Draws the track plan and turns pointer, wheel and key input into view changes or into signals
 * that ask for edits. Drawing and picking both go through toScreen(), built from centre_ and
 * scale_, so what is hit matches what is painted. A press chooses a gesture_, moves feed it, and
 * the release ends it. Drags of a handle or wall leave plan_ untouched: they emit a proposed value
 * with a drag number, and the shown geometry changes when setPlan() brings a new plan. moved_
 * records that the view was placed on purpose and stops resizes from refitting it.
 */
#include "layout_editor/ui/plan_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace trazo {
namespace {

constexpr double kClickSlop = 4;  // pixels a click may wander and stay a click
constexpr double kMargin = 20;
// The lower bound keeps the scale above zero, which toScreen() needs to stay invertible for
// groundOf().
constexpr double kMinScale = 1e-4, kMaxScale = 1e3;
constexpr double kWallReach = 5;  // pixels from a wall line that still pick it

}  // namespace

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  setMouseTracking(true);  // the status bar follows the pointer
  setFocusPolicy(Qt::ClickFocus);
}

// The height shading is derived from the track, so while it is on it is computed again for a new
// one. Until a first fit has happened the plan is fitted whatever the caller asks.
void PlanView::setPlan(PlanGeometry plan, bool fit) {
  plan_ = std::move(plan);
  if (shading_ && plan_.track) shading_ = HeightShadingOf(*plan_.track);
  if (fit || !fitted_) fitAll();
  update();
}

void PlanView::setSelection(const PlanSelection& selection) {
  // Compared before selection_ is overwritten. Extending the run around the same current section
  // therefore does not pan.
  const bool moved_on = selection.current != selection_.current;
  selection_ = selection;
  if (moved_on && !clicked_ && selection.current >= 0 && selection.current < int(plan_.sections.size())) {
    // A section picked elsewhere is brought into view as it is, without a change of zoom.
    const QRectF box = plan_.sections[std::size_t(selection.current)].box;
    // The widget's rectangle mapped back to ground gives the visible area in the same metres as
    // the section's box.
    const QRectF visible = toScreen().inverted().mapRect(QRectF(rect()));
    if (!visible.contains(box)) {
      centre_ = box.center();
      moved_ = true;
    }
  }
  update();
}

void PlanView::fitBox(const QRectF& box) {
  centre_ = box.center();
  // The margins are taken off both sides, and the floor of 1 keeps the scale positive in a tiny
  // widget. A 440 by 340 widget leaves 400 by 300 pixels; a box of 200 by 100 metres then allows 2
  // and 3 pixels per metre, and the smaller, 2, shows it whole.
  const double w = std::max(1.0, width() - 2 * kMargin), h = std::max(1.0, height() - 2 * kMargin);
  setScale(std::min(w / std::max(box.width(), 1.0), h / std::max(box.height(), 1.0)));
}

void PlanView::setScale(double scale) {
  scale_ = std::clamp(scale, kMinScale, kMaxScale);
  update();
}

void PlanView::fitAll() {
  fitBox(plan_.bounds.isValid() ? plan_.bounds : QRectF(-50, -50, 100, 100));
  fitted_ = true;
  // Cleared last, so later resizes fit the track again until the next zoom or pan.
  moved_ = false;
}

void PlanView::zoomToSelection() {
  QRectF box;
  for (const int s : selection_.sections) {
    // Indices outside the current plan are skipped, since the selection and the plan are set
    // separately.
    if (s >= 0 && s < int(plan_.sections.size())) box = box.united(plan_.sections[std::size_t(s)].box);
  }
  if (box.isEmpty()) return;
  fitBox(box);
  moved_ = true;
}

void PlanView::zoomBy(double factor) {
  setScale(scale_ * factor);
  moved_ = true;
}

void PlanView::setHeightShading(bool on) {
  if (on && plan_.track) {
    shading_ = HeightShadingOf(*plan_.track);
  } else {
    shading_.reset();
  }
  update();
}

void PlanView::showPlace(QPointF ground) {
  centre_ = ground;
  moved_ = true;
  update();
}

// The steps apply to a point in reverse order: centre_ to the origin, scale and flip, then the
// origin to the middle of the widget. With centre (10, 20), scale 2 and a 400 by 300 widget,
// ground (15, 30) becomes (5, 10), then (10, -20), then pixel (210, 130).
QTransform PlanView::toScreen() const {
  QTransform t;
  t.translate(width() / 2.0, height() / 2.0);
  t.scale(scale_, -scale_);  // north up
  t.translate(-centre_.x(), -centre_.y());
  return t;
}

void PlanView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPlan(painter, size(), plan_, toScreen(), selection_, shading(), traced_);
  paintReadout(painter);
  if (gesture_ == Gesture::box) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box_);
  }
}

void PlanView::setTracedLine(QPolygonF line) {
  traced_ = std::move(line);
  update();
}

void PlanView::paintReadout(QPainter& painter) const {
  if (readout_.isEmpty()) return;
  const QRectF text = painter.fontMetrics().boundingRect(readout_).toRectF().adjusted(-5, -3, 5, 3);
  // Above and right of the pointer, kept inside the view.
  QPointF at = last_at_ + QPointF(16, -16 - text.height());
  at.setX(std::min(at.x(), width() - text.width() - 2));
  at.setY(std::max(at.y(), 2.0));
  PaintNote(painter, QRectF(at, text.size()), readout_);
}

// A refit in the middle of a gesture would move the ground under the pointer, so it waits for a
// resize with no gesture running.
void PlanView::resizeEvent(QResizeEvent*) {
  // Until the person zooms or pans, the whole track stays in view.
  if (gesture_ == Gesture::none && fitted_ && !moved_) fitAll();
}

void PlanView::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  // Read before the scale changes; the difference from the same pixel's ground afterwards is what
  // the centre must shift by.
  const QPointF ground = groundOf(at);
  // One ordinary wheel notch is 120 units, a factor of 1.25. Finer devices send fractions of it,
  // and turning back by the same amount divides it out again.
  setScale(scale_ * std::pow(1.25, event->angleDelta().y() / 120.0));
  // The ground point under the pointer stays there.
  centre_ += ground - groundOf(at);
  moved_ = true;
  event->accept();
}

bool PlanView::onHandle(QPointF pixel) const {
  const int current = selection_.current;
  return current >= 0 && current < int(plan_.sections.size()) &&
         QLineF(screenOf(plan_.sections[std::size_t(current)].end), pixel).length() <= kHandleRadius + 3;
}

void PlanView::mousePressEvent(QMouseEvent* event) {
  // A second button pressed during a gesture is ignored, so button_ keeps naming the one whose
  // release ends it.
  if (gesture_ != Gesture::none || (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)) return;
  button_ = event->button();
  pressed_at_ = last_at_ = event->position();
  dragging_ = false;
  gesture_ = Gesture::pan;
  if (button_ != Qt::LeftButton) return;
  // The handle is tested first, so it wins where it lies over a wall line. The wall reach is
  // divided by scale_ to make it metres: 5 pixels at scale 2 is 2.5 m.
  if (onHandle(pressed_at_)) {
    gesture_ = Gesture::handle;
  } else if (wall_ = WallLineAt(plan_, selection_.sections, groundOf(pressed_at_), kWallReach / scale_);
             wall_.section >= 0) {
    gesture_ = Gesture::wall;
    const kurvex::TrackDescription& td = *plan_.track;
    const kurvex::Wall& w = td.walls[std::size_t(td.sections[std::size_t(wall_.section)].WallIdx + wall_.wall)];
    // A wall with equal ends moves as a whole. Otherwise the half that was gripped decides: t of
    // 0.3 moves the from end, 0.5 or more the to end.
    wall_ends_ = w.From == w.To ? WallEnds::both : wall_.t < 0.5 ? WallEnds::from : WallEnds::to;
  } else if (event->modifiers().testFlag(Qt::ShiftModifier)) {
    gesture_ = Gesture::box;
    box_ = QRectF(pressed_at_, pressed_at_);
  }
  // Counted at the press, so every signal of one drag carries the same number and the receiver can
  // group or take back its changes.
  if (gesture_ == Gesture::handle || gesture_ == Gesture::wall) ++drags_;
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  emit pointerMoved(groundOf(at));
  // Once past the slop this stays true until the next press, so coming back to the starting pixel
  // does not turn a drag into a click.
  dragging_ = dragging_ || QLineF(at, pressed_at_).length() > kClickSlop;
  if (!dragging_) return;
  if (gesture_ == Gesture::handle || gesture_ == Gesture::wall) {
    last_at_ = at;
    dragTo(at, event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  if (gesture_ == Gesture::pan) {
    // Both points are mapped with the same centre, so their difference is the ground distance
    // moved; subtracting it keeps the grabbed point under the pointer.
    centre_ -= groundOf(at) - groundOf(last_at_);
    moved_ = true;
    update();
  } else if (gesture_ == Gesture::box) {
    box_ = QRectF(pressed_at_, at).normalized();
    update();
  }
  last_at_ = at;
}

void PlanView::dragTo(QPointF pixel, bool free) {
  const QPointF ground = groundOf(pixel);
  const int decimals = free ? 2 : 1;
  if (gesture_ == Gesture::handle) {
    const int section = selection_.current;
    const PlanSection& shown = plan_.sections[std::size_t(section)];
    double value = shown.straight ? DraggedLength(shown, ground) : DraggedArc(shown, ground);
    if (!free) value = Snapped(value, shown.straight ? kLengthStep : kArcStep);
    readout_ = shown.straight ? QString("length %1 m").arg(value, 0, 'f', decimals)
                              : QString("arc %1\u00b0").arg(value, 0, 'f', decimals);
    update();
    // Emitted last: a receiver may answer with setPlan(), which replaces the sections that shown
    // refers into.
    emit handleDragged(section, value, drags_);
    return;
  }
  const std::optional<TrackPlace> place = PlaceIn(*plan_.track, wall_.section, ground.x(), ground.y());
  // Where the pointer has no place in the wall's section, nothing is emitted and the last value
  // stands.
  if (!place) return;
  const double lat = free ? place->lat : Snapped(place->lat, kLengthStep);
  const char* ends = wall_ends_ == WallEnds::both ? "" : wall_ends_ == WallEnds::from ? " from" : " to";
  // Numbered from 1 at the right of its section, as the walls table and the findings number walls.
  const int number = wall_.wall + 1;
  readout_ = QString("wall %1%2 %3 m").arg(number).arg(ends).arg(lat, 0, 'f', decimals);
  update();
  emit wallDragged(wall_.section, wall_.wall, wall_ends_, lat, drags_);
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != button_ || gesture_ == Gesture::none) return;
  const Gesture ended = gesture_;
  // Reset before the signals below, so whatever they trigger finds the view with no gesture
  // running.
  gesture_ = Gesture::none;
  readout_.clear();
  update();
  if (ended == Gesture::box && dragging_) {
    // Raised just around the emit, so a setSelection() called from the receiver during it does not
    // pan the view.
    clicked_ = true;
    emit boxSelected(QRectF(groundOf(pressed_at_), groundOf(event->position())).normalized());
    clicked_ = false;
    return;
  }
  // A press on a wall line that goes nowhere is a click too.
  if ((ended == Gesture::pan || ended == Gesture::wall || ended == Gesture::box) && button_ == Qt::LeftButton && !dragging_) {
    // A Shift press without a drag also comes here, which is how Shift and a click reach
    // sectionClicked with the modifier.
    const int section = SectionAt(plan_, groundOf(event->position()));
    clicked_ = true;
    if (section >= 0) emit sectionClicked(section, event->modifiers());
    clicked_ = false;
  }
}

void PlanView::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || (gesture_ != Gesture::handle && gesture_ != Gesture::wall)) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The rest of the drag, up to the release, does nothing.
  gesture_ = Gesture::cancelled;
  readout_.clear();
  update();
  emit dragCancelled(drags_);
}

void PlanView::leaveEvent(QEvent*) { emit pointerLeft(); }

}  // namespace trazo
