/*
 * Paints a height profile along the track and a cross-section of one section into images the
 * caller supplies. Each view is described by a scene struct and measured in twips, which a scaled
 * painter turns into pixels. Both drawing functions clear the image first and then paint in
 * layers, so the order of calls decides what stays on top. SetupCamberVertical turns the zoom and
 * scroll bars into the scene's top, span and shift; it has to run before DrawCamber, because
 * CamberY maps heights with those three values.
 */
#include "views.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "model/height_math.h"
#include "model/numbers.h"
#include "scroll_bar.h"
#include "zoom.h"

namespace elevo {
namespace {

// Bounds both the count that the step is derived from and the drawing loop itself.
constexpr int kMaxHeightLines = 13;

// A painter that draws in twips with pens of whole pixels.
class TwipsPainter {
 public:
  explicit TwipsPainter(QImage& image) : painter_(&image) {
    painter_.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  }
  void pen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(colour, std::max(1, width), style, Qt::FlatCap);
    // A cosmetic pen ignores the painter's scale; otherwise a width of 1 would shrink with the
    // twips and no longer be one pixel.
    p.setCosmetic(true);
    painter_.setPen(p);
  }
  void line(double x1, double y1, double x2, double y2) { painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

 private:
  QPainter painter_;
};

// Spacing of the height lines: 2, 5 or 10 times a power of ten, about V / count.
double HeightStep(double v, int count) {
  const double l = std::log10(v / count);
  const double whole = std::floor(l);
  // The fraction of the logarithm picks the multiple, rounding upward so that about `count` steps
  // cover V. With v = 30 and count = 13 the quotient is 2.31, f is 0.363 and the step is 5.
  const double f = l - whole;
  if (f < 0.301) return 2 * std::pow(10.0, whole);
  if (f < 0.698) return 5 * std::pow(10.0, whole);
  return std::pow(10.0, whole + 1);
}

// Height lines and their labels. Labels of whole metres show the metre; finer steps show the
// line's height to the step's precision, so that neighbouring labels differ.
std::vector<HeightLine> DrawHeightLines(TwipsPainter& p, const ProfileScene& sc, double w, double h) {
  std::vector<HeightLine> lines;
  // A view 300 pixels high with a gap of 30 gives 10 lines. The inner max keeps a gap of 0 from
  // dividing by zero.
  const int count = std::clamp(static_cast<int>(h / std::max(1.0, sc.min_gap * kTwipsPerPixel)), 1, kMaxHeightLines);
  const double step = HeightStep(sc.V, count);
  // A zero or negative V gives a step that is zero, infinite or NaN, and no line can be placed
  // with it.
  if (!(step > 0) || !std::isfinite(step)) return lines;
  const double bottom = sc.vs_value / 10.0;
  // The first multiple of the step above the bottom edge: vs_value 123 and step 5 give 10, then
  // 15. At or below zero the extra step is left out, so a bottom of 0 keeps its own line at 0.
  double first = std::floor(bottom / step) * step;
  if (sc.vs_value > 0) first += step;
  p.pen(sc.height_line, 1);
  for (int j = 0; j < kMaxHeightLines; ++j) {
    const double offset = first + j * step - bottom;
    if (offset > sc.V) break;
    const double y = (h - 45) * (1 - offset / sc.V);
    // Lines less than 30 twips above the lower edge, or below it, are skipped, not ended on, since
    // later ones lie higher.
    if (!(y < h - 30)) continue;
    p.line(0, y, w, y);
    QString label;
    if (step >= 1) {
      // Rounding to tenths before Fix absorbs floating-point error: a height computed as
      // 14.9999999 goes in as 15.
      label = QString::fromStdString(StrForm(Fix(std::nearbyint(10 * offset + sc.vs_value) / 10)));
    } else {
      label = QString::fromStdString(StrForm(std::nearbyint((first + j * step) / step) * step));
    }
    lines.push_back({y, label});
  }
  return lines;
}

// Section of trace t that holds distance d (metres), searching forward from s.
int SectionAt(const Track& track, int t, int s, double d) {
  while (s < track.ns - 1 && d > track.cell(s + 1, t).trace_start) ++s;
  return s;
}

// Samples the trace at n + 1 evenly spaced distances and joins them with n segments. n must be
// above 0, which DrawProfile checks before calling.
void DrawTraceProfile(TwipsPainter& p, const ProfileScene& sc, int t, int n, double w, double h) {
  const Track& track = *sc.track;
  int s = 0;
  while (s < track.ns - 1 && track.cell(s + 1, t).trace_start < sc.hoff) ++s;
  double prev_y = 0;
  for (int i = 0; i <= n; ++i) {
    const double d = sc.hoff + i * sc.R / n;
    // Distances only grow along the loop, so the search resumes from the last section instead of
    // starting over.
    s = SectionAt(track, t, s, d);
    const double y = ProfileY(sc, h, HeightAt(track, s, t, d));
    if (i > 0) {
      // Each segment starts 30 / n twips left of where the one before ended, so neighbours overlap
      // slightly; for n = 10 that is 3 twips.
      const double x = 30 + (w - 75) * i / n;
      p.line(x - (w - 45) / n, prev_y, x, y);
    }
    prev_y = y;
  }
}

// The base point profile of the selected trace's pair, in its own mapping without margins.
void DrawBasePoints(TwipsPainter& p, const ProfileScene& sc, double w, double h) {
  if (sc.points == nullptr) return;
  const Track& track = *sc.track;
  const PointPair* pair = sc.points->Pair(sc.points->PairCol[sc.trace - 1]);
  if (pair == nullptr || pair->count == 0) return;
  // One row beyond `count` is drawn too, but no further than both arrays reach.
  const int rows = std::min<int>(pair->count + 1, static_cast<int>(std::min(pair->position.size(), pair->height.size())));
  double px = 0;
  double py = 0;
  for (int j = 0; j < rows; ++j) {
    const double position = pair->position[j];
    if (!std::isfinite(position)) continue;
    // A point past the closing column lies on it, beyond its start.
    const int s = std::clamp(static_cast<int>(std::floor(position)), 0, track.ns);
    const ElevationCell& cell = track.cell(s, sc.trace);
    // A position is a section index plus the fraction covered: 4.25 on a section that starts at
    // 200 m and is 40 m long gives 210 m.
    const double d = cell.trace_start + kUnit * cell.trace_length * (position - s);
    const double x = w * (d - sc.hoff) / sc.R;
    const double y = (h - 60) * (1 - (pair->height[j] - sc.vs_value / 10.0) / sc.V);
    if (j > 0) p.line(px, py, x, y);
    px = x;
    py = y;
  }
}

}  // namespace

double ProfileX(const ProfileScene& scene, double view_width, double d) {
  return 15 + (view_width - 75) * (d - scene.hoff) / scene.R;
}

// Height grows upward while y grows downward. The bottom height lands 45 twips above the lower
// edge and the top of the range at y 0. With a view height of 3045, vs_value 100 and V 50, a
// height of 35 m gives 1500.
double ProfileY(const ProfileScene& scene, double view_height, double h) {
  return (view_height - 45) * (1 - (h - scene.vs_value / 10.0) / scene.V);
}

std::vector<HeightLine> DrawProfile(QImage& image, const ProfileScene& sc) {
  image.fill(sc.back);
  // R and V are divisors further on; the negated comparisons also turn away NaN. The image is
  // already cleared by then.
  if (sc.track == nullptr || !(sc.R > 0) || !(sc.V > 0)) return {};
  const Track& track = *sc.track;
  const double w = image.width() * kTwipsPerPixel;
  const double h = image.height() * kTwipsPerPixel;
  TwipsPainter p(image);
  std::vector<HeightLine> lines = DrawHeightLines(p, sc, w, h);

  // Runs through column ns, the closing one, so the end of the lap gets a line as well.
  for (int s = 0; s <= track.ns; ++s) {
    const double d = track.cell(s, sc.trace).trace_start;
    if (d < sc.hoff || d > sc.hoff + sc.R) continue;
    p.pen(s == sc.section ? sc.select_line : sc.section_line, 1);
    const double x = ProfileX(sc, w, d);
    p.line(x, 0, x, h);
  }

  p.pen(sc.points_colour, sc.line_width);
  DrawBasePoints(p, sc, w, h);
  if (sc.other_segments > 0) {
    p.pen(sc.other_colour, sc.line_width);
    for (int t = 1; t <= track.nt; ++t) {
      if (t != sc.trace) DrawTraceProfile(p, sc, t, sc.other_segments, w, h);
    }
  }
  if (sc.selected_segments > 0) {
    p.pen(sc.selected_colour, sc.line_width);
    DrawTraceProfile(p, sc, sc.trace, sc.selected_segments, w, h);
  }
  return lines;
}

double CamberOrigin(const Track& track, double track_width, double rc, const ScrollBar& hsc) {
  // Value 1 puts the last trace at the left edge, and higher values move the origin to smaller
  // laterals. With track_width 200000, rc 50000, value 16001 and max 32000 the shift is -75000.
  const double scrolled = hsc.max() != 0 ? (hsc.value() - 1) * (rc - track_width) / hsc.max() : 0;
  return track.Traces[track.nt - 1] + scrolled;
}

void SetupCamberVertical(const Track& track, int s, ScrollBar& vzc, ScrollBar& vsc, CamberScene* scene) {
  double highest = track.cell(s, 1).Alt;
  double lowest = highest;
  for (int t = 2; t <= track.nt; ++t) {
    highest = std::max<double>(highest, track.cell(s, t).Alt);
    lowest = std::min<double>(lowest, track.cell(s, t).Alt);
  }
  const double zoom = std::exp(0.3 * vzc.value());
  double top = highest + zoom * 10000;
  double bottom = lowest - zoom * 10000;
  const double span = zoom * 5;
  const double span_units = span / kUnit;
  // A window taller than the heights with their margins widens the range equally both ways, which
  // keeps the cross-section centred.
  if (top - bottom < span_units) {
    const double widen = (span_units - (top - bottom)) / 2;
    top += widen;
    bottom -= widen;
  }
  // Solves 5 * exp(0.3 * value) = whole range in metres for the bar value, rounded to nearest: 10
  // m gives 2.31, so 2. The minimum is only ever raised here.
  const int whole = ToBarInt(std::floor(std::log(kUnit * (top - bottom) / 5) / 0.3 + 0.5));
  if (whole > vzc.min()) vzc.setMin(whole);
  // The bar counts in steps of 4000 length units and its minimum is the top of the view. With
  // 40000 units hidden the minimum is 10; value 10 then shifts by 0 and value 4 by 24000.
  vsc.setMin(ToBarInt((top - bottom - span_units) / 4000 + 0.5));
  vsc.setLargeChange(ToBarInt(span_units / 4000));
  vsc.setSmallChange(ToBarInt(span_units / 4000 / 15));
  scene->top = top;
  scene->span = span;
  scene->shift = (vsc.min() - vsc.value()) * 4000.0;
}

double CamberX(const CamberScene& scene, double view_width, double lat) {
  // Lateral positions run from right to left: `o` lies at the left margin and smaller values
  // further right.
  return 15 + (view_width - 75) * (scene.o - lat) / scene.Rc;
}

double CamberY(const CamberScene& scene, double view_height, double h) {
  return 15 + (view_height - 60) * kUnit * (scene.top - h - scene.shift) / scene.span;
}

void DrawCamber(QImage& image, const CamberScene& sc) {
  image.fill(sc.back);
  if (sc.track == nullptr || !(sc.Rc > 0) || !(sc.span > 0)) return;
  const Track& track = *sc.track;
  const double w = image.width() * kTwipsPerPixel;
  const double h = image.height() * kTwipsPerPixel;
  TwipsPainter p(image);
  auto x_of = [&](double lat) { return CamberX(sc, w, lat); };
  auto y_of = [&](double alt) { return CamberY(sc, h, alt); };
  auto visible = [&](double x) { return x >= 0 && x <= w; };

  for (int t = 1; t <= track.nt; ++t) {
    const double x = x_of(track.Traces[t - 1]);
    if (!visible(x)) continue;
    p.pen(t == sc.trace ? sc.select_line : sc.trace_line, 1);
    p.line(x, 0, x, h);
  }
  p.pen(sc.points_colour, 1);
  p.line(x_of(0), 0, x_of(0), h);
  const SectionEntry& section = track.sections[sc.section];
  const double radius = section.radius;
  if (radius != 0 && radius > track.Traces[0] && radius < track.Traces[track.nt - 1]) {
    p.pen(sc.points_colour, 1, Qt::DotLine);
    p.line(x_of(radius), 0, x_of(radius), h);
  }

  // Cross-section: neighbouring traces joined, then continued to the outermost walls along the
  // slope of the outermost pair.
  auto alt = [&](int t) { return static_cast<double>(track.cell(sc.section, t).Alt); };
  auto lat = [&](int t) { return static_cast<double>(track.Traces[t - 1]); };
  auto segment = [&](double lat1, double h1, double lat2, double h2, bool selected) {
    p.pen(selected ? sc.selected_colour : sc.other_colour, sc.line_width);
    p.line(x_of(lat1), y_of(h1), x_of(lat2), y_of(h2));
  };
  for (int t = 1; t < track.nt; ++t) {
    // Both segments that touch the selected trace are highlighted: for trace 3, those from 2 to 3
    // and from 3 to 4.
    segment(lat(t), alt(t), lat(t + 1), alt(t + 1), t == sc.trace || t + 1 == sc.trace);
  }
  auto extend = [&](int inner, int outer, double wall) {
    const double run = lat(outer) - lat(inner);
    // From lateral 10000 at height 500 to 20000 at 700 the slope is 0.02, so a wall at 25000 is
    // reached at 800. A single trace, or two at the same lateral, continues level.
    const double slope = (inner != outer && run != 0) ? (alt(outer) - alt(inner)) / run : 0;
    segment(lat(outer), alt(outer), wall, alt(outer) + slope * (wall - lat(outer)), outer == sc.trace);
  };
  extend(std::min(2, track.nt), 1, section.first_wall_From);
  extend(std::max(1, track.nt - 1), track.nt, section.last_wall_From);
}

}  // namespace elevo
