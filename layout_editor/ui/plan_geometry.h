#pragma once
// What trazo's plan shows, in ground coordinates (metres, y north): the bands between
// consecutive walls of every section in their surface colours, as the compiler's surface
// polygons colour them, and for each section its ends, its boundary line and where its number
// goes; on request the same bands cut into cells coloured by the road's height. Computed once
// per change of the track; painting only maps it to the screen. What lies under the pointer (a
// wall line to drag, the place and height to read out) is found through the description the plan
// was made of.

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

#include "layout_editor/model/track_surface.h"

class QPainter;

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
  QRectF box;          // of its bands and ends
  QPolygonF outline;   // around the section's outermost walls (or traces): drawn when it is selected
};

struct PlanGeometry {
  std::vector<PlanBand> bands;
  std::vector<PlanSection> sections;
  QRectF bounds;  // of every band and section point
  // The description the plan was made of: places, heights and wall lines under the pointer.
  std::shared_ptr<const kurvex::TrackDescription> track;
};

PlanGeometry GeometryOf(const kurvex::TrackDescription& td);

// The plan coloured by the road's height: every band cut along its section into pieces of at
// most kCellMetres (and the corner steps of the bands) and across at the traces, each piece in
// the colour of the height at its middle; `range` spans the track's heights.
inline constexpr double kCellMetres = 4;
struct HeightShading {
  std::vector<PlanBand> cells;
  HeightRange range;
};
HeightShading HeightShadingOf(const kurvex::TrackDescription& td);
// Blue for the lowest height of the range through yellow to red for the highest; the middle
// colour for a range of no height.
QColor HeightColour(double z, const HeightRange& range);

// The selected sections (ascending): the plan outlines them, leaving their bands' colours to be
// seen; `current` shows its end handle.
struct PlanSelection {
  int current = -1;
  std::vector<int> sections;
};

inline constexpr double kHandleRadius = 6;  // pixels
inline const QColor kSelectionTint(0x30, 0x80, 0xFF, 0x70);  // over the selected sections' heights in the strip

// Paints the plan onto a painter whose device is `size` pixels, `to_screen` mapping ground to
// pixels: the background, the bands (or, given `shading`, the height cells and their legend),
// boundaries, a traced line (a closed line in ground metres, empty for none), the selection, start
// line, numbers, handle and the scale bar.
void PaintPlan(QPainter& painter, const QSizeF& size, const PlanGeometry& plan, const QTransform& to_screen,
               const PlanSelection& selection, const HeightShading* shading = nullptr, const QPolygonF& traced = {});

// The colour of a traced line over the plan: apart from the selection's blue and every surface.
inline const QColor kTracedLine(0xD0, 0x00, 0xB0, 0xD0);

// Text on a pale box, so that it reads over any band.
void PaintNote(QPainter& painter, const QRectF& box, const QString& text, int flags = Qt::AlignCenter);

// The length of the scale bar for a zoom: 1, 2 or 5 times a power of ten metres, the longest
// that fits in kScaleBarPixels.
inline constexpr double kScaleBarPixels = 120;
double ScaleBarMetres(double pixels_per_metre);

// The section whose bands hold the ground point, -1 for none (the later band wins, as painted).
int SectionAt(const PlanGeometry& plan, QPointF ground);

// The sections whose outlines meet a rectangle of the ground, ascending.
std::vector<int> SectionsIn(const PlanGeometry& plan, const QRectF& ground);

// The value a drag of a section's end handle to `ground` asks for: a straight's length along its
// heading; a corner's arc, of the same hand, from its start to the direction of the point.
double DraggedLength(const PlanSection& section, QPointF ground);
double DraggedArc(const PlanSection& section, QPointF ground);

// Drags snap lengths and wall lines to 0.1 m and arcs to 0.5 degrees unless Shift is held.
inline constexpr double kLengthStep = 0.1;
inline constexpr double kArcStep = 0.5;
double Snapped(double value, double step);

// The wall line of `sections` nearest to `ground`, within `reach` metres across the track and
// between the section's ends; section -1 for none. t is where along its section.
struct PickedWall {
  int section = -1;
  int wall = -1;
  double t = 0;
};
PickedWall WallLineAt(const PlanGeometry& plan, const std::vector<int>& sections, QPointF ground, double reach);

// A slope in percent as the readouts write it: "+2.1%", "-0.4%".
QString GradeText(double percent);

// What the status bar says about the ground point under the pointer: its plane coordinates and,
// on a section's bands, the section, the lateral position and the road's height there.
QString PointerReadout(const PlanGeometry& plan, QPointF ground);

}  // namespace trazo
