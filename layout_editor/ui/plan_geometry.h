#pragma once
// What trazo's plan shows, in ground coordinates (metres, y north): the bands between
// consecutive walls of every section in their surface colours, as the compiler's surface
// polygons colour them, and for each section its ends, its boundary line and where its number
// goes. Computed once per change of the track; painting only maps it to the screen.

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <vector>

class QPainter;

namespace kurvex {
struct TrackDescription;
}

namespace trazo {

struct PlanBand {
  QPolygonF outline;
  QColor colour;
  int section = 0;
};

struct PlanSection {
  bool straight = true;
  QPointF start;     // centre line at the section start
  QPointF end;       // centre line at the section end: the handle a drag moves
  QLineF boundary;   // across the track at the section start, outermost walls or traces
  QPointF label;     // the middle of the section, where its number is written
  double heading = 0;  // degrees at the start
  QPointF centre;    // a corner's centre
  double arc = 0;    // a corner's arc, degrees, left positive
  double length = 0;   // metres along the centre line
  QPolygonF outline;   // around the section's outermost walls (or traces): drawn when it is selected
};

struct PlanGeometry {
  std::vector<PlanBand> bands;
  std::vector<PlanSection> sections;
  QRectF bounds;  // of every band and section point
};

PlanGeometry GeometryOf(const kurvex::TrackDescription& td);

// The selected sections (ascending) are outlined, leaving their bands' colours to be seen;
// `current` shows its end handle.
struct PlanSelection {
  int current = -1;
  std::vector<int> sections;
};

inline constexpr double kHandleRadius = 6;  // pixels

// Paints the plan onto a painter whose device is `size` pixels, `to_screen` mapping ground to
// pixels: the background, the bands, boundaries, the selection, start line, numbers and handle.
void PaintPlan(QPainter& painter, const QSizeF& size, const PlanGeometry& plan, const QTransform& to_screen,
               const PlanSelection& selection);

// The section whose bands hold the ground point, -1 for none (the later band wins, as painted).
int SectionAt(const PlanGeometry& plan, QPointF ground);

// The sections whose outlines meet a rectangle of the ground, ascending.
std::vector<int> SectionsIn(const PlanGeometry& plan, const QRectF& ground);

// The value a drag of a section's end handle to `ground` asks for: a straight's length along its
// heading; a corner's arc, of the same hand, from its start to the direction of the point.
double DraggedLength(const PlanSection& section, QPointF ground);
double DraggedArc(const PlanSection& section, QPointF ground);

}  // namespace trazo
