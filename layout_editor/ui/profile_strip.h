#pragma once
// The strip under the plan: the road's height along the whole lap, left to right, for the centre
// line and for the traces the person picks with its "Traces" button (the outermost two at first),
// with the selected sections shaded, the section boundaries and numbers, and each section's
// slope in percent (its rise over its length). Under the pointer it reads out the place, height
// and slope; a click selects the section there.

#include <QWidget>
#include <memory>
#include <vector>

#include "layout_editor/model/track_surface.h"
#include "layout_editor/ui/plan_geometry.h"

class QMenu;
class QToolButton;

namespace trazo {

class ProfileStrip : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileStrip(QWidget* parent = nullptr);

  void setTrack(std::shared_ptr<const kurvex::TrackDescription> track);
  void setSelection(const PlanSelection& selection);
  // The traces drawn beside the centre line, by index; the button's menu sets them too.
  void setShownTraces(const std::vector<int>& traces);
  std::vector<int> shownTraces() const;
  static QColor traceColour(int trace);
  static QColor centreColour();

  // Place along the lap (metres) and height to pixels, and the place under a pixel column.
  QPointF screenOf(double lon, double z) const;
  double lonOf(double x) const;
  // What the strip says about the place under the pointer; empty when it is elsewhere.
  const QString& readout() const { return readout_; }
  QToolButton* tracesButton() const { return traces_button_; }
  QSize sizeHint() const override { return {600, 170}; }

 signals:
  void sectionClicked(int section);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent*) override;

 private:
  QRectF plotArea() const;
  double lapLength() const;
  // The height along the lap at lateral `lat`, one point per pixel column of the plot.
  QPolygonF curve(double lat) const;
  void paintGrid(QPainter& painter) const;
  void paintSections(QPainter& painter) const;
  void paintPointer(QPainter& painter) const;
  void fillTraceMenu();

  std::shared_ptr<const kurvex::TrackDescription> track_;
  PlanSelection selection_;
  HeightRange shown_range_;  // the heights the strip spans, with a margin
  QToolButton* traces_button_;
  QMenu* traces_menu_;
  double pointer_x_ = -1;  // pixel column of the pointer, -1 when it is elsewhere
  QString readout_;
};

}  // namespace trazo
