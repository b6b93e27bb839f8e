/*
 * Draws a top-down picture of a track, from either its compiled polygons or the sections and walls
 * of its description. PlanOfTrack and PlanOfDescription follow the same course: they gather shapes
 * in ground coordinates while growing a Box, let FitView turn the box into a PlanView, then paint
 * through that view. The box must be complete before FitView runs, since the scale and the picture
 * size come from it. Paint order decides what stays visible: filled areas first, then lines and
 * markers, then the overlay and last the scale bar.
 */
#include "trackscope/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "mesh/surface_polygons.h"
#include "object/track3do.h"
#include "track/track_description.h"
#include "trackscope/object_file.h"
#include "trackside/trackside.h"

namespace trackscope {
namespace {

// An empty box is inside out, from +infinity to -infinity, so the first point added sets all four
// sides. Points with a NaN or infinite coordinate are ignored, so one bad vertex cannot ruin the
// scale.
struct Box {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  // Testing x is enough, because Add changes both axes together. The negated form is true for the
  // initial infinities.
  bool empty() const { return !(min_x <= max_x); }
};

// A polygon on the ground, with the height it is drawn at.
struct Flat {
  std::vector<double> xs, ys;
  double z = 0;
  Argb colour = 0;
};

// A round length (1, 2 or 5 times a power of ten) near a fifth of the picture, with its label.
void DrawScaleBar(Image& image, const PlanView& view) {
  // At 1024 pixels wide and 0.5 pixels per metre, wanted is 409.6 m. The power of ten below it is
  // 100; 500 is too long, 200 fits, so the bar stands for 200 m and is 100 pixels long.
  const double wanted = view.width / 5.0 / view.scale;
  double length = std::pow(10.0, std::floor(std::log10(wanted)));
  if (length * 5 <= wanted) length *= 5;
  else if (length * 2 <= wanted) length *= 2;
  const double pixels = length * view.scale;
  if (!std::isfinite(pixels) || pixels > view.width) return;  // a drawing too vast to measure
  // The bar goes into the strip at the bottom that FitView keeps free: the drawing's lowest point
  // lies two margins above the picture's edge.
  const int x0 = view.margin / 2 + 4, y0 = view.height - view.margin / 2 - 4;
  const int x1 = x0 + static_cast<int>(std::lround(pixels));
  image.FillRect(x0, y0 - 2, x1, y0 + 1, 0xFF000000);
  image.FillRect(x0, y0 - 8, x0 + 2, y0 + 1, 0xFF000000);
  image.FillRect(x1 - 2, y0 - 8, x1, y0 + 1, 0xFF000000);
  char label[32];
  std::snprintf(label, sizeof label, "%gm", length);
  image.DrawText(x1 + 6, y0 - 10, label, 2, 0xFF000000);
}

void FillFlat(Image& image, const PlanView& view, const Flat& flat) {
  std::vector<double> xs(flat.xs.size()), ys(flat.ys.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    xs[i] = view.X(flat.xs[i]);
    ys[i] = view.Y(flat.ys[i]);
  }
  image.FillPolygon(xs, ys, flat.colour);
}

void Line(Image& image, const PlanView& view, Point2 a, Point2 b, double width, Argb colour) {
  image.DrawLine(view.X(a.x), view.Y(a.y), view.X(b.x), view.Y(b.y), width, colour);
}

void AddOverlay(Box& box, const PlanOptions& options) {
  for (std::size_t i = 0; i < options.overlay_x.size(); ++i) box.Add(options.overlay_x[i], options.overlay_y[i]);
}

// The overlay as a closed line, over everything but the scale bar.
void DrawOverlay(Image& image, const PlanView& view, const PlanOptions& options) {
  const std::size_t n = std::min(options.overlay_x.size(), options.overlay_y.size());
  // The index j wraps to 0 after the last point, which closes the line. A single point draws
  // nothing.
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    const std::size_t j = (i + 1) % n;
    Line(image, view, {options.overlay_x[i], options.overlay_y[i]}, {options.overlay_x[j], options.overlay_y[j]}, 2, kPlanOverlay);
  }
}

// The polygons of the high-resolution subtrees: they cover each SLU at its finest.
std::vector<Flat> HighResolutionPolygons(const kurvex::Track3DO& track) {
  std::vector<Flat> flats;
  for (const kurvex::SluEntry& slu : track.slus) {
    for (int slot = 1; slot <= 7; ++slot) {
      if (ResolutionOfSlot(slot) != Resolution::kHigh) continue;
      // Slots count from 1, the subtrees array from 0. An absent subtree makes no calls.
      VisitTree(slu.subtrees[std::size_t(slot - 1)], -1, [&](const kurvex::Node3D& node, const NodeContext&) {
        const auto* polygon = AsPolygon(node);
        if (polygon == nullptr || polygon->vertices.size() < 3) return;
        Flat flat;
        flat.z = -std::numeric_limits<double>::infinity();
        for (const kurvex::PolygonVertex& v : polygon->vertices) {
          const kurvex::PoolEntry* e = EntryAt(*track.vertices, v.vertex.slot);
          // This return leaves the lambda for this node, so one bad vertex drops the whole polygon
          // and the walk goes on. A NaN height must not get through, as it would break the
          // ordering the sort below relies on.
          if (e == nullptr || !std::isfinite(e->z)) return;
          flat.xs.push_back(e->x);
          flat.ys.push_back(e->y);
          // The highest corner stands for the whole polygon in the painting order.
          flat.z = std::max(flat.z, e->z);
        }
        // A shaded polygon (the groove) is coloured by its vertices: black with an opacity.
        flat.colour = node.type() == 0x820 ? static_cast<Argb>(polygon->vertices[0].values[0])
                                           : static_cast<Argb>(polygon->colour());
        flats.push_back(std::move(flat));
      });
    }
  }
  // Painter's order: lower surfaces first; the sort is stable so equal heights keep file order.
  std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) { return a.z < b.z; });
  return flats;
}

}  // namespace

// For size 400 and a box 360 wide and 180 high, the margin is 20 and the scale 1. The width
// becomes 360 + 40 = 400 and the height 180 + 40 + 20 = 240. The box's top edge lands at pixel row
// 20 and its bottom edge at row 200.
PlanView FitView(double min_x, double min_y, double max_x, double max_y, int size) {
  PlanView view;
  view.margin = std::max(16, size / 20);
  // The lower bound keeps the division below finite when the box is a single point or a straight
  // line along an axis.
  const double span_x = std::max(max_x - min_x, 1e-6), span_y = std::max(max_y - min_y, 1e-6);
  const double inner = size - 2.0 * view.margin;
  view.scale = inner / std::max(span_x, span_y);
  view.width = std::clamp(static_cast<int>(std::ceil(span_x * view.scale)) + 2 * view.margin, 1, kPlanMaxSize);
  view.height = std::clamp(static_cast<int>(std::ceil(span_y * view.scale)) + 2 * view.margin, 1, kPlanMaxSize);
  // The scale bar needs room below the drawing.
  view.height += view.margin;
  view.min_x = min_x;
  // Moving the origin down by one margin, in ground units, lifts the drawing by the same number of
  // pixels and leaves the added strip at the bottom.
  view.min_y = min_y - view.margin / view.scale;
  // Clamped again because the extra margin was added after the first clamp.
  view.height = std::min(view.height, kPlanMaxSize);
  return view;
}

Image PlanOfTrack(const kurvex::Track3DO& track, const PlanOptions& options, PlanView* used) {
  const std::vector<Flat> flats = HighResolutionPolygons(track);
  Box box;
  for (const Flat& f : flats) {
    for (std::size_t i = 0; i < f.xs.size(); ++i) box.Add(f.xs[i], f.ys[i]);
  }
  const auto& pieces = track.trackside->Pieces();
  // Trackside sets widen the box as well, so those standing beyond the polygons still fall within
  // the picture.
  for (const kurvex::TracksideSet& set : track.trackside->Sets()) box.Add(set.x, set.y);
  AddOverlay(box, options);
  // Without a point the infinite limits would reach FitView; the origin gives a blank but valid
  // picture.
  if (box.empty()) box.Add(0, 0);
  const PlanView view = FitView(box.min_x, box.min_y, box.max_x, box.max_y, options.size);
  if (used != nullptr) *used = view;
  Image image(view.width, view.height, kPlanBackground);
  for (const Flat& f : flats) FillFlat(image, view, f);
  if (options.pieces) {
    for (const kurvex::T15Piece& piece : pieces) {
      const auto outline = PieceOutline(piece, *track.planes);
      if (!outline) continue;
      for (std::size_t k = 0; k < 4; ++k) Line(image, view, (*outline)[k], (*outline)[(k + 1) % 4], 1, kPlanPieceOutline);
    }
  }
  // The SLU boundaries: the near side (plane 3, between corners 23 and 34) of every SLU's
  // main piece; the first one is the start/finish line.
  bool first = true;
  for (const int cid : track.TFOList) {
    // TFOList holds indices into the pieces; one out of range is skipped, as is a piece without a
    // closed outline.
    if (cid < 0 || cid >= static_cast<int>(pieces.size())) continue;
    const auto outline = PieceOutline(pieces[std::size_t(cid)], *track.planes);
    if (!outline) continue;
    // PieceOutline stores the meeting point of planes 2 and 3 at index 1 and that of planes 3 and
    // 4 at index 2, so this segment runs along plane 3.
    Line(image, view, (*outline)[1], (*outline)[2], first ? 4 : 1.5, first ? kPlanStartFinish : kPlanSluBoundary);
    first = false;
  }
  for (const kurvex::TracksideSet& set : track.trackside->Sets()) {
    const double x = view.X(set.x), y = view.Y(set.y);
    // The bounds keep the conversions to int below defined; a set this far off would not show
    // anyway.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6) continue;
    // The far edges are excluded, so -2 and +3 give a square of 5 by 5 pixels around the point.
    image.FillRect(static_cast<int>(x) - 2, static_cast<int>(y) - 2, static_cast<int>(x) + 3,
                   static_cast<int>(y) + 3, kPlanTracksideSet);
  }
  DrawOverlay(image, view, options);
  DrawScaleBar(image, view);
  return image;
}

// Each section is cut into steps along its length, and each step yields one quadrilateral per pair
// of neighbouring walls. Only these bands and the overlay shape the box; traces and boundaries do
// not widen it.
Image PlanOfDescription(const kurvex::TrackDescription& td, const PlanOptions& options, PlanView* used) {
  // Points of a section at fraction t and lateral position lat.
  constexpr int kSteps = 16;
  const auto at = [](const kurvex::Section& s, double t, double lat) {
    const kurvex::XY p = kurvex::SectionPoint(s, t, lat);
    return Point2{p.x, p.y};
  };
  std::vector<Flat> bands;
  std::vector<std::pair<Point2, Point2>> traces, boundaries;
  Box box;
  for (const kurvex::Section& s : td.sections) {
    // One step is exact for a straight; a curve is approximated by 16 chords.
    const int steps = s.IsStraight() ? 1 : kSteps;
    const auto walls = td.WallsOf(s);
    // Bands lie between neighbours, so a section with n walls has n - 1 of them, each coloured by
    // the first wall of its pair.
    for (int w = walls.first; w + 1 < walls.end; ++w) {
      const kurvex::Wall& f = td.walls[std::size_t(w)];
      const kurvex::Wall& g = td.walls[std::size_t(w + 1)];
      for (int i = 0; i < steps; ++i) {
        const double t0 = double(i) / steps, t1 = double(i + 1) / steps;
        Flat band;
        band.colour = static_cast<Argb>(kurvex::SurfaceColour(f));
        // The corners go out along one wall and back along the other. Listing both walls in the
        // same direction would make the outline cross itself.
        for (const auto& [t, wall] : {std::pair{t0, &f}, {t1, &f}, {t1, &g}, {t0, &g}}) {
          // A wall may shift sideways along the section: with From 4 and To 6 it is at 5 halfway.
          const Point2 p = at(s, t, wall->From + (wall->To - wall->From) * t);
          band.xs.push_back(p.x);
          band.ys.push_back(p.y);
          box.Add(p.x, p.y);
        }
        bands.push_back(std::move(band));
      }
    }
    for (int k = 0; k < td.TraceCount(); ++k) {
      for (int i = 0; i < steps; ++i) {
        traces.emplace_back(at(s, double(i) / steps, td.Traces[std::size_t(k)]),
                            at(s, double(i + 1) / steps, td.Traces[std::size_t(k)]));
      }
    }
    if (td.TraceCount() > 0) {
      // Fraction 0 is the section's start, so the line crosses there from the first trace to the
      // last.
      boundaries.emplace_back(at(s, 0, td.Traces[0]), at(s, 0, td.Traces[std::size_t(td.TraceCount() - 1)]));
    }
  }
  AddOverlay(box, options);
  if (box.empty()) box.Add(0, 0);
  const PlanView view = FitView(box.min_x, box.min_y, box.max_x, box.max_y, options.size);
  if (used != nullptr) *used = view;
  Image image(view.width, view.height, kPlanBackground);
  for (const Flat& band : bands) FillFlat(image, view, band);
  for (const auto& [a, b] : traces) Line(image, view, a, b, 1, kPlanTrace);
  // Boundaries were gathered in section order, so index 0 is the start of the first section and
  // gets the start/finish style.
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    Line(image, view, boundaries[i].first, boundaries[i].second, i == 0 ? 4 : 1.5,
         i == 0 ? kPlanStartFinish : kPlanSluBoundary);
  }
  DrawOverlay(image, view, options);
  DrawScaleBar(image, view);
  return image;
}

}  // namespace trackscope
