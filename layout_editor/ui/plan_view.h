#pragma once
// The plan of the track seen from above: zoom with the wheel about the pointer, pan by dragging,
// a click on a section selects it (Shift extends the run, Ctrl toggles), a drag with Shift
// selects the sections in its box, and dragging the current section's end handle asks for a new
// length (straight) or arc (corner).

#include <QWidget>

#include "layout_editor/ui/plan_geometry.h"

namespace trazo {

class PlanView : public QWidget {
  Q_OBJECT
 public:
  explicit PlanView(QWidget* parent = nullptr);

  // A new plan keeps the zoom and place unless `fit` asks to show all of it.
  void setPlan(PlanGeometry plan, bool fit);
  void setSelection(const PlanSelection& selection);
  const PlanGeometry& plan() const { return plan_; }
  const PlanSelection& selection() const { return selection_; }
  // Shows the whole track.
  void fitAll();
  // Ground to widget pixels and back.
  QTransform toScreen() const;
  QPointF screenOf(QPointF ground) const { return toScreen().map(ground); }
  QPointF groundOf(QPointF pixel) const { return toScreen().inverted().map(pixel); }
  double pixelsPerMetre() const { return scale_; }

 signals:
  // A click on `section`, with the keys held (Shift, Ctrl) that say how it selects.
  void sectionClicked(int section, Qt::KeyboardModifiers modifiers);
  // A box drawn with Shift held, in ground coordinates.
  void boxSelected(const QRectF& ground);
  // The end handle of `section` dragged to `ground`; drag numbers the drag, one per press.
  void handleDragged(int section, QPointF ground, int drag);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Gesture { none, pan, handle, box };

  PlanGeometry plan_;
  PlanSelection selection_;
  QPointF centre_;      // ground point at the middle of the widget
  double scale_ = 1;    // pixels per metre
  bool fitted_ = false;
  Gesture gesture_ = Gesture::none;
  QPointF pressed_at_;
  QPointF last_at_;
  QRectF box_;  // widget pixels, while a box is drawn
  bool moved_ = false;
  int drags_ = 0;
};

}  // namespace trazo
