// Resampling and smoothing. The smoother is a periodic Whittaker smoother: the samples z that
// minimise |z - y|^2 + lambda |D z|^2 with D the third difference around the loop, one sparse
// symmetric solve per coordinate. Its response falls to a half at the wavelength
// 2 pi step lambda^(1/6), so lambda follows from the shortest wavelength to keep, and that from
// how much the input's points scatter (see NoiseOf).

#include "track_fit/line_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace trackfit {

namespace {

constexpr double kPi = std::numbers::pi;
// At most this many samples: longer lines get a longer step.
constexpr double kMaxSamples = 6000;
constexpr double kMinStep = 2.5;
// The ends of a loop lie at most this far apart, or this many times the line's typical spacing.
constexpr double kMaxEndGap = 100;
// The shortest wavelength the smoothing keeps: at least this, and more by this much per metre of
// scatter in the input, up to the most.
constexpr double kLeastSmoothing = 12;
constexpr double kSmoothingPerNoise = 35;
constexpr double kMaxSmoothing = 90;
// Elevation is smoothed much more: a road's height changes slowly.
constexpr double kHeightSmoothing = 120;
// The curvature is measured over this length, and "straight" is this gentle.
constexpr double kCurvatureSpan = 10;
constexpr double kStraightCurvature = 1.0 / 2000;
// A start line moves at most this far to reach a straight of at least this length.
constexpr double kStartReach = 400;
constexpr double kStartStraight = 60;

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A closed polygon's points at an even step along it.
struct Resampled {
  std::vector<double> x, y;
  std::vector<std::vector<double>> extra;  // z, widths: interpolated the same way
  std::vector<double> input_at;            // each input point's position along the loop
  double length = 0;
};

Resampled Resample(const TracedLine& line, const std::vector<const std::vector<double>*>& extra, double* step) {
  const std::size_t n = line.size();
  std::vector<double> at(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    at[i + 1] = at[i] + std::hypot(line.x[j] - line.x[i], line.y[j] - line.y[i]);
  }
  Resampled r;
  r.length = at[n];
  const int count = std::max(16, static_cast<int>(std::ceil(r.length / std::max(kMinStep, r.length / kMaxSamples))));
  *step = r.length / count;
  r.extra.resize(extra.size());
  r.input_at.assign(at.begin(), at.end() - 1);
  std::size_t seg = 0;
  for (int k = 0; k < count; ++k) {
    const double s = k * *step;
    while (seg + 1 < n && at[seg + 1] <= s) ++seg;
    const std::size_t next = (seg + 1) % n;
    const double span = at[seg + 1] - at[seg];
    const double u = span > 0 ? (s - at[seg]) / span : 0;
    r.x.push_back(line.x[seg] + u * (line.x[next] - line.x[seg]));
    r.y.push_back(line.y[seg] + u * (line.y[next] - line.y[seg]));
    for (std::size_t e = 0; e < extra.size(); ++e) {
      const std::vector<double>& v = *extra[e];
      r.extra[e].push_back(v[seg] + u * (v[next] - v[seg]));
    }
  }
  return r;
}

// The periodic Whittaker smoother for one wavelength; each Smooth call solves for one coordinate.
class Smoother {
 public:
  Smoother(int n, double step, double wavelength) {
    const double lambda = std::pow(wavelength / (2 * kPi * step), 6);
    // D^T D of the cyclic third difference (1, -3, 3, -1): the band -1, 6, -15, 20, -15, 6, -1.
    const double band[4] = {20, -15, 6, -1};
    std::vector<Eigen::Triplet<double>> entries;
    for (int i = 0; i < n; ++i) {
      for (int d = -3; d <= 3; ++d) {
        const int j = ((i + d) % n + n) % n;
        entries.emplace_back(i, j, lambda * band[std::abs(d)] + (d == 0 ? 1.0 : 0.0));
      }
    }
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(entries.begin(), entries.end());  // duplicates (tiny loops) are summed
    solver_.compute(a);
  }
  std::vector<double> Smooth(const std::vector<double>& values) const {
    const Eigen::VectorXd y = Eigen::Map<const Eigen::VectorXd>(values.data(), Eigen::Index(values.size()));
    const Eigen::VectorXd z = solver_.solve(y);
    return std::vector<double>(z.data(), z.data() + z.size());
  }

 private:
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver_;
};

// RMS distance of the input points from the smoothed samples, each point compared with the
// sample line where it lies along the loop.
double Scatter(const TracedLine& line, const std::vector<double>& input_at, const std::vector<double>& x,
               const std::vector<double>& y, double step) {
  const int n = static_cast<int>(x.size());
  double sum = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const double f = input_at[i] / step;
    const int k = static_cast<int>(std::floor(f)) % n;
    const int k1 = (k + 1) % n;
    const double u = f - std::floor(f);
    const double px = x[k] + u * (x[k1] - x[k]), py = y[k] + u * (y[k1] - y[k]);
    const double tx = x[k1] - x[k], ty = y[k1] - y[k];
    const double norm = std::hypot(tx, ty);
    const double d = norm > 0 ? ((line.x[i] - px) * ty - (line.y[i] - py) * tx) / norm : std::hypot(line.x[i] - px, line.y[i] - py);
    sum += d * d;
  }
  return std::sqrt(sum / double(line.size()));
}

// The scatter of the input's points (standard deviation, metres): how far each point lies across
// the chord of its neighbours, whose middle a smooth line passes within a few centimetres. The
// median keeps corners out of the figure; for independent scatter of sigma in both directions the
// distance across has a standard deviation of sigma times the root of 1.5, and its median
// magnitude is 0.6745 times that.
double NoiseOf(const TracedLine& line) {
  const std::size_t n = line.size();
  std::vector<double> across;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = (i + n - 1) % n, b = (i + 1) % n;
    const double cx = line.x[b] - line.x[a], cy = line.y[b] - line.y[a];
    const double chord = std::hypot(cx, cy);
    if (chord <= 0) continue;
    const double mx = (line.x[a] + line.x[b]) / 2, my = (line.y[a] + line.y[b]) / 2;
    across.push_back(std::fabs(((line.x[i] - mx) * cy - (line.y[i] - my) * cx) / chord));
  }
  if (across.empty()) return 0;
  std::nth_element(across.begin(), across.begin() + std::ptrdiff_t(across.size() / 2), across.end());
  return across[across.size() / 2] / (0.6745 * std::sqrt(1.5));
}

std::vector<double> Headings(const std::vector<double>& x, const std::vector<double>& y) {
  const int n = static_cast<int>(x.size());
  std::vector<double> h(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const int a = i % n, b = (i + 1) % n;
    h[std::size_t(i)] = std::atan2(y[b] - y[a], x[b] - x[a]);
    if (i > 0) h[std::size_t(i)] = h[std::size_t(i) - 1] + std::remainder(h[std::size_t(i)] - h[std::size_t(i) - 1], 2 * kPi);
  }
  return h;
}

}  // namespace

bool ShapeOfLine(const TracedLine& line, LineShape* out, std::string* error) {
  const std::size_t n = line.size();
  const double end_gap = std::hypot(line.x[n - 1] - line.x[0], line.y[n - 1] - line.y[0]);
  double spacing = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) spacing += std::hypot(line.x[i + 1] - line.x[i], line.y[i + 1] - line.y[i]);
  spacing /= double(n - 1);
  if (end_gap > std::max(kMaxEndGap, 5 * spacing)) {
    *error = line.name + ": the line's ends lie " + Figure(end_gap) + " m apart: it is no loop (a circuit's line comes back to its start)";
    return false;
  }
  std::vector<const std::vector<double>*> extra;
  for (const std::vector<double>* v : {&line.z, &line.right, &line.left}) {
    if (!v->empty()) extra.push_back(v);
  }
  LineShape shape;
  Resampled r = Resample(line, extra, &shape.step);
  const int count = static_cast<int>(r.x.size());
  shape.input_length = r.length;
  shape.input_at = r.input_at;

  shape.smoothing = std::min(kMaxSmoothing, kLeastSmoothing + kSmoothingPerNoise * NoiseOf(line));
  const Smoother smoother(count, shape.step, shape.smoothing);
  shape.x = smoother.Smooth(r.x);
  shape.y = smoother.Smooth(r.y);
  shape.noise = Scatter(line, r.input_at, shape.x, shape.y, shape.step);
  std::size_t e = 0;
  if (!line.z.empty()) shape.z = Smoother(count, shape.step, kHeightSmoothing).Smooth(r.extra[e++]);
  if (!line.right.empty()) {
    shape.right = smoother.Smooth(r.extra[e++]);
    shape.left = smoother.Smooth(r.extra[e++]);
  }

  const std::vector<double> heading = Headings(shape.x, shape.y);
  for (int i = 0; i < count; ++i) shape.length += std::hypot(shape.x[std::size_t((i + 1) % count)] - shape.x[std::size_t(i)],
                                                              shape.y[std::size_t((i + 1) % count)] - shape.y[std::size_t(i)]);
  shape.turns = static_cast<int>(std::lround((heading[std::size_t(count)] - heading[0]) / (2 * kPi)));
  // Curvature over a span, read around the loop; the heading wraps by the loop's whole turns.
  const int half = std::max(1, static_cast<int>(std::lround(kCurvatureSpan / 2 / shape.step)));
  const auto heading_at = [&](int i) {
    const int wraps = static_cast<int>(std::floor(double(i) / count));
    return heading[std::size_t(i - wraps * count)] + wraps * 2 * kPi * shape.turns;
  };
  double tightest = 0;
  for (int i = 0; i < count; ++i) {
    const double turn = heading_at(i + half) - heading_at(i - half);
    // A line that turns back on itself within a few metres has a cusp, not a corner.
    if (std::fabs(turn) > 0.75 * kPi) {
      *error = line.name + ": the line doubles back on itself near (" + Figure(shape.x[std::size_t(i)]) + ", " +
               Figure(shape.y[std::size_t(i)]) + ")";
      return false;
    }
    shape.curvature.push_back(turn / (2 * half * shape.step));
    tightest = std::max(tightest, std::fabs(shape.curvature.back()));
  }
  shape.min_radius = tightest > 0 ? 1 / tightest : 1e9;
  *out = std::move(shape);
  return true;
}

int StartSample(const LineShape& shape, bool has_point, double x, double y) {
  const int n = shape.size();
  int start = 0;
  if (has_point) {
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
      const double d = std::hypot(shape.x[std::size_t(i)] - x, shape.y[std::size_t(i)] - y);
      if (d < best) best = d, start = i;
    }
  }
  // Straight samples: a run of them at least kStartStraight long; the nearest inside one wins,
  // the start kept half that length clear of its corners.
  const int reach = static_cast<int>(kStartReach / shape.step);
  const int margin = std::max(1, static_cast<int>(kStartStraight / 2 / shape.step));
  const auto straight = [&](int i) { return std::fabs(shape.curvature[std::size_t(((i % n) + n) % n)]) < kStraightCurvature; };
  for (int d = 0; d <= reach && d < n / 2; ++d) {
    for (int i : {start + d, start - d}) {
      bool clear = true;
      for (int k = -margin; k <= margin && clear; ++k) clear = straight(i + k);
      if (clear) return ((i % n) + n) % n;
    }
  }
  return start;
}

void StartAt(LineShape* shape, int first) {
  if (first == 0) return;
  for (std::vector<double>* v : {&shape->x, &shape->y, &shape->z, &shape->right, &shape->left, &shape->curvature}) {
    if (!v->empty()) std::rotate(v->begin(), v->begin() + first, v->end());
  }
  // Positions along the resampled input, whose loop is size() steps long.
  const double loop = shape->step * shape->size();
  const double shift = first * shape->step;
  for (double& at : shape->input_at) at = std::fmod(at - shift + loop, loop);
}

}  // namespace trackfit
