#include "track_fit/arc_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

namespace trackfit {

namespace {

constexpr double kPi = std::numbers::pi;
// The pieces are cut to a tighter tolerance than the chain must keep: joining them with a
// continuous heading moves them a little.
constexpr double kCutTolerance = 0.4;
// A section is split when it strays beyond this share of the tolerance.
constexpr double kSplitTolerance = 0.85;
// A piece is at most this many samples long.
constexpr int kMaxPieceSamples = 1500;
// Consecutive lengths that fail before a piece stops growing.
constexpr int kMisses = 4;
constexpr int kMaxRounds = 12;
constexpr int kMaxSteps = 25;
constexpr double kMinDamping = 1e-3;
// The most a step moves a join (metres) or turns a heading (radians).
constexpr double kMaxSlide = 10;
constexpr double kMaxTurn = 0.2;
// The joins are closed to this (metres, radians) in at most this many steps.
constexpr double kClosed = 1e-6;
constexpr int kCloseSteps = 8;
// The damping of a step that only closes the joins.
constexpr double kJoinsOnly = std::numeric_limits<double>::infinity();
constexpr double kSettled = 1e-3;
// Each step pays for moving an unknown (per metre or radian squared, against the samples' squared
// metres): a join sliding along the line costs the samples nothing at first, and a long slide along
// an arc would leave the linearised joins far behind.
constexpr double kSteady[5] = {1, 1, 10, 0, 1};
// The start of section 0 is held at the line's first sample with this weight along the line.
constexpr double kAnchorWeight = 0.3;

// sin(a) / a, exact near 0.
double Sinc(double a) { return std::fabs(a) < 1e-4 ? 1 - a * a / 6 : std::sin(a) / a; }
// Its derivative.
double SincSlope(double a) { return std::fabs(a) < 1e-3 ? -a / 3 : (a * std::cos(a) - std::sin(a)) / (a * a); }

struct Vec {
  double x = 0, y = 0;
};
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// The point of a section after t metres, and how it moves when the curvature changes.
Vec PointAt(const Pose& p, double k, double t) {
  const double a = k * t / 2, f = t * Sinc(a), phi = p.heading + a;
  return {p.x + f * std::cos(phi), p.y + f * std::sin(phi)};
}
Vec PointByCurvature(const Pose& p, double k, double t) {
  const double a = k * t / 2, phi = p.heading + a;
  const double along = t * SincSlope(a) * t / 2, across = t * Sinc(a) * t / 2;
  return {along * std::cos(phi) - across * std::sin(phi), along * std::sin(phi) + across * std::cos(phi)};
}

// The point of a section nearest to (x, y): t within [0, length]. On an arc it is where the
// radius through the point meets the arc (of the two turns' worth, the one that lies on the
// section or nearest to it); a gentle arc is taken as its tangent first and then corrected.
double FootOn(const Pose& p, double k, double length, double x, double y) {
  const double c = std::cos(p.heading), s = std::sin(p.heading);
  const double along = (x - p.x) * c + (y - p.y) * s;
  if (std::fabs(k) * length < 1e-6) return std::clamp(along, 0.0, length);
  const double across = -(x - p.x) * s + (y - p.y) * c;
  // The angle at the centre from the start to the point, in the direction of travel.
  const double angle = std::atan2(along * k, 1 - across * k);
  double t = angle / k;
  if (t < 0) {
    const double other = t + 2 * kPi / std::fabs(k);
    // Beyond the end by less than before the start: the far side of the circle is nearer.
    if (other - length < -t) t = other;
  }
  return std::clamp(t, 0.0, length);
}

// Signed distance from (x, y) to a section's point at t (positive to the left of its heading).
double Across(const Pose& p, double k, double t, double x, double y) {
  const Vec q = PointAt(p, k, t);
  const double h = p.heading + k * t;
  return -(x - q.x) * std::sin(h) + (y - q.y) * std::cos(h);
}

// ---- Cutting the line into pieces -------------------------------------------------------------

// The sums over a run of points that fit a line and a circle (Kasa's algebraic fit), kept
// relative to the run's first point so that no precision is lost far from the origin.
struct Sums {
  double n = 0, x = 0, y = 0, xx = 0, xy = 0, yy = 0, xz = 0, yz = 0, z = 0;
  void Add(double px, double py) {
    const double pz = px * px + py * py;
    n += 1, x += px, y += py, xx += px * px, xy += px * py, yy += py * py, xz += px * pz, yz += py * pz, z += pz;
  }
};

struct PieceFit {
  bool straight = true;
  double cx = 0, cy = 0, r = 0;   // circle (relative to the run's first point)
  double mx = 0, my = 0;          // line: a point and its direction
  double dx = 1, dy = 0;
};

PieceFit LineOf(const Sums& s) {
  PieceFit f;
  f.mx = s.x / s.n, f.my = s.y / s.n;
  const double sxx = s.xx / s.n - f.mx * f.mx, syy = s.yy / s.n - f.my * f.my, sxy = s.xy / s.n - f.mx * f.my;
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  f.dx = std::cos(angle), f.dy = std::sin(angle);
  return f;
}

bool CircleOf(const Sums& s, PieceFit* f) {
  Eigen::Matrix3d a;
  a << s.xx, s.xy, s.x, s.xy, s.yy, s.y, s.x, s.y, s.n;
  const Eigen::Vector3d b(-s.xz, -s.yz, -s.z);
  const Eigen::Vector3d d = a.ldlt().solve(b);
  if (!d.allFinite()) return false;
  f->straight = false;
  f->cx = -d[0] / 2, f->cy = -d[1] / 2;
  const double r2 = f->cx * f->cx + f->cy * f->cy - d[2];
  if (!(r2 > 0)) return false;
  f->r = std::sqrt(r2);
  return true;
}

double Distance(const PieceFit& f, double px, double py) {
  if (f.straight) return std::fabs(-(px - f.mx) * f.dy + (py - f.my) * f.dx);
  const double dx = px - f.cx, dy = py - f.cy;
  return std::fabs(std::sqrt(dx * dx + dy * dy) - f.r);
}

struct Piece {
  int first = 0;  // samples first..last (last may be the sample count: the first again)
  int last = 0;
  PieceFit fit;
  double ox = 0, oy = 0;  // the first point, origin of the fit
};

class Cutter {
 public:
  Cutter(const LineShape& shape, const ChainSettings& settings)
      : shape_(shape), n_(shape.size()), tolerance_(kCutTolerance * settings.tolerance), settings_(settings) {}

  std::vector<Piece> Cut() const;

 private:
  // Samples 0 to n, the last the first again.
  double X(int i) const { return shape_.x[std::size_t(i < n_ ? i : i - n_)]; }
  double Y(int i) const { return shape_.y[std::size_t(i < n_ ? i : i - n_)]; }
  // The largest distance of samples first..last from the fit, stopping early past the limit.
  double Worst(const PieceFit& f, int first, int last) const {
    double worst = 0;
    const double ox = X(first), oy = Y(first);
    for (int i = first; i <= last && worst <= tolerance_; ++i) worst = std::max(worst, Distance(f, X(i) - ox, Y(i) - oy));
    return worst;
  }
  // The better fit of samples first..last that keeps the tolerance; false when none does.
  bool Fit(const Sums& s, int first, int last, PieceFit* fit, double* worst) const;

  const LineShape& shape_;
  int n_;
  double tolerance_;
  const ChainSettings& settings_;
};

bool Cutter::Fit(const Sums& s, int first, int last, PieceFit* fit, double* worst) const {
  const PieceFit line = LineOf(s);
  const double line_worst = Worst(line, first, last);
  if (line_worst <= tolerance_) {
    *fit = line, *worst = line_worst;
    return true;
  }
  PieceFit circle;
  if (!CircleOf(s, &circle) || circle.r < settings_.min_radius || circle.r > settings_.max_radius) return false;
  *worst = Worst(circle, first, last);
  *fit = circle;
  return *worst <= tolerance_;
}

// The fewest pieces from sample 0 around to sample n (the first again), each at least the
// minimum length; among as few pieces, those closer to the line.
std::vector<Piece> Cutter::Cut() const {
  const int min_span = std::max(2, static_cast<int>(std::ceil(settings_.min_length / shape_.step)));
  std::vector<double> cost(std::size_t(n_) + 1, std::numeric_limits<double>::infinity());
  std::vector<Piece> best(std::size_t(n_) + 1);
  cost[0] = 0;
  for (int i = 0; i < n_; ++i) {
    if (!std::isfinite(cost[std::size_t(i)])) continue;
    Sums s;
    const double ox = X(i), oy = Y(i);
    int misses = 0;
    const int end = std::min(n_, i + kMaxPieceSamples);
    for (int j = i; j <= end; ++j) {
      s.Add(X(j) - ox, Y(j) - oy);
      if (j - i < min_span) continue;
      PieceFit fit;
      double worst = 0;
      if (!Fit(s, i, j, &fit, &worst)) {
        if (++misses >= kMisses) break;
        continue;
      }
      misses = 0;
      const double c = cost[std::size_t(i)] + 1 + 0.2 * (worst / tolerance_) * (worst / tolerance_);
      if (c < cost[std::size_t(j)]) {
        cost[std::size_t(j)] = c;
        best[std::size_t(j)] = {i, j, fit, ox, oy};
      }
    }
  }
  std::vector<Piece> pieces;
  if (!std::isfinite(cost[std::size_t(n_)])) return pieces;
  for (int j = n_; j > 0; j = best[std::size_t(j)].first) pieces.push_back(best[std::size_t(j)]);
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

// ---- The chain as unknowns ----------------------------------------------------------------------

// Section k's unknowns: its start pose, curvature and length. A straight's curvature, and an arc
// held at the tightest radius, are fixed.
struct Unknowns {
  std::vector<Pose> start;
  std::vector<double> curvature, length;
  std::vector<char> fixed;  // curvature fixed
  std::vector<char> held;   // length held at the minimum
  int size() const { return static_cast<int>(start.size()); }
  bool IsStraight(std::size_t k) const { return fixed[k] && curvature[k] == 0; }
};

Unknowns FromPieces(const LineShape& shape, const std::vector<Piece>& pieces) {
  Unknowns u;
  const double per_sample = shape.length / shape.size();
  for (const Piece& p : pieces) {
    const int n = shape.size();
    const double x0 = shape.x[std::size_t(p.first % n)] - p.ox, y0 = shape.y[std::size_t(p.first % n)] - p.oy;
    const double x1 = shape.x[std::size_t(p.last % n)] - p.ox, y1 = shape.y[std::size_t(p.last % n)] - p.oy;
    Pose pose;
    double k = 0;
    if (p.fit.straight) {
      double dx = p.fit.dx, dy = p.fit.dy;
      if ((x1 - x0) * dx + (y1 - y0) * dy < 0) dx = -dx, dy = -dy;
      const double t = (x0 - p.fit.mx) * dx + (y0 - p.fit.my) * dy;
      pose = {p.ox + p.fit.mx + t * dx, p.oy + p.fit.my + t * dy, std::atan2(dy, dx)};
    } else {
      // The way the line leaves the piece's first point gives the direction along the circle,
      // and the centre's side of it the hand.
      const int ahead = std::min(p.last, p.first + 2);
      const double ax = shape.x[std::size_t(ahead % n)] - p.ox - x0, ay = shape.y[std::size_t(ahead % n)] - p.oy - y0;
      const double rx = x0 - p.fit.cx, ry = y0 - p.fit.cy, rn = std::hypot(rx, ry);
      const double ux = rn > 0 ? rx / rn : 1, uy = rn > 0 ? ry / rn : 0;
      // Counter-clockwise around the centre is (-uy, ux): a left-hand turn.
      const bool left = -uy * ax + ux * ay >= 0;
      k = (left ? 1 : -1) / p.fit.r;
      pose = {p.ox + p.fit.cx + p.fit.r * ux, p.oy + p.fit.cy + p.fit.r * uy,
              std::atan2(uy, ux) + (left ? kPi / 2 : -kPi / 2)};
    }
    u.start.push_back(pose);
    u.curvature.push_back(k);
    u.length.push_back((p.last - p.first) * per_sample);
    u.fixed.push_back(p.fit.straight);
    u.held.push_back(false);
  }
  // Headings unwrapped along the chain, as the joins will hold them.
  for (int k = 1; k < u.size(); ++k) {
    const double expected = u.start[std::size_t(k - 1)].heading + u.curvature[std::size_t(k - 1)] * u.length[std::size_t(k - 1)];
    double& h = u.start[std::size_t(k)].heading;
    h = expected + std::remainder(h - expected, 2 * kPi);
  }
  return u;
}

// Section k cut in two at t metres. An arc's halves both bend; of a straight, the longer half
// stays straight and the shorter one may bend (the line leaves the straight there): a straight
// split into two arcs would come back as arcs too gentle to keep, made a straight again.
void Split(Unknowns* u, int k, double t) {
  const std::size_t at = std::size_t(k);
  const Pose p = u->start[at];
  const double c = u->curvature[at], length = u->length[at];
  const bool straight = u->IsStraight(at);
  const Vec q = PointAt(p, c, t);
  u->start.insert(u->start.begin() + k + 1, Pose{q.x, q.y, p.heading + c * t});
  u->curvature.insert(u->curvature.begin() + k + 1, c);
  u->length.insert(u->length.begin() + k + 1, length - t);
  u->fixed.insert(u->fixed.begin() + k + 1, char(straight && t < length - t));
  u->held.insert(u->held.begin() + k + 1, char(0));
  u->length[at] = t;
  u->fixed[at] = straight && t >= length - t;
  u->held[at] = false;
}

// Straights that follow one another are one straight; the start line may cut one, so the last
// section and the first are not joined. True when some were joined.
bool JoinStraights(Unknowns* u) {
  bool joined = false;
  for (int k = u->size() - 2; k >= 0; --k) {
    const std::size_t a = std::size_t(k), b = a + 1;
    if (!u->IsStraight(a) || !u->IsStraight(b)) continue;
    u->length[a] += u->length[b];
    u->held[a] = false;
    for (auto* list : {&u->fixed, &u->held}) list->erase(list->begin() + k + 1);
    u->start.erase(u->start.begin() + k + 1);
    u->curvature.erase(u->curvature.begin() + k + 1);
    u->length.erase(u->length.begin() + k + 1);
    joined = true;
  }
  return joined;
}

// The first guess's straights in a row: one straight where one can follow both; where they meet at
// a sharper angle (as the sides of a polygon do), the shorter one may bend, for a chain with a
// continuous heading has no two straights at an angle.
void JoinPieces(const ChainSettings& settings, Unknowns* u) {
  for (int k = u->size() - 2; k >= 0; --k) {
    const std::size_t a = std::size_t(k), b = a + 1;
    if (!u->IsStraight(a) || !u->IsStraight(b)) continue;
    // How far the corner lies from one straight across both.
    const double turn = u->start[b].heading - u->start[a].heading;
    const double depth = std::fabs(turn) * u->length[a] * u->length[b] / (u->length[a] + u->length[b]);
    if (depth > settings.tolerance) u->fixed[u->length[a] < u->length[b] ? a : b] = false;
  }
  JoinStraights(u);
}

// The refinement: Gauss-Newton steps on the distances of the samples from their sections, with
// the joins (each section ends where the next starts, with its heading; the last where the first
// starts, a whole number of turns on) linearised as equality constraints, damped as
// Levenberg-Marquardt. Every step is followed by the least move that closes the joins again, so
// that steps are compared by the samples' distances alone. A section that would shrink below the
// minimum length is held at it, an arc that would turn tighter than the tightest radius is held
// at that radius. Column layout: per section x, y, heading, curvature, length.
class Refiner {
 public:
  Refiner(const LineShape& shape, const ChainSettings& settings, const Unknowns& u)
      : shape_(shape), settings_(settings), u_(u) {}
  // First steps are damped by `damping`: heavily for a first guess, lightly after a repair.
  void Run(double damping);
  const Unknowns& unknowns() const { return u_; }
  // Per section, the farthest sample and its distance.
  struct Stray {
    double at = 0;  // metres along its section
    double distance = 0;
  };
  std::vector<Stray> Strays() const;

 private:
  // Each sample's section and place on it, the sections taken in order around the loop, and how
  // far it lies from there.
  struct Placing {
    std::vector<int> section;
    std::vector<double> at, distance;
    double cost = 0;  // the sum of the squared distances, and of the start's anchor
  };
  Placing Place(const Unknowns& u) const;
  // The samples' Gauss-Newton normal equations at u_: J^T J per section (x, y, heading, curvature)
  // and the gradient.
  void Linearise();
  // The system of a step from u: the samples' normal equations damped by `damping` (kJoinsOnly
  // leaves them out: the least move, weighed by how much each unknown moves the samples, that
  // closes the joins), with the joins linearised at u.
  bool Factorise(const Unknowns& u, double damping) const;
  // u moved by the factorised system's answer to the samples' gradient (zero: none) and the
  // joins' gaps at u; shortened to the model's reach when `limited`.
  bool Move(const Eigen::VectorXd& gradient, Unknowns* u, bool limited) const;
  // Moves that close the joins with the system factorised; false when they do not close.
  bool Close(Unknowns* u) const;
  // Closes the joins with systems factorised afresh, each from where the last left them.
  bool Reclose(Unknowns* u) const;
  Pose EndOf(const Unknowns& u, int k) const {
    const std::size_t s = std::size_t(k);
    const Vec e = PointAt(u.start[s], u.curvature[s], u.length[s]);
    return {e.x, e.y, u.start[s].heading + u.curvature[s] * u.length[s]};
  }
  // The gaps at the joins: x, y and heading of each section's end minus the next one's start.
  Eigen::VectorXd Gaps(const Unknowns& u) const;

  const LineShape& shape_;
  const ChainSettings& settings_;
  Unknowns u_;
  Placing placing_;
  Eigen::MatrixXd blocks_;
  Eigen::VectorXd gradient_;
  // The same pattern in every step: its ordering is found once.
  mutable Eigen::SparseLU<Eigen::SparseMatrix<double>> solver_;
  mutable bool analysed_ = false;
};

Refiner::Placing Refiner::Place(const Unknowns& u) const {
  const int n = shape_.size(), count = u.size();
  Placing p;
  p.section.assign(std::size_t(n), 0);
  p.at.assign(std::size_t(n), 0);
  p.distance.assign(std::size_t(n), 0);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const double x = shape_.x[std::size_t(i)], y = shape_.y[std::size_t(i)];
    double t = FootOn(u.start[std::size_t(k)], u.curvature[std::size_t(k)], u.length[std::size_t(k)], x, y);
    // Past the end of its section a sample moves on, unless it lies before the next one too
    // (beside the join, which both share).
    while (k + 1 < count && t >= u.length[std::size_t(k)]) {
      const double next = FootOn(u.start[std::size_t(k + 1)], u.curvature[std::size_t(k + 1)], u.length[std::size_t(k + 1)], x, y);
      if (next <= 0) break;
      ++k;
      t = next;
    }
    const double d = Across(u.start[std::size_t(k)], u.curvature[std::size_t(k)], t, x, y);
    p.section[std::size_t(i)] = k;
    p.at[std::size_t(i)] = t;
    p.distance[std::size_t(i)] = d;
    p.cost += d * d;
  }
  const double dx = u.start[0].x - shape_.x[0], dy = u.start[0].y - shape_.y[0];
  const double along = dx * std::cos(u.start[0].heading) + dy * std::sin(u.start[0].heading);
  p.cost += kAnchorWeight * kAnchorWeight * along * along;
  return p;
}

Eigen::VectorXd Refiner::Gaps(const Unknowns& u) const {
  const int count = u.size();
  Eigen::VectorXd gaps(3 * count);
  for (int k = 0; k < count; ++k) {
    const Pose e = EndOf(u, k);
    const Pose& next = u.start[std::size_t((k + 1) % count)];
    const double turn = k + 1 == count ? 2 * kPi * shape_.turns : 0;
    gaps.segment<3>(3 * k) << e.x - next.x, e.y - next.y, e.heading - next.heading - turn;
  }
  return gaps;
}

void Refiner::Linearise() {
  const int count = u_.size(), n = shape_.size();
  blocks_ = Eigen::MatrixXd::Zero(4, 4 * count);
  gradient_ = Eigen::VectorXd::Zero(5 * count);
  const auto add_row = [&](int k, const double row[4], double r) {
    for (int a = 0; a < 4; ++a) {
      gradient_[5 * k + a] += row[a] * r;
      for (int b = 0; b < 4; ++b) blocks_(a, 4 * k + b) += row[a] * row[b];
    }
  };
  for (int i = 0; i < n; ++i) {
    const int k = placing_.section[std::size_t(i)];
    const Pose& p = u_.start[std::size_t(k)];
    const double c = u_.curvature[std::size_t(k)], t = placing_.at[std::size_t(i)];
    const Vec q = PointAt(p, c, t), dq = PointByCurvature(p, c, t);
    const double h = p.heading + c * t;
    const Vec normal{-std::sin(h), std::cos(h)};
    const double by_curvature = u_.fixed[std::size_t(k)] ? 0 : -Dot(normal, dq);
    const double row[4] = {-normal.x, -normal.y, -Dot(normal, {-(q.y - p.y), q.x - p.x}), by_curvature};
    add_row(k, row, placing_.distance[std::size_t(i)]);
  }
  const Pose& p = u_.start[0];
  const double dx = p.x - shape_.x[0], dy = p.y - shape_.y[0];
  const double along = dx * std::cos(p.heading) + dy * std::sin(p.heading);
  const double row[4] = {kAnchorWeight * std::cos(p.heading), kAnchorWeight * std::sin(p.heading), 0, 0};
  add_row(0, row, kAnchorWeight * along);
}

bool Refiner::Factorise(const Unknowns& u, double damping) const {
  const bool closing = std::isinf(damping);
  const int count = u.size();
  const int columns = 5 * count, rows = columns + 3 * count;
  std::vector<Eigen::Triplet<double>> m;
  m.reserve(std::size_t(count) * 56);
  for (int k = 0; k < count; ++k) {
    const std::size_t s = std::size_t(k);
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        const double v = blocks_(a, 4 * k + b);
        double entry = closing ? 0 : v;
        if (a == b) entry += closing ? v + kSteady[a] : damping * (v + kSteady[a]);
        // A fixed curvature does not move: its column is the identity.
        if (u.fixed[s] && (a == 3 || b == 3)) entry = a == b ? 1 : 0;
        // Zeros are kept too: the pattern stays the same from step to step, analysed once.
        m.emplace_back(5 * k + a, 5 * k + b, entry);
      }
    }
    m.emplace_back(5 * k + 4, 5 * k + 4, u.held[s] ? 1.0 : closing ? kSteady[4] : damping * kSteady[4]);
    // The joins: x, y and heading of the end, minus the next start.
    const Pose& p = u.start[s];
    const double c = u.curvature[s], len = u.length[s];
    const Pose e = EndOf(u, k);
    const Vec de_dc = PointByCurvature(p, c, len);
    const double derivative_x[5] = {1, 0, -(e.y - p.y), de_dc.x, std::cos(e.heading)};
    const double derivative_y[5] = {0, 1, e.x - p.x, de_dc.y, std::sin(e.heading)};
    const double derivative_h[5] = {0, 0, 1, len, c};
    const double* derivatives[3] = {derivative_x, derivative_y, derivative_h};
    const int row = columns + 3 * k, following = 5 * ((k + 1) % count);
    for (int q = 0; q < 3; ++q) {
      for (int a = 0; a < 5; ++a) {
        const double d = (a == 3 && u.fixed[s]) || (a == 4 && u.held[s]) ? 0 : derivatives[q][a];
        m.emplace_back(row + q, 5 * k + a, d);
        m.emplace_back(5 * k + a, row + q, d);
      }
      m.emplace_back(row + q, following + q, -1.0);
      m.emplace_back(following + q, row + q, -1.0);
    }
  }
  Eigen::SparseMatrix<double> kkt(rows, rows);
  kkt.setFromTriplets(m.begin(), m.end());
  if (!analysed_) {
    solver_.analyzePattern(kkt);
    analysed_ = true;
  }
  solver_.factorize(kkt);
  return solver_.info() == Eigen::Success;
}

bool Refiner::Move(const Eigen::VectorXd& gradient, Unknowns* u, bool limited) const {
  const int count = u->size(), columns = 5 * count;
  Eigen::VectorXd rhs(columns + 3 * count);
  rhs << -gradient, -Gaps(*u);
  const Eigen::VectorXd delta = solver_.solve(rhs);
  if (solver_.info() != Eigen::Success || !delta.allFinite()) return false;
  // A step is a local model: it is shortened so that no join slides, and no heading turns, by
  // more than the model holds for.
  double largest = 0;
  for (int k = 0; k < count; ++k) {
    for (int a : {0, 1, 4}) largest = std::max(largest, std::fabs(delta[5 * k + a]) / kMaxSlide);
    largest = std::max(largest, std::fabs(delta[5 * k + 2]) / kMaxTurn);
  }
  const double scale = limited && largest > 1 ? 1 / largest : 1;
  const double tightest = 1 / settings_.min_radius;
  for (int k = 0; k < count; ++k) {
    const std::size_t s = std::size_t(k);
    u->start[s].x += scale * delta[5 * k];
    u->start[s].y += scale * delta[5 * k + 1];
    u->start[s].heading += scale * delta[5 * k + 2];
    double& c = u->curvature[s];
    if (!u->fixed[s]) c += scale * delta[5 * k + 3];
    if (std::fabs(c) > tightest) c = std::copysign(tightest, c), u->fixed[s] = true;
    // No section turns through a whole circle.
    const double longest = c != 0 ? 1.9 * kPi / std::fabs(c) : 1e9;
    double& length = u->length[s];
    if (!u->held[s]) length = std::min(length + scale * delta[5 * k + 4], longest);
    if (length < settings_.min_length) length = settings_.min_length, u->held[s] = true;
  }
  return true;
}

bool Refiner::Reclose(Unknowns* u) const {
  for (int attempt = 0; attempt < kCloseSteps; ++attempt) {
    if (!Factorise(*u, kJoinsOnly)) return false;
    if (Close(u)) return true;
  }
  return false;
}

bool Refiner::Close(Unknowns* u) const {
  const Eigen::VectorXd none = Eigen::VectorXd::Zero(5 * u->size());
  for (int step = 0; step < kCloseSteps; ++step) {
    if (Gaps(*u).squaredNorm() < kClosed * kClosed) return true;
    if (!Move(none, u, false)) return false;
  }
  return Gaps(*u).squaredNorm() < kClosed * kClosed;
}

void Refiner::Run(double damping) {
  // The joins of a first guess or of a repaired chain are open: they are closed first.
  placing_ = Place(u_);
  Linearise();
  Reclose(&u_);
  placing_ = Place(u_);
  Linearise();
  for (int step = 0; step < kMaxSteps; ++step) {
    // The step's system, factorised once, also closes what the step opened in the joins, unless
    // the step reached a limit.
    Unknowns next = u_;
    if (!Factorise(u_, damping) || !Move(gradient_, &next, true) || !(Close(&next) || Reclose(&next))) {
      damping *= 4;
      continue;
    }
    Placing placing = Place(next);
    if (placing.cost >= placing_.cost) {
      damping *= 4;
      continue;
    }
    const bool settled = placing_.cost - placing.cost < kSettled * placing_.cost;
    u_ = std::move(next);
    placing_ = std::move(placing);
    if (settled) break;
    Linearise();
    damping = std::max(kMinDamping, damping / 4);
  }
}

std::vector<Refiner::Stray> Refiner::Strays() const {
  std::vector<Stray> strays(std::size_t(u_.size()));
  for (int i = 0; i < shape_.size(); ++i) {
    const std::size_t k = std::size_t(placing_.section[std::size_t(i)]);
    const double d = std::fabs(placing_.distance[std::size_t(i)]);
    if (d > strays[k].distance) strays[k] = {placing_.at[std::size_t(i)], d};
  }
  return strays;
}

// Whether every section keeps the limits: no arc tighter than the tightest radius or gentler than
// the gentlest, none shorter than the minimum length.
bool WithinLimits(const Unknowns& u, const ChainSettings& settings) {
  for (int k = 0; k < u.size(); ++k) {
    const double c = std::fabs(u.curvature[std::size_t(k)]);
    if (u.length[std::size_t(k)] < settings.min_length * 0.999) return false;
    if (c != 0 && (c > 1 / settings.min_radius * 1.000001 || c < 1 / settings.max_radius)) return false;
  }
  return true;
}

// Whether section k is an arc too gentle to keep, which the refinement left free.
bool IsGentle(const Unknowns& u, int k, const ChainSettings& settings) {
  return !u.fixed[std::size_t(k)] && std::fabs(u.curvature[std::size_t(k)]) < 1 / settings.max_radius;
}

// Which arcs too gentle to keep become straights: a whole run of them does when one straight along
// the run and the straights beside it stays within reach of the line, the corners around taking up
// the run's turn. (Taken one by one, a long gentle bend would lose its turn piece by piece.)
std::vector<char> GentleStraights(const std::vector<Refiner::Stray>& strays, const ChainSettings& settings, const Unknowns& u) {
  std::vector<char> straight(std::size_t(u.size()), 0);
  for (int first = 0, last = 0; first < u.size(); first = std::max(first + 1, last)) {
    double length = 0, turn = 0, stray = 0;
    for (last = first; last < u.size() && IsGentle(u, last, settings); ++last) {
      const std::size_t s = std::size_t(last);
      length += u.length[s], turn += u.curvature[s] * u.length[s], stray = std::max(stray, strays[s].distance);
    }
    if (last == first) continue;
    if (first > 0 && u.IsStraight(std::size_t(first - 1))) length += u.length[std::size_t(first - 1)];
    if (last < u.size() && u.IsStraight(std::size_t(last))) length += u.length[std::size_t(last)];
    const bool within = stray + std::fabs(turn) * length / 8 <= kSplitTolerance * settings.tolerance;
    std::fill(straight.begin() + first, straight.begin() + last, char(within));
  }
  return straight;
}

// Arc k, too gentle to keep: a straight when `straight` or when it turns too little for the
// shortest corner of the gentlest radius; otherwise such a corner that turns as far, between two
// straights, or alone where they would be too short.
void Ease(const ChainSettings& settings, int k, bool straight, Unknowns* u) {
  const std::size_t at = std::size_t(k);
  const double c = u->curvature[at], len = u->length[at], gentlest = 1 / settings.max_radius;
  const double arc = std::fabs(c) * len / gentlest, side = (len - arc) / 2;
  if (straight || arc < settings.min_length) {
    u->curvature[at] = 0;
  } else if (side < settings.min_length) {
    u->curvature[at] = std::copysign(gentlest, c);
  } else {
    Split(u, k, side);
    Split(u, k + 1, arc);
    for (std::size_t e : {at, at + 1, at + 2}) u->curvature[e] = 0, u->fixed[e] = true;
    u->curvature[at + 1] = std::copysign(gentlest, c);
    // The three end where the arc did, turned as far.
    for (std::size_t e : {at, at + 1}) u->start[e + 1] = Advance(u->start[e], u->curvature[e], u->length[e]);
  }
  u->fixed[at] = true;
}

// Stray section k split at its worst sample, t metres along it, both halves kept at the minimum
// length; one too short for that has its longer neighbour split next to it, for the freedom it
// lacks. False when neither can be split.
bool SplitStray(const ChainSettings& settings, int k, double t, Unknowns* u) {
  const double min = settings.min_length, len = u->length[std::size_t(k)];
  if (len >= 2 * min) {
    Split(u, k, std::clamp(t, min, len - min));
  } else if (k + 1 < u->size() && u->length[std::size_t(k + 1)] >= 2 * min) {
    Split(u, k + 1, min);
  } else if (k > 0 && u->length[std::size_t(k - 1)] >= 2 * min) {
    Split(u, k - 1, u->length[std::size_t(k - 1)] - min);
  } else {
    return false;
  }
  return true;
}

// The repairs after a refinement, all at once: arcs too gentle to keep eased, stray sections
// split while the chain strays beyond the tolerance, straights in a row joined. True when
// something changed.
bool Repair(const std::vector<Refiner::Stray>& strays, const ChainSettings& settings, Unknowns* u) {
  double worst = 0;
  for (const Refiner::Stray& s : strays) worst = std::max(worst, s.distance);
  const std::vector<char> straight = GentleStraights(strays, settings, *u);
  bool changed = false;
  // From the last, so that the sections before keep their places.
  for (int k = u->size() - 1; k >= 0; --k) {
    const Refiner::Stray& s = strays[std::size_t(k)];
    if (IsGentle(*u, k, settings)) {
      Ease(settings, k, straight[std::size_t(k)], u);
      changed = true;
    } else if (worst > settings.tolerance && s.distance > kSplitTolerance * settings.tolerance) {
      changed = SplitStray(settings, k, s.at, u) || changed;
    }
  }
  return JoinStraights(u) || changed;
}

}  // namespace

Pose Advance(const Pose& from, double curvature, double t) {
  const Vec p = PointAt(from, curvature, t);
  return {p.x, p.y, from.heading + curvature * t};
}

std::vector<Pose> PosesOf(const Chain& chain) {
  std::vector<Pose> poses{chain.start};
  for (const ChainSection& s : chain.sections) poses.push_back(Advance(poses.back(), s.curvature, s.length));
  return poses;
}

bool FitChain(const LineShape& shape, const ChainSettings& settings, Chain* out, std::string* error) {
  const std::vector<Piece> pieces = Cutter(shape, settings).Cut();
  if (pieces.size() < 2) {
    *error = "the line cannot be cut into straights and corners of at least " + std::to_string(settings.min_length) +
             " m that follow it";
    return false;
  }
  Unknowns u = FromPieces(shape, pieces);
  JoinPieces(settings, &u);
  // Each round refines the chain and repairs it, until it keeps the tolerance and the limits. The
  // rounds are bounded: without such a chain the nearest is kept, of those within the limits if
  // there are some.
  std::optional<Unknowns> best;
  std::pair<bool, double> best_rank;  // outside the limits, largest distance
  for (int round = 0; round < kMaxRounds; ++round) {
    Refiner refiner(shape, settings, u);
    refiner.Run(round == 0 ? 1.0 : 0.01);
    u = refiner.unknowns();
    const std::vector<Refiner::Stray> strays = refiner.Strays();
    double worst = 0;
    for (const Refiner::Stray& s : strays) worst = std::max(worst, s.distance);
    const std::pair<bool, double> rank{!WithinLimits(u, settings), worst};
    if (!best || rank < best_rank) best = u, best_rank = rank;
    if ((!rank.first && worst <= settings.tolerance) || !Repair(strays, settings, &u)) break;
  }
  u = std::move(*best);
  // Arcs too gentle for their centre's word are straights, whatever the refinement left; the
  // closing in words takes up what that moves.
  for (double& c : u.curvature) {
    if (std::fabs(c) < 1 / settings.max_radius) c = 0;
  }
  Chain chain;
  chain.start = u.start[0];
  for (int k = 0; k < u.size(); ++k) chain.sections.push_back({u.length[std::size_t(k)], u.curvature[std::size_t(k)]});
  *out = std::move(chain);
  return true;
}

Deviation DeviationOf(const Chain& chain, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& along) {
  const std::vector<Pose> poses = PosesOf(chain);
  std::vector<double> starts{0};
  for (const ChainSection& s : chain.sections) starts.push_back(starts.back() + s.length);
  const int count = static_cast<int>(chain.sections.size());
  Deviation d;
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double s = std::fmod(std::max(0.0, along[i]), starts.back());
    const int k0 = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), s) - starts.begin()) - 1;
    double best = std::numeric_limits<double>::infinity(), signed_best = 0;
    int section = k0;
    for (int dk = -2; dk <= 2; ++dk) {
      const int k = ((k0 + dk) % count + count) % count;
      const ChainSection& c = chain.sections[std::size_t(k)];
      const double t = FootOn(poses[std::size_t(k)], c.curvature, c.length, x[i], y[i]);
      const Vec q = PointAt(poses[std::size_t(k)], c.curvature, t);
      const double dist = std::hypot(x[i] - q.x, y[i] - q.y);
      if (dist < best) {
        best = dist, section = k;
        signed_best = Across(poses[std::size_t(k)], c.curvature, t, x[i], y[i]) < 0 ? -dist : dist;
      }
    }
    d.distance.push_back(signed_best);
    d.section.push_back(section);
    sum += best * best;
    if (best > d.max) d.max = best, d.worst = static_cast<int>(i);
  }
  d.rms = x.empty() ? 0 : std::sqrt(sum / double(x.size()));
  return d;
}

}  // namespace trackfit
