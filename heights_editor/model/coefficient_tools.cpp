#include "model/coefficient_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/height_math.h"
#include "model/numbers.h"

namespace elevo {
namespace {

// Applies the clamp of To; false when the range is one no tool accepts.
bool UsableRange(const Track& track, int from, int* to) {
  if (*to >= track.ns) *to = track.ns - 1;
  return from >= 0 && from <= *to;
}

// The target traces that exist on this track.
std::vector<int> TargetTraces(const Track& track, const TraceSet& targets) {
  std::vector<int> traces;
  for (int t = 1; t <= track.nt; ++t) {
    if (targets[t - 1]) traces.push_back(t);
  }
  return traces;
}

// Sets *field when the value fits a word; otherwise the assignment is skipped.
void Assign(std::int32_t* field, double rounded) {
  if (const auto w = ToWord(rounded)) *field = *w;
}

double Sigma(const ElevationCell& c) { return c.reversed ? -1.0 : 1.0; }

void CopyCoefficients(const ElevationCell& from, ElevationCell* to) {
  to->Alt = from.Alt;
  to->delta3 = from.delta3;
  to->delta2 = from.delta2;
  to->delta1 = from.delta1;
}

void MergeTrace(Track& track, int from, int to, int t) {
  double total = 0;
  for (int s = from; s <= to; ++s) total += Sigma(track.cell(s, t)) * track.cell(s, t).trace_length;
  const ElevationCell& first = track.cell(from, t);
  const ElevationCell& next = track.cell(to + 1, t);
  const double d0 = first.Alt;
  const double c0 = Fix(first.delta3 / static_cast<double>(first.trace_length) * total + 0.5);
  const double v = next.Alt - d0 - c0;
  const double e = Fix(next.delta3 / static_cast<double>(next.trace_length) * total - c0 + 0.5);
  const double a = e - 2 * v;
  const double b = v - a;
  // A zero total or section length leaves no curve to follow: the trace stays as it is.
  if (total == 0 || !std::isfinite(c0) || !std::isfinite(e)) return;
  double p = 0;
  for (int s = from; s <= to; ++s) {
    ElevationCell& c = track.cell(s, t);
    const double u = p / total;
    Assign(&c.Alt, Nearest(d0 + c0 * u + b * u * u + a * u * u * u));
    Assign(&c.delta3, Nearest(c.trace_length * (c0 + 2 * b * u + 3 * a * u * u) / total));
    p += Sigma(c) * c.trace_length;
  }
  for (int s = from; s <= to; ++s) JoinWithTruncation(track, t, s);
}

void CopyTrace(Track& track, int from, int to, int source, int t) {
  for (int s = from; s <= to; ++s) CopyCoefficients(track.cell(s, source), &track.cell(s, t));
  if (from == 0) CopyCoefficients(track.cell(0, t), &track.cell(track.ns, t));
  JoinWithTruncation(track, t, (from + track.ns - 1) % track.ns);
  // The section after the range starts where the range ends, with its end slope.
  const int q = (to + 1) % track.ns;
  const ElevationCell& last = track.cell(to, t);
  ElevationCell& after = track.cell(q, t);
  Assign(&after.Alt, static_cast<double>(last.Alt) + last.delta3 + last.delta2 + last.delta1);
  Assign(&after.delta3, Nearest((3.0 * last.delta1 + 2.0 * last.delta2 + last.delta3) / last.trace_length *
                                after.trace_length));
  JoinWithTruncation(track, t, q);
  // Section 0 and the closing column are the same place on the lap.
  if (q == 0) CopyCoefficients(track.cell(0, t), &track.cell(track.ns, t));
}

// The base points of one pair as the fit sees them: point j for any integer j, wrapping
// around the lap.
class PointRing {
 public:
  PointRing(const Points& points, const Track& track, int col)
      : points_(points), track_(track), col_(col), pair_(*points.Pair(col)), n_(pair_.count) {}

  int size() const { return n_; }
  double Height(int j) const { return pair_.height[Row(j)]; }
  double Distance(int j) const { return PointDistance(points_, track_, col_, j).value_or(0); }
  // section.fraction position, one lap further for every lap of j.
  double Position(int j) const {
    return pair_.position[Row(j)] + track_.ns * std::floor(static_cast<double>(j) / n_);
  }
  // Slope at point j: the tangent of the mean angle of its two chords. A chord of zero length
  // has no angle; the other chord alone sets the slope then, and with neither the slope is 0.
  double Slope(int j) const {
    const auto before = ChordAngle(j - 1);
    const auto after = ChordAngle(j);
    if (before && after) return std::tan((*before + *after) / 2);
    if (before || after) return std::tan(before ? *before : *after);
    return 0;
  }

 private:
  std::size_t Row(int j) const { return static_cast<std::size_t>(((j % n_) + n_) % n_); }
  std::optional<double> ChordAngle(int j) const {
    const double run = Distance(j + 1) - Distance(j);
    if (run == 0) return std::nullopt;
    return std::atan((Height(j + 1) - Height(j)) / run);
  }

  const Points& points_;
  const Track& track_;
  int col_;
  const PointPair& pair_;
  int n_;
};

// The cubic Hermite span between points a and a + 1, in length units.
struct Span {
  int a = 0;
  double xa = 0;  // metres
  double xb = 0;
  double length = 0;  // Lp
  double d = 0, c = 0, b = 0, cubic = 0;  // D + C w + B w^2 + A w^3

  Span(const PointRing& ring, int first) : a(first) {
    xa = ring.Distance(a);
    xb = ring.Distance(a + 1);
    length = Int((xb - xa) / kUnit + 0.5);
    d = Int(ring.Height(a) / kUnit + 0.5);
    c = Int(length * ring.Slope(a) + 0.5);
    const double h1 = ring.Height(a + 1) / kUnit;
    const double s1 = length * ring.Slope(a + 1);
    cubic = Nearest(2 * d + c + s1 - 2 * h1);
    b = Nearest(h1 - d - c - cubic);
  }
};

void GeneratePair(Track& track, const Points& points, int col, int from, int to,
                  const std::vector<int>& traces) {
  const PointPair* pair = points.Pair(col);
  // The fit needs two points on either side of a span; the positions must have been converted.
  if (pair == nullptr || pair->count < 4 || pair->position.size() <= static_cast<std::size_t>(pair->count)) {
    return;
  }
  const PointRing ring(points, track, col);
  const int n = ring.size();
  int k = -4;
  while (k + 4 <= 2 * n && ring.Position(k + 4) <= from) ++k;
  if (k + 4 > 2 * n) return;  // no point lies beyond the start of the range
  Span span(ring, k + 1);
  const int last_span = k + 1 + 3 * n;  // two laps of spans cover any section of the lap
  for (int s = from; s <= to; ++s) {
    const double start = track.sections[s].start;
    while (start >= span.xb) {
      if (span.a >= last_span) return;
      span = Span(ring, span.a + 1);
    }
    if (span.length == 0) continue;
    const double w = (start - span.xa) / span.length / kUnit;
    const double hs = Int(span.d + span.c * w + span.b * w * w + span.cubic * w * w * w + 0.5);
    const double ss = span.c + 2 * span.b * w + 3 * span.cubic * w * w;
    for (int t : traces) {
      ElevationCell& c = track.cell(s, t);
      Assign(&c.Alt, hs);
      Assign(&c.delta3, Int(c.trace_length * ss / span.length + 0.5));
      if (s == 0) {
        track.cell(track.ns, t).Alt = c.Alt;
        track.cell(track.ns, t).delta3 = c.delta3;
      }
      JoinToNext(track, t, s - 1);
    }
  }
}

}  // namespace

int RangeField(std::string_view text) {
  const double v = Nearest(LeadingNumber(text));
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

void JoinWithTruncation(Track& track, int t, int s) {
  ElevationCell& c = track.cell(s, t);
  const ElevationCell& n = track.cell(s + 1, t);
  const double v = static_cast<double>(n.Alt) - c.Alt - c.delta3;
  const double e = Fix(n.delta3 / static_cast<double>(n.trace_length) * c.trace_length - c.delta3 + 0.5);
  const auto delta1 = ToWord(e - 2 * v);
  const auto delta2 = ToWord(v - (e - 2 * v));
  if (!delta1 || !delta2) return;
  c.delta1 = *delta1;
  c.delta2 = *delta2;
}

void Merge(Track& track, int from, int to, const TraceSet& targets) {
  if (!UsableRange(track, from, &to)) return;
  for (int t : TargetTraces(track, targets)) MergeTrace(track, from, to, t);
}

void CopyToOtherTraces(Track& track, int from, int to, int source, const TraceSet& targets) {
  if (!UsableRange(track, from, &to) || source < 1 || source > track.nt) return;
  for (int t : TargetTraces(track, targets)) CopyTrace(track, from, to, source, t);
}

void FixMismatches(Track& track, int from, int to, const TraceSet& targets) {
  if (!UsableRange(track, from, &to)) return;
  for (int t : TargetTraces(track, targets)) {
    for (int s = from; s <= to; ++s) JoinToNext(track, t, s);
  }
}

void GenerateFromPoints(Track& track, const Points& points, int from, int to, const TraceSet& targets) {
  if (!UsableRange(track, from, &to)) return;
  int maxcol = -1;
  for (int col : points.PairCol) maxcol = std::max(maxcol, col);
  const std::vector<int> chosen = TargetTraces(track, targets);
  for (int col = maxcol; col > -1; col -= 2) {
    std::vector<int> traces;
    for (int t : chosen) {
      if (points.PairCol[t - 1] == col) traces.push_back(t);
    }
    if (!traces.empty()) GeneratePair(track, points, col, from, to, traces);
  }
}

void RunTask(Task task, Track& track, const Points& points, int from, int to, int source,
             const TraceSet& targets) {
  switch (task) {
    case Task::Merge: Merge(track, from, to, targets); break;
    case Task::CopyToOtherTraces: CopyToOtherTraces(track, from, to, source, targets); break;
    case Task::FixMismatches: FixMismatches(track, from, to, targets); break;
    case Task::GenerateFromPoints: GenerateFromPoints(track, points, from, to, targets); break;
  }
}

}  // namespace elevo
