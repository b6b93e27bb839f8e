#include "track_fit/fit_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "layout_editor/model/chaining.h"
#include "layout_editor/model/layout_edits.h"
#include "track/gtk_records.h"
#include "track_text/text_numbers.h"

namespace trackfit {

namespace gtk = kurvex::gtk;
using kurvex::LayoutSection;
using kurvex::LayoutWall;
using kurvex::TrackLayout;
using tracktext::Unit;
using tracktext::WordOf;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr std::int32_t kClosingSurface = 10;
// How many sections are tried as the second one that closes the loop.
constexpr int kClosingTries = 12;
// How many length words either way the last step of the closing tries.
constexpr int kPolishWords = 3;

// The edges of the road at one boundary: lateral positions, right negative.
struct Edges {
  double right = 0;
  double left = 0;
};

// A value of the samples where the line passes a boundary.
double At(const std::vector<double>& values, const Boundary& b) {
  const std::size_t i = std::size_t(b.sample), j = (i + 1) % values.size();
  return values[i] + b.fraction * (values[j] - values[i]);
}

Edges EdgesAt(const LineShape& shape, const Boundary& b, double width) {
  if (shape.right.empty()) return {-width / 2, width / 2};
  return {b.offset - At(shape.right, b), b.offset + At(shape.left, b)};
}

LayoutWall Wall(double from, double to, const Band& band) {
  LayoutWall w;
  w.From = WordOf(from, Unit::kMetres);
  w.To = WordOf(to, Unit::kMetres);
  w.Surface = band.surface;
  w.Height = WordOf(band.height, Unit::kMetres);
  w.Zero2 = band.zero2;
  return w;
}

// How far inside a corner's centre its innermost wall line stays.
constexpr double kFoldMargin = 1.0;  // metres

// The wall lines of one side at one boundary, from the road's edge outwards: road, kerb, verge
// and barrier lines, as distances from the centre line towards that side.
using SideLines = std::array<double, 4>;

SideLines LinesOutwardOf(double edge, const double out[3]) { return {edge, edge + out[0], edge + out[1], edge + out[2]}; }

// On the inside of a tight corner the bands beyond the road are narrowed in proportion, so that
// no line reaches the corner's centre: beyond it the ground would fold over itself.
void KeepInside(SideLines* lines, double limit) {
  const double edge = (*lines)[0], outer = (*lines)[3];
  if (outer <= limit || limit <= edge) return;
  for (double& line : *lines) line = edge + (line - edge) * (limit - edge) / (outer - edge);
}

// A section's walls, right to left, from the road's edges at its start and end.
std::vector<LayoutWall> WallsOf(const Edges& a, const Edges& b, double curvature, const WallProfile& p) {
  const bool corner = curvature != 0;
  const bool kerbs = p.kerbs == KerbPlaces::kEverywhere || (p.kerbs == KerbPlaces::kCorners && corner);
  const double kerb = kerbs ? p.kerb.width : 0;
  const Band road{0, p.road, 0, 0};
  const Band closing{0, kClosingSurface, 0, 0};
  // The lines outward of each edge: kerb, verge, barrier.
  const double out[3] = {kerb, kerb + p.verge.width, kerb + p.verge.width + p.barrier.width};
  SideLines right[2] = {LinesOutwardOf(-a.right, out), LinesOutwardOf(-b.right, out)};
  SideLines left[2] = {LinesOutwardOf(a.left, out), LinesOutwardOf(b.left, out)};
  if (corner) {
    const double limit = 1 / std::fabs(curvature) - kFoldMargin;
    for (SideLines& lines : curvature > 0 ? left : right) KeepInside(&lines, limit);
  }
  const auto right_wall = [&](int k, const Band& band) { return Wall(-right[0][k], -right[1][k], band); };
  const auto left_wall = [&](int k, const Band& band) { return Wall(left[0][k], left[1][k], band); };
  std::vector<LayoutWall> walls;
  walls.push_back(right_wall(3, p.barrier));
  walls.push_back(right_wall(2, p.verge));
  if (kerbs) walls.push_back(right_wall(1, p.kerb));
  walls.push_back(right_wall(0, road));
  if (kerbs) walls.push_back(left_wall(0, p.kerb));
  walls.push_back(left_wall(1, p.verge));
  walls.push_back(left_wall(2, p.barrier));
  walls.push_back(left_wall(3, closing));
  return walls;
}

// Traces from the outermost wall line on the right to that on the left, through both road edges
// and the centre line, so that every band has heights.
std::vector<double> TracesOf(const std::vector<Edges>& edges, const WallProfile& p) {
  double right = 0, left = 0;
  for (const Edges& e : edges) right = std::min(right, e.right), left = std::max(left, e.left);
  const double beyond = p.kerb.width + p.verge.width + p.barrier.width;
  return {right - beyond, right, 0, left, left + beyond};
}

// Heights as cubics that join in height and slope: the smoothed elevation and its slope at every
// boundary, each section a Hermite cubic between its two ends. Each trace lies below the centre
// line by the camber; the cubic's last coefficient takes up the words' rounding, so every section
// ends at the very word where the next begins (the last where the first begins).
void SetHeights(const LineShape& shape, const std::vector<Boundary>& bounds, const Chain& chain, const std::vector<double>& lats,
                double camber, TrackLayout* layout) {
  const int count = static_cast<int>(chain.sections.size());
  const int n = shape.size();
  std::vector<double> z(static_cast<std::size_t>(count)), slope(static_cast<std::size_t>(count));
  const double per_sample = shape.length / n;
  const int span = std::max(1, static_cast<int>(std::lround(10 / per_sample)));
  for (int k = 0; k < count; ++k) {
    const int i = bounds[std::size_t(k)].sample;
    if (shape.z.empty()) continue;
    z[std::size_t(k)] = At(shape.z, bounds[std::size_t(k)]);
    slope[std::size_t(k)] = (shape.z[std::size_t((i + span) % n)] - shape.z[std::size_t((i - span + n) % n)]) / (2 * span * per_sample);
  }
  // Heights relative to the lowest point, so that the track starts near 0.
  const double base = shape.z.empty() ? 0 : *std::min_element(z.begin(), z.end());
  for (std::size_t t = 0; t < lats.size(); ++t) {
    const double drop = -std::fabs(lats[t]) * camber / 100;
    for (int k = 0; k < count; ++k) {
      const std::size_t a = std::size_t(k), b = std::size_t((k + 1) % count);
      const double len = chain.sections[a].length;
      const double z0 = z[a] - base + drop, z1 = z[b] - base + drop;
      const double m0 = slope[a] * len, m1 = slope[b] * len;
      kurvex::LayoutTrace& trace = layout->sections[a].traces[t];
      trace.Alt = WordOf(z0, Unit::kMetres);
      trace.delta3 = WordOf(m0, Unit::kMetres);
      trace.delta2 = WordOf(3 * (z1 - z0) - 2 * m0 - m1, Unit::kMetres);
      const std::int64_t end = WordOf(z1, Unit::kMetres);
      trace.delta1 = static_cast<std::int32_t>(end - trace.Alt - trace.delta3 - trace.delta2);
    }
  }
}

// The largest corner takes up what the sum of the arcs, as words, misses of whole turns.
bool TurnToClose(TrackLayout* layout, std::string* error) {
  int largest = -1;
  for (std::size_t s = 0; s < layout->sections.size(); ++s) {
    const LayoutSection& section = layout->sections[s];
    if (section.IsStraight()) continue;
    if (largest < 0 || std::abs(section.Curvature) > std::abs(layout->sections[std::size_t(largest)].Curvature)) largest = int(s);
  }
  if (largest < 0) return true;
  for (int i = 0; i < 4; ++i) {
    const double turn = trazo::GapOf(*layout).degrees;
    if (std::fabs(turn) < 1e-9) break;
    LayoutSection& s = layout->sections[std::size_t(largest)];
    const double arc = tracktext::ValueOf(s.Curvature, Unit::kArc) + turn;
    const trazo::CornerShape shape = trazo::ShapeOf(s);
    if (!trazo::CornerWords(shape.radius, arc, &s, error) || !trazo::Chain(*layout, 0, trazo::StartOf(*layout, 0), error)) {
      return false;
    }
  }
  return true;
}

// The closing left after the solver is within a few length units: the two sections' lengths a few
// words either way, whichever leaves the smallest gap.
void Polish(TrackLayout* layout, int a, int b) {
  const int first = std::min(a, b);
  const trazo::PenPlace start = trazo::PenBefore(*layout, first);
  TrackLayout best = *layout;
  double smallest = trazo::GapOf(best).metres;
  const std::int32_t length_a = layout->sections[std::size_t(a)].length, length_b = layout->sections[std::size_t(b)].length;
  std::string unused;
  for (int da = -kPolishWords; da <= kPolishWords; ++da) {
    for (int db = -kPolishWords; db <= kPolishWords; ++db) {
      TrackLayout tried = *layout;
      tried.sections[std::size_t(a)].length = length_a + da;
      tried.sections[std::size_t(b)].length = length_b + db;
      if (!trazo::Chain(tried, first, start, &unused)) continue;
      const kurvex::LoopGap gap = trazo::GapOf(tried);
      if (kurvex::IsClosed(gap) && gap.metres < smallest) smallest = gap.metres, best = std::move(tried);
    }
  }
  *layout = std::move(best);
}

}  // namespace

std::vector<Boundary> BoundariesOf(const Chain& chain, const LineShape& shape) {
  const std::vector<Pose> poses = PosesOf(chain);
  const int n = shape.size();
  double total = 0;
  for (const ChainSection& s : chain.sections) total += s.length;
  std::vector<Boundary> bounds;
  double along = 0;
  const int reach = std::max(30, n / 40);
  for (std::size_t k = 0; k < chain.sections.size(); ++k) {
    const Pose& p = poses[k];
    const int guess = static_cast<int>(std::lround(along / total * n));
    int nearest_sample = 0;
    double nearest = 1e300;
    for (int d = -reach; d <= reach; ++d) {
      const int i = ((guess + d) % n + n) % n;
      const double dist = std::hypot(shape.x[std::size_t(i)] - p.x, shape.y[std::size_t(i)] - p.y);
      if (dist < nearest) nearest = dist, nearest_sample = i;
    }
    // The foot on the line's segments either side of the nearest sample.
    Boundary best;
    nearest = 1e300;
    for (const int i : {(nearest_sample + n - 1) % n, nearest_sample}) {
      const std::size_t a = std::size_t(i), b = std::size_t((i + 1) % n);
      const double dx = shape.x[b] - shape.x[a], dy = shape.y[b] - shape.y[a], len2 = dx * dx + dy * dy;
      const double u = len2 > 0 ? std::clamp(((p.x - shape.x[a]) * dx + (p.y - shape.y[a]) * dy) / len2, 0.0, 1.0) : 0;
      const double fx = shape.x[a] + u * dx - p.x, fy = shape.y[a] + u * dy - p.y;
      if (std::hypot(fx, fy) < nearest) {
        nearest = std::hypot(fx, fy);
        best = {i, u, -fx * std::sin(p.heading) + fy * std::cos(p.heading)};
      }
    }
    bounds.push_back(best);
    along += chain.sections[k].length;
  }
  return bounds;
}

bool LayoutOfChain(const Chain& chain, const LineShape& shape, const LayoutSettings& settings, TrackLayout* out,
                   FitReport* report, std::string* error) {
  const int count = static_cast<int>(chain.sections.size());
  const std::vector<Boundary> bounds = BoundariesOf(chain, shape);
  std::vector<Edges> edges;
  for (const Boundary& b : bounds) edges.push_back(EdgesAt(shape, b, settings.width));
  const std::vector<double> lats = TracesOf(edges, settings.walls);

  TrackLayout layout;
  layout.trace_count = static_cast<int>(lats.size());
  for (std::size_t t = 0; t < lats.size(); ++t) layout.Traces[t] = WordOf(lats[t], Unit::kMetres);
  for (int k = 0; k < count; ++k) {
    const ChainSection& c = chain.sections[std::size_t(k)];
    LayoutSection s;
    s.traces.resize(lats.size());
    if (c.IsStraight()) {
      s.kind = gtk::kStraight;
      if (!trazo::LengthWord(c.length, "section " + std::to_string(k) + "'s length", &s.length, error)) return false;
    } else {
      s.kind = gtk::kCorner;
      if (!trazo::CornerWords(1 / std::fabs(c.curvature), c.curvature * c.length * kDegrees, &s, error)) return false;
    }
    s.walls = WallsOf(edges[std::size_t(k)], edges[std::size_t((k + 1) % count)], c.curvature, settings.walls);
    layout.sections.push_back(std::move(s));
  }
  SetHeights(shape, bounds, chain, lats, settings.camber, &layout);
  double heading = std::remainder(chain.start.heading * kDegrees, 360.0);
  if (heading >= 180) heading -= 360;
  if (!trazo::Chain(layout, 0, trazo::PenPlace{chain.start.x, chain.start.y, heading}, error)) return false;
  trazo::Renumber(layout);
  if (!TurnToClose(&layout, error)) return false;

  // The rounding of every word leaves the loop a little open: two sections take up the rest, the
  // straight before the start (or the last section) and the first other section, from the
  // longest down, that moves the end across the first's direction.
  const kurvex::LoopGap before = trazo::GapOf(layout);
  report->gap_metres = before.metres;
  report->gap_degrees = before.degrees;
  const int last = count - 1;
  std::vector<int> others;
  for (int k = 0; k + 1 < count; ++k) others.push_back(k);
  std::stable_sort(others.begin(), others.end(), [&](int a, int b) {
    return chain.sections[std::size_t(a)].length * (chain.sections[std::size_t(a)].IsStraight() ? 0.5 : 1) >
           chain.sections[std::size_t(b)].length * (chain.sections[std::size_t(b)].IsStraight() ? 0.5 : 1);
  });
  std::string why;
  bool closed = kurvex::IsClosed(before) && before.metres == 0;
  report->closed_by[0] = report->closed_by[1] = last;
  for (int i = 0; i < kClosingTries && i < int(others.size()) && !closed; ++i) {
    const trazo::EditResult result = trazo::CloseLoop(layout, last, others[std::size_t(i)]);
    if (!result.change) {
      why = result.error;
      continue;
    }
    trazo::Apply(layout, *result.change);
    Polish(&layout, last, others[std::size_t(i)]);
    report->closed_by[0] = others[std::size_t(i)];
    closed = true;
  }
  if (!closed) {
    *error = "the loop cannot be closed in words: " + why;
    return false;
  }
  const kurvex::LoopGap after = trazo::GapOf(layout);
  report->closed_metres = after.metres;
  report->closed_degrees = after.degrees;
  *out = std::move(layout);
  return true;
}

}  // namespace trackfit
