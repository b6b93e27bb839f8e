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
const QColor kSelection(0x10, 0x60, 0xF0);
constexpr double kSelectionWidth = 3;  // pixels
const QColor kHandle(0xFF, 0xB0, 0x00);

QPointF At(const kurvex::Section& s, double t, double lat) {
  const kurvex::XY p = kurvex::SectionPoint(s, t, lat);
  return {p.x, p.y};
}

int StepsOf(const kurvex::Section& s) {
  if (s.IsStraight()) return 1;
  return std::clamp(int(std::ceil(std::fabs(s.Curvature) / kDegreesPerStep)), 1, 90);
}

// The band between walls f and g of section s, along f from start to end and back along g.
QPolygonF BandOutline(const kurvex::Section& s, const kurvex::Wall& f, const kurvex::Wall& g, int steps) {
  QPolygonF outline;
  outline.reserve(2 * (steps + 1));
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    outline << At(s, t, f.From + (f.To - f.From) * t);
  }
  for (int i = steps; i >= 0; --i) {
    const double t = double(i) / steps;
    outline << At(s, t, g.From + (g.To - g.From) * t);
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
    low = any ? std::min(low, lat) : lat;
    high = any ? std::max(high, lat) : lat;
    any = true;
  }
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
    right.From = right.To = td.Traces[0];
    left.From = left.To = td.Traces[std::size_t(td.TraceCount() - 1)];
  }
  return BandOutline(s, right, left, StepsOf(s));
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

double Normalised(double degrees) {  // into [0, 360)
  const double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

double DirectionOf(QPointF from, QPointF to) {
  return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / std::numbers::pi;
}

void PaintLabels(QPainter& painter, const PlanGeometry& plan, const QTransform& to_screen) {
  // Numbers only where they do not crowd one another.
  constexpr double kMinSpacing = 28;
  QPointF last(-1e9, -1e9);
  painter.setPen(Qt::black);
  for (std::size_t i = 0; i < plan.sections.size(); ++i) {
    const QPointF at = to_screen.map(plan.sections[i].label);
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
    for (int w = walls.first; w + 1 < walls.end; ++w) {
      const kurvex::Wall& f = td.walls[std::size_t(w)];
      PlanBand band{BandOutline(s, f, td.walls[std::size_t(w + 1)], steps),
                    QColor::fromRgba(static_cast<QRgb>(kurvex::SurfaceColour(f))), s.index};
      plan.bounds = plan.bounds.united(band.outline.boundingRect());
      plan.bands.push_back(std::move(band));
    }
    plan.sections.push_back(SectionOf(td, s));
    const PlanSection& p = plan.sections.back();
    plan.bounds = plan.bounds.united(QRectF(p.start, p.end).normalized());
  }
  return plan;
}

void PaintPlan(QPainter& painter, const QSizeF& size, const PlanGeometry& plan, const QTransform& to_screen,
               const PlanSelection& selection) {
  painter.fillRect(QRectF(QPointF(0, 0), size), kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  // Bands that lie off the screen are left out before they are mapped.
  const QRectF visible = to_screen.inverted().mapRect(QRectF(QPointF(0, 0), size));
  painter.setPen(Qt::NoPen);
  for (const PlanBand& band : plan.bands) {
    if (!visible.intersects(band.outline.boundingRect())) continue;
    painter.setBrush(band.colour);
    painter.drawPolygon(to_screen.map(band.outline));
  }
  for (std::size_t i = 1; i < plan.sections.size(); ++i) {
    painter.setPen(QPen(kBoundary, 1));
    painter.drawLine(to_screen.map(plan.sections[i].boundary));
  }
  // An outline, not a tint: the selected sections' bands keep the colours of their surfaces.
  painter.setPen(QPen(kSelection, kSelectionWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  for (const int s : selection.sections) {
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
    painter.drawEllipse(to_screen.map(plan.sections[std::size_t(selection.current)].end), kHandleRadius, kHandleRadius);
  }
}

int SectionAt(const PlanGeometry& plan, QPointF ground) {
  for (auto band = plan.bands.rbegin(); band != plan.bands.rend(); ++band) {
    if (band->outline.boundingRect().contains(ground) && band->outline.containsPoint(ground, Qt::OddEvenFill)) {
      return band->section;
    }
  }
  return -1;
}

std::vector<int> SectionsIn(const PlanGeometry& plan, const QRectF& ground) {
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
  return d.x() * std::cos(h) + d.y() * std::sin(h);
}

double DraggedArc(const PlanSection& section, QPointF ground) {
  const double turn = DirectionOf(section.centre, ground) - DirectionOf(section.centre, section.start);
  return section.arc >= 0 ? Normalised(turn) : -Normalised(-turn);
}

}  // namespace trazo
