#include "track_text/smooth_heights.h"

#include <cmath>
#include <cstdint>

#include "track_text/text_chain.h"

namespace tracktext {

namespace {

using kurvex::LayoutSection;
using kurvex::LayoutTrace;

// The slope at the end and at the start of a trace's heights, in length units per length unit.
double EndSlope(const LayoutTrace& t, double length) { return (t.delta3 + 2.0 * t.delta2 + 3.0 * t.delta1) / length; }
double StartSlope(const LayoutTrace& t, double length) { return t.delta3 / length; }

// The cubic through (0, h0) and (length, h1) with slopes m0 and m1 there.
struct Hermite {
  double h0, m0, h1, m1, length;
  double At(double x) const {
    const double t = x / length;
    return (2 * t * t * t - 3 * t * t + 1) * h0 + (t * t * t - 2 * t * t + t) * length * m0 +
           (-2 * t * t * t + 3 * t * t) * h1 + (t * t * t - t * t) * length * m1;
  }
  double SlopeAt(double x) const {
    const double t = x / length;
    return (6 * t * t - 6 * t) * h0 / length + (3 * t * t - 4 * t + 1) * m0 + (-6 * t * t + 6 * t) * h1 / length +
           (3 * t * t - 2 * t) * m1;
  }
};

bool Rounded(double v, std::int64_t* out) {
  if (!(std::fabs(v) < 4e18)) return false;
  *out = std::llround(v);
  return true;
}

bool FitsInt32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Heights of one trace of one section from its start (height and slope per unit) to its end, in
// whole words, so that the end height and slope are exactly those asked for.
bool Join(std::int64_t alt, double m0, std::int64_t end, double m1, double length, LayoutTrace* t) {
  std::int64_t d0 = 0, d1 = 0;
  if (!Rounded(m0 * length, &d0) || !Rounded(m1 * length, &d1)) return false;
  const std::int64_t delta2 = 3 * (end - alt) - 2 * d0 - d1;
  const std::int64_t delta1 = 2 * (alt - end) + d0 + d1;
  if (!FitsInt32(alt) || !FitsInt32(d0) || !FitsInt32(delta2) || !FitsInt32(delta1)) return false;
  t->Alt = static_cast<std::int32_t>(alt);
  t->delta3 = static_cast<std::int32_t>(d0);
  t->delta2 = static_cast<std::int32_t>(delta2);
  t->delta1 = static_cast<std::int32_t>(delta1);
  return true;
}

}  // namespace

std::optional<SmoothProblem> FillSmoothHeights(kurvex::TrackLayout* layout, const std::vector<bool>& smooth) {
  std::vector<LayoutSection>& sections = layout->sections;
  const int count = static_cast<int>(sections.size());
  int anchor = -1;
  for (int s = 0; s < count && anchor < 0; ++s) anchor = smooth[std::size_t(s)] ? -1 : s;
  if (anchor < 0) {
    if (count == 0) return std::nullopt;
    return SmoothProblem{0, "every section is \"smooth\", so there are no heights to join: give one section its heights"};
  }
  const auto at = [&](int s) -> LayoutSection& { return sections[std::size_t((s % count + count) % count)]; };
  // Runs in loop order from the section after a fixed one, so every run has its neighbours fixed.
  for (int step = 1; step <= count;) {
    const int first = anchor + step;
    if (!smooth[std::size_t(first % count)]) {
      ++step;
      continue;
    }
    int last = first;
    double run_length = 0;
    for (; smooth[std::size_t(last % count)]; ++last) run_length += at(last).length;
    const LayoutSection& before = at(first - 1);
    const LayoutSection& after = at(last);
    for (std::size_t t = 0; t < before.traces.size(); ++t) {
      const Hermite curve{double(EndHeight(before.traces[t])), EndSlope(before.traces[t], before.length),
                          double(after.traces[t].Alt), StartSlope(after.traces[t], after.length), run_length};
      std::int64_t alt = EndHeight(before.traces[t]);
      double slope = curve.m0;
      double x = 0;
      for (int s = first; s < last; ++s) {
        LayoutSection& section = at(s);
        x += section.length;
        // Inside the run the section ends on the cubic; the last one where the section after starts.
        const bool closing = s + 1 == last;
        std::int64_t end = after.traces[t].Alt;
        const double end_slope = closing ? curve.m1 : curve.SlopeAt(x);
        if ((!closing && !Rounded(curve.At(x), &end)) || !Join(alt, slope, end, end_slope, section.length, &section.traces[t])) {
          return SmoothProblem{s % count, "its smooth heights are out of range"};
        }
        alt = EndHeight(section.traces[t]);
        slope = EndSlope(section.traces[t], section.length);
      }
    }
    step += last - first;
  }
  return std::nullopt;
}

}  // namespace tracktext
