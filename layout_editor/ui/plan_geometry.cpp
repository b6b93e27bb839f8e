/*
 * Turns a track description into flat shapes in ground metres, paints them through a
 * ground-to-pixel transform, and finds what a ground point refers to. GeometryOf builds the bands
 * and section records and keeps a copy of the description; HeightShadingOf cuts the same bands
 * into finer cells. PaintPlan only reads both, so a zoom or scroll needs just another transform.
 * SectionAt and SectionsIn test the stored polygons, while WallLineAt and PointerReadout go back
 * to the kept description. Plan and shading are built separately, so both must be made again when
 * the track changes.
 */
#include "layout_editor/ui/plan_geometry.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "mesh/surface_polygons.h"
#include "track/track_description.h"

namespace trazo {
namespace {

constexpr double kDegreesPerStep = 4;  // a corner's bands follow its arc in steps this wide
const QColor kBackground(0xF4, 0xF4, 0xEC);
const QColor kBoundary(0x20, 0x20, 0x20);
const QColor kStartLine(0xE0, 0x00, 0x00);
const QColor kHandle(0xFF, 0xB0, 0x00);
const QColor kSelection(0x10, 0x60, 0xF0);
constexpr double kSelectionWidth = 3;  // pixels
const QColor kOverlayText(0x20, 0x20, 0x20);
const QColor kOverlayBack(0xFF, 0xFF, 0xFF, 0xC0);
// Low to high: a ramp that stays readable for people who tell red from green poorly.
const QColor kHeightStops[] = {QColor(0x2C, 0x7B, 0xB6), QColor(0xAB, 0xD9, 0xE9), QColor(0xFF, 0xFF, 0xBF),
                               QColor(0xFD, 0xAE, 0x61), QColor(0xD7, 0x19, 0x1C)};
constexpr int kMaxCellsAlong = 400;  // per section, however long

QPointF At(const kurvex::Section& s, double t, double lat) {
  const kurvex::XY p = kurvex::SectionPoint(s, t, lat);
  return {p.x, p.y};
}

// Curvature serves here as the corner's arc in degrees, and fabs treats both hands alike. An arc
// of 90 gives ceil(22.5) = 23 steps. The cap of 90 steps covers a full circle; a longer arc gets
// wider steps. The result is at least 1, because BandOutline divides by it.
int StepsOf(const kurvex::Section& s) {
  if (s.IsStraight()) return 1;
  return std::clamp(int(std::ceil(std::fabs(s.Curvature) / kDegreesPerStep)), 1, 90);
}

// The lateral position of a wall's line at fraction t of its section.
double LineAt(const kurvex::Wall& w, double t) { return w.From + (w.To - w.From) * t; }

// The band between walls f and g of section s, along f from start to end and back along g.
QPolygonF BandOutline(const kurvex::Section& s, const kurvex::Wall& f, const kurvex::Wall& g, int steps) {
  QPolygonF outline;
  outline.reserve(2 * (steps + 1));
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    outline << At(s, t, LineAt(f, t));
  }
  // Counting down makes the polygon go round the band instead of crossing itself. The first point
  // is not repeated: filling and hit testing close the outline themselves.
  for (int i = steps; i >= 0; --i) {
    const double t = double(i) / steps;
    outline << At(s, t, LineAt(g, t));
  }
  return outline;
}

// The lateral range of a section's walls at its start, or of the traces where it has none.
std::pair<double, double> EdgesAtStart(const kurvex::TrackDescription& td, const kurvex::Section& s) {
  double low = 0, high = 0;
  bool any = false;
  const auto walls = td.WallsOf(s);
  for (int w = walls.first; w < walls.end; ++w) {
    const double lat = td.walls[std::size_t(w)].From;
    // The first wall replaces the initial zeros. Otherwise walls at 3 and 8 would give the range 0
    // to 8.
    low = any ? std::min(low, lat) : lat;
    high = any ? std::max(high, lat) : lat;
    any = true;
  }
  // Taking the first and last trace as low and high relies on Traces running in ascending order.
  // With neither walls nor traces the range is 0 to 0.
  if (!any && td.TraceCount() > 0) return {td.Traces[0], td.Traces[std::size_t(td.TraceCount() - 1)]};
  return {low, high};
}

// Around the section: along its first wall and back along its last, or along its outermost
// traces where it has fewer than two walls.
QPolygonF OutlineOf(const kurvex::TrackDescription& td, const kurvex::Section& s) {
  const auto walls = td.WallsOf(s);
  if (walls.end - walls.first >= 2) {
    return BandOutline(s, td.walls[std::size_t(walls.first)], td.walls[std::size_t(walls.end - 1)], StepsOf(s));
  }
  kurvex::Wall right, left;
  if (td.TraceCount() > 0) {
    // From equal to To keeps the line at one lateral position over the whole section, as a trace
    // is.
    right.From = right.To = td.Traces[0];
    left.From = left.To = td.Traces[std::size_t(td.TraceCount() - 1)];
  }
  return BandOutline(s, right, left, StepsOf(s));
}

// The cells of band f..g of section s between fractions t0 and t1, cut across at the traces that
// lie between the two lines halfway, with the road's height at the middle of each.
void AddCells(const kurvex::TrackDescription& td, const kurvex::Section& s, const kurvex::Wall& f,
              const kurvex::Wall& g, double t0, double t1, std::vector<PlanBand>* cells, std::vector<double>* heights) {
  const double tm = (t0 + t1) / 2;
  const double from = LineAt(f, tm), to = LineAt(g, tm);
  std::vector<double> lines{from};
  for (int i = 0; i < td.TraceCount(); ++i) {
    // Traces are taken in the direction from f to g, so that neighbours in lines always bound one
    // cell, even where f lies at the higher lateral position.
    const double trace = td.Traces[std::size_t(from <= to ? i : td.TraceCount() - 1 - i)];
    // Positive only strictly between the lines: from 0 to 5, trace 2 gives 2 * 3 = 6, trace 5
    // gives 0 and trace 7 gives -14. A trace lying on a wall's line thus adds no cell of zero
    // width.
    if ((trace - from) * (to - trace) > 0) lines.push_back(trace);
  }
  lines.push_back(to);
  // At the cell's ends the walls' lines may have moved past a trace: the cuts stay between them.
  const auto lat = [&](double t, std::size_t j) {
    const double a = LineAt(f, t), b = LineAt(g, t);
    if (j == 0) return a;
    if (j + 1 == lines.size()) return b;
    // A cut at 4 between walls at 0 and 5 moves to 3 at an end where the outer wall has come in to
    // 3. The min and max are needed because std::clamp requires its low bound first and f may lie
    // on either side of g.
    return std::clamp(lines[j], std::min(a, b), std::max(a, b));
  };
  for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
    // The colour stays empty here; HeightShadingOf fills it in from the height pushed below, so
    // each cell must push exactly one height.
    cells->push_back({QPolygonF{At(s, t0, lat(t0, j)), At(s, t1, lat(t1, j)), At(s, t1, lat(t1, j + 1)),
                                At(s, t0, lat(t0, j + 1))},
                      QColor(), s.index});
    heights->push_back(
        SurfaceHeightAt(td, TrackPlace{s.index, tm, s.start + tm * s.length, (lines[j] + lines[j + 1]) / 2}));
  }
}

PlanSection SectionOf(const kurvex::TrackDescription& td, const kurvex::Section& s) {
  PlanSection p;
  p.straight = s.IsStraight();
  p.start = At(s, 0, 0);
  p.end = At(s, 1, 0);
  const auto [low, high] = EdgesAtStart(td, s);
  p.boundary = QLineF(At(s, 0, low), At(s, 0, high));
  p.label = At(s, 0.5, 0);
  p.heading = s.Orientation;
  p.centre = QPointF(s.centre_x, s.centre_y);
  p.arc = s.Curvature;
  p.length = s.length;
  p.outline = OutlineOf(td, s);
  return p;
}

// fmod keeps the sign of its argument, so -30 stays -30 and needs the added turn to become 330.
double Normalised(double degrees) {  // into [0, 360)
  const double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// Degrees from -180 to 180, so the difference of two directions can be a full turn off; DraggedArc
// puts that right with Normalised.
double DirectionOf(QPointF from, QPointF to) {
  return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / std::numbers::pi;
}

// A bar of a round length in the bottom left corner.
void PaintScaleBar(QPainter& painter, const QSizeF& size, double pixels_per_metre) {
  const double metres = ScaleBarMetres(pixels_per_metre);
  const double length = metres * pixels_per_metre;
  const QPointF left(12, size.height() - 14), right = left + QPointF(length, 0);
  const QString text = metres >= 1000 ? QString("%1 km").arg(metres / 1000) : QString("%1 m").arg(metres);
  PaintNote(painter, QRectF(left - QPointF(6, 20), right + QPointF(6, 8)), text, Qt::AlignHCenter | Qt::AlignTop);
  // Flat caps end the bar at its true length; square ones would add a pixel at each end.
  painter.setPen(QPen(kOverlayText, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(left, right);
  painter.drawLine(left, left - QPointF(0, 5));
  painter.drawLine(right, right - QPointF(0, 5));
}

// The colours of the heights from the lowest to the highest, in the bottom right corner.
void PaintHeightLegend(QPainter& painter, const QSizeF& size, const HeightRange& range) {
  const QString low = QString("%1 m").arg(range.low, 0, 'f', 2), high = QString("%1 m").arg(range.high, 0, 'f', 2);
  const QFontMetricsF metrics = painter.fontMetrics();
  const double low_width = metrics.horizontalAdvance(low), high_width = metrics.horizontalAdvance(high);
  constexpr double kBar = 110, kGap = 6;
  const double right = size.width() - 12, bottom = size.height() - 8;
  // Laid out from the right edge: high text, gap, bar, gap, low text. The measured widths let
  // longer numbers push the box leftwards instead of running into the bar.
  const QRectF box(right - high_width - kBar - low_width - 2 * kGap, bottom - 18, high_width + kBar + low_width + 2 * kGap, 18);
  PaintNote(painter, box.adjusted(-6, -2, 6, 2), QString());
  const QRectF bar(box.left() + low_width + kGap, box.top() + 4, kBar, 10);
  QLinearGradient ramp(bar.topLeft(), bar.topRight());
  for (std::size_t i = 0; i < std::size(kHeightStops); ++i) {
    ramp.setColorAt(double(i) / double(std::size(kHeightStops) - 1), kHeightStops[i]);
  }
  painter.setPen(QPen(kOverlayText, 1));
  painter.setBrush(ramp);
  painter.drawRect(bar);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, low);
  painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, high);
}

void PaintLabels(QPainter& painter, const PlanGeometry& plan, const QTransform& to_screen) {
  // Numbers only where they do not crowd one another.
  constexpr double kMinSpacing = 28;
  // Far off any screen, so that the first label passes the spacing test.
  QPointF last(-1e9, -1e9);
  painter.setPen(Qt::black);
  for (std::size_t i = 0; i < plan.sections.size(); ++i) {
    const QPointF at = to_screen.map(plan.sections[i].label);
    // The distance is to the last number drawn, not the last section. With labels 10 pixels apart
    // in a row, 0, 3 and 6 are written.
    if (QLineF(at, last).length() < kMinSpacing) continue;
    painter.drawText(QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, QString::number(i));
    last = at;
  }
}

}  // namespace

PlanGeometry GeometryOf(const kurvex::TrackDescription& td) {
  PlanGeometry plan;
  for (const kurvex::Section& s : td.sections) {
    const int steps = StepsOf(s);
    const auto walls = td.WallsOf(s);
    PlanSection p = SectionOf(td, s);
    // Starting from the two ends gives a section without bands a box as well. The end may lie west
    // or south of the start, which without normalized() would give a negative width or height.
    p.box = QRectF(p.start, p.end).normalized();
    for (int w = walls.first; w + 1 < walls.end; ++w) {
      const kurvex::Wall& f = td.walls[std::size_t(w)];
      // A band takes its colour from the wall it begins at; the section's last wall only closes
      // the band before it.
      PlanBand band{BandOutline(s, f, td.walls[std::size_t(w + 1)], steps),
                    QColor::fromRgba(static_cast<QRgb>(kurvex::SurfaceColour(f))), s.index};
      p.box = p.box.united(band.outline.boundingRect());
      plan.bands.push_back(std::move(band));
    }
    plan.bounds = plan.bounds.united(p.box);
    plan.sections.push_back(p);
  }
  // A copy, so later edits to the caller's description do not reach this plan.
  plan.track = std::make_shared<const kurvex::TrackDescription>(td);
  return plan;
}

HeightShading HeightShadingOf(const kurvex::TrackDescription& td) {
  HeightShading shading;
  std::vector<double> heights;
  for (const kurvex::Section& s : td.sections) {
    // A 30 m straight gets ceil(7.5) = 8 pieces; a 20 m corner of 90 degrees gets its 23 arc steps
    // rather than 5. Beyond 1600 m the cap makes pieces longer than kCellMetres. StepsOf never
    // exceeds 90, so the clamp's bounds stay in order.
    const int along = std::clamp(int(std::ceil(s.length / kCellMetres)), StepsOf(s), kMaxCellsAlong);
    const auto walls = td.WallsOf(s);
    for (int w = walls.first; w + 1 < walls.end; ++w) {
      for (int i = 0; i < along; ++i) {
        AddCells(td, s, td.walls[std::size_t(w)], td.walls[std::size_t(w + 1)], double(i) / along,
                 double(i + 1) / along, &shading.cells, &heights);
      }
    }
  }
  shading.range = HeightsOf(td);
  // heights[i] belongs to cells[i], since AddCells appends to both together.
  for (std::size_t i = 0; i < heights.size(); ++i) shading.cells[i].colour = HeightColour(heights[i], shading.range);
  return shading;
}

QColor HeightColour(double z, const HeightRange& range) {
  const double span = range.high - range.low;
  // Heights outside the range take the end colours, and a flat range avoids a division by zero.
  const double f = span > 0 ? std::clamp((z - range.low) / span, 0.0, 1.0) : 0.5;
  const double at = f * (std::size(kHeightStops) - 1);
  // For z = 3 in a range of 0 to 10, at is 1.2: stop 1 blended with a fifth of stop 2. At the top,
  // at is 4, and the limit keeps i at 3 with w = 1, so that i + 1 stays inside the array.
  const std::size_t i = std::min(std::size_t(at), std::size(kHeightStops) - 2);
  const double w = at - double(i);
  const QColor &a = kHeightStops[i], &b = kHeightStops[i + 1];
  const auto mix = [w](int p, int q) { return int(std::lround(p + (q - p) * w)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void PaintPlan(QPainter& painter, const QSizeF& size, const PlanGeometry& plan, const QTransform& to_screen,
               const PlanSelection& selection, const HeightShading* shading, const QPolygonF& traced) {
  painter.fillRect(QRectF(QPointF(0, 0), size), kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  // Bands that lie off the screen are left out before they are mapped.
  const QRectF visible = to_screen.inverted().mapRect(QRectF(QPointF(0, 0), size));
  painter.setPen(Qt::NoPen);
  if (shading != nullptr) {
    // Cells meet along many edges: unsmoothed, they tile without the background showing through
    // between them, and tens of thousands of them paint several times faster.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PlanBand& cell : shading->cells) {
      if (!visible.intersects(cell.outline.boundingRect())) continue;
      painter.setBrush(cell.colour);
      painter.drawPolygon(to_screen.map(cell.outline));
    }
    painter.setRenderHint(QPainter::Antialiasing);
  }
  for (const PlanBand& band : plan.bands) {
    if (shading != nullptr || !visible.intersects(band.outline.boundingRect())) continue;
    painter.setBrush(band.colour);
    painter.drawPolygon(to_screen.map(band.outline));
  }
  // Section 0 is left out because its boundary is the start line, painted further down over the
  // selection.
  for (std::size_t i = 1; i < plan.sections.size(); ++i) {
    painter.setPen(QPen(kBoundary, 1));
    painter.drawLine(to_screen.map(plan.sections[i].boundary));
  }
  // Over the bands, so that a person sees where the road strays from the line it was made from.
  if (!traced.isEmpty()) {
    painter.setPen(QPen(kTracedLine, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(to_screen.map(traced));
  }
  // An outline, not a tint: the selected sections' bands keep the colours of their surfaces.
  painter.setPen(QPen(kSelection, kSelectionWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (const int s : selection.sections) {
    // Numbers outside the plan are skipped, so a selection left over from a longer track reads
    // nothing past the end.
    if (s >= 0 && s < int(plan.sections.size())) painter.drawPolygon(to_screen.map(plan.sections[std::size_t(s)].outline));
  }
  if (!plan.sections.empty()) {
    painter.setPen(QPen(kStartLine, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(to_screen.map(plan.sections.front().boundary));
  }
  PaintLabels(painter, plan, to_screen);
  if (selection.current >= 0 && selection.current < int(plan.sections.size())) {
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(kHandle);
    // The centre is mapped but the radius is in pixels, so the handle keeps its size at every
    // zoom.
    painter.drawEllipse(to_screen.map(plan.sections[std::size_t(selection.current)].end), kHandleRadius, kHandleRadius);
  }
  // The length in pixels of one ground metre along x. Unlike m11 alone it holds for a rotated or
  // mirrored view.
  PaintScaleBar(painter, size, std::hypot(to_screen.m11(), to_screen.m12()));
  if (shading != nullptr) PaintHeightLegend(painter, size, shading->range);
}

void PaintNote(QPainter& painter, const QRectF& box, const QString& text, int flags) {
  // The pen and brush stay changed afterwards, so callers set their own before they draw on.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kOverlayBack);
  painter.drawRect(box);
  painter.setPen(kOverlayText);
  painter.drawText(box, flags, text);
}

double ScaleBarMetres(double pixels_per_metre) {
  // Written as a negation so that NaN also ends here, before the logarithm.
  if (!(pixels_per_metre > 0)) return 1;
  const double most = kScaleBarPixels / pixels_per_metre;
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  // Largest first, so the first that fits is the longest. At 0.5 pixels per metre most is 240 and
  // power 100: 500 is too long, 200 fits, and the bar is 100 pixels wide.
  for (const double step : {5.0, 2.0}) {
    if (step * power <= most) return step * power;
  }
  return power;
}

int SectionAt(const PlanGeometry& plan, QPointF ground) {
  // Backwards, because later bands are painted over earlier ones. The odd-even rule is also
  // drawPolygon's default, so a hit agrees with the painted shape.
  for (auto band = plan.bands.rbegin(); band != plan.bands.rend(); ++band) {
    if (band->outline.boundingRect().contains(ground) && band->outline.containsPoint(ground, Qt::OddEvenFill)) {
      return band->section;
    }
  }
  return -1;
}

std::vector<int> SectionsIn(const PlanGeometry& plan, const QRectF& ground) {
  // Normalised, so a rectangle may be dragged out in any direction.
  const QPolygonF box(ground.normalized());
  std::vector<int> sections;
  for (std::size_t s = 0; s < plan.sections.size(); ++s) {
    const QPolygonF& outline = plan.sections[s].outline;
    if (box.boundingRect().intersects(outline.boundingRect()) && box.intersects(outline)) sections.push_back(int(s));
  }
  return sections;
}

double DraggedLength(const PlanSection& section, QPointF ground) {
  const double h = section.heading * std::numbers::pi / 180.0;
  const QPointF d = ground - section.start;
  // The projection of the drag onto the heading: sideways movement does not count, and a point
  // behind the start gives a negative length.
  return d.x() * std::cos(h) + d.y() * std::sin(h);
}

double DraggedArc(const PlanSection& section, QPointF ground) {
  const double turn = DirectionOf(section.centre, ground) - DirectionOf(section.centre, section.start);
  // From direction 170 to -170 turn is -340, which a left corner reads as 20. A right corner is
  // measured the other way: from 10 to -30 gives -40. Crossing the start direction backwards
  // therefore jumps to nearly a full circle instead of changing the hand.
  return section.arc >= 0 ? Normalised(turn) : -Normalised(-turn);
}


// 12.34 with step 0.1 becomes 12.3; halves round away from zero. The step must not be zero.
double Snapped(double value, double step) { return std::round(value / step) * step; }

PickedWall WallLineAt(const PlanGeometry& plan, const std::vector<int>& sections, QPointF ground, double reach) {
  PickedWall picked;
  if (!plan.track) return picked;
  const kurvex::TrackDescription& td = *plan.track;
  // Starting at reach makes it the limit for the first wall; each hit then narrows it. Equal
  // distances pass the test below, so the later wall wins.
  double nearest = reach;
  for (const int s : sections) {
    if (s < 0 || s >= td.SectionCount()) continue;
    const std::optional<TrackPlace> place = PlaceIn(td, s, ground.x(), ground.y());
    if (!place || place->t < 0 || place->t > 1) continue;
    const auto walls = td.WallsOf(td.sections[std::size_t(s)]);
    for (int w = walls.first; w < walls.end; ++w) {
      const double off = std::fabs(place->lat - LineAt(td.walls[std::size_t(w)], place->t));
      if (off > nearest) continue;
      nearest = off;
      // The wall is counted from the section's own first wall, not from the start of td.walls.
      picked = {s, w - walls.first, place->t};
    }
  }
  return picked;
}

QString GradeText(double percent) {
  // Only the plus is added by hand; a negative number brings its own sign.
  return QString("%1%2%").arg(percent >= 0 ? "+" : "").arg(percent, 0, 'f', 1);
}

QString PointerReadout(const PlanGeometry& plan, QPointF ground) {
  QString text = QString("x %1 m, y %2 m").arg(ground.x(), 0, 'f', 1).arg(ground.y(), 0, 'f', 1);
  const int section = SectionAt(plan, ground);
  // Off the bands, or without a description, the coordinates alone are the answer.
  if (section < 0 || !plan.track) return text;
  const std::optional<TrackPlace> place = PlaceIn(*plan.track, section, ground.x(), ground.y());
  if (!place) return text;
  return text + QString("; section %1, lateral %2 m, height %3 m, slope %4")
                    .arg(section)
                    .arg(place->lat, 0, 'f', 2)
                    .arg(SurfaceHeightAt(*plan.track, *place), 0, 'f', 2)
                    .arg(GradeText(GradeAt(*plan.track, *place)));
}

}  // namespace trazo
