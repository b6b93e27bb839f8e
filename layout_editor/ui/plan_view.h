#pragma once
// The plan of the track seen from above: zoom with the wheel about the pointer (or by steps, to
// the whole track or to the selection), pan by dragging (the middle button always pans), a click
// selects the section under the pointer (Shift extends the run, Ctrl toggles), a drag with Shift
// held selects the sections in its box. Dragging the selected section's end handle asks for a
// new length (straight) or arc (corner); dragging a wall line of the selected sections asks for
// its new lateral position. Both snap unless Shift is held, show their value at the pointer while
// they last, and Escape cancels them. The plan may be coloured by height instead of surface.

#include <QWidget>
#include <optional>

#include "layout_editor/model/layout_edits.h"
#include "layout_editor/ui/plan_geometry.h"

namespace trazo {

class PlanView : public QWidget {
  Q_OBJECT
 public:
  explicit PlanView(QWidget* parent = nullptr);

  // A new plan keeps the zoom and place unless `fit` asks to show all of it.
  void setPlan(PlanGeometry plan, bool fit);
  // A change of the current section to one out of view (not by a click in the plan) pans to it.
  void setSelection(const PlanSelection& selection);
  const PlanGeometry& plan() const { return plan_; }
  const PlanSelection& selection() const { return selection_; }
  // Shows the whole track; the selected sections; zooms about the middle of the view.
  void fitAll();
  void zoomToSelection();
  void zoomBy(double factor);
  // Puts a ground point in the middle of the view, at the same zoom.
  void showPlace(QPointF ground);
  // A closed line in ground metres drawn over the plan (a circuit's traced centre line); empty
  // for none.
  void setTracedLine(QPolygonF line);
  const QPolygonF& tracedLine() const { return traced_; }
  // Colours the plan by the road's height instead of the surfaces.
  void setHeightShading(bool on);
  bool heightShading() const { return shading_.has_value(); }
  const HeightShading* shading() const { return shading_ ? &*shading_ : nullptr; }
  // Ground to widget pixels and back.
  QTransform toScreen() const;
  QPointF screenOf(QPointF ground) const { return toScreen().map(ground); }
  QPointF groundOf(QPointF pixel) const { return toScreen().inverted().map(pixel); }
  double pixelsPerMetre() const { return scale_; }
  // The value a drag shows at the pointer; empty when none lasts.
  const QString& readout() const { return readout_; }

 signals:
  // A click on `section`, with the keys held (Shift, Ctrl) that say how it selects.
  void sectionClicked(int section, Qt::KeyboardModifiers modifiers);
  // A box drawn with Shift held, in ground coordinates.
  void boxSelected(const QRectF& ground);
  // The end handle of `section` dragged: a straight's length (metres) or a corner's arc
  // (degrees) as snapped; drag numbers the drag, one per press.
  void handleDragged(int section, double value, int drag);
  // Wall `wall` of `section` dragged: its line at `lat` metres at the ends named.
  void wallDragged(int section, int wall, WallEnds ends, double lat, int drag);
  // Escape during drag `drag`: what it changed is to be taken back.
  void dragCancelled(int drag);
  // The ground point under the pointer; left when the pointer leaves the plan.
  void pointerMoved(QPointF ground);
  void pointerLeft();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent*) override;

 private:
  enum class Gesture { none, pan, handle, wall, box, cancelled };

  void fitBox(const QRectF& box);
  void setScale(double scale);
  bool onHandle(QPointF pixel) const;
  void dragTo(QPointF pixel, bool free);
  void paintReadout(QPainter& painter) const;

  PlanGeometry plan_;
  PlanSelection selection_;
  std::optional<HeightShading> shading_;
  QPolygonF traced_;
  QPointF centre_;      // ground point at the middle of the widget
  double scale_ = 1;    // pixels per metre
  bool fitted_ = false;
  Gesture gesture_ = Gesture::none;
  Qt::MouseButton button_ = Qt::NoButton;
  QPointF pressed_at_;
  QPointF last_at_;
  bool moved_ = false;
  bool dragging_ = false;  // the pointer has wandered past a click since the press
  bool clicked_ = false;  // the selection about to come is the plan's own click
  int drags_ = 0;
  PickedWall wall_;
  WallEnds wall_ends_ = WallEnds::both;
  QString readout_;  // the dragged value, shown at the pointer
  QRectF box_;       // widget pixels, while a box is drawn
};

}  // namespace trazo
