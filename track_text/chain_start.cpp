#include "track_text/chain_start.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "track/course_pen.h"
#include "track_text/text_numbers.h"

namespace tracktext {

namespace {

double Metres(std::int32_t word) { return TextValue(word, Unit::kMetres); }

// How the words a pen draws from coordinate v compare with a section's: some below (-1), some
// above (+1), or all equal (0). Each word grows with v.
struct Comparison {
  bool below = false;
  bool above = false;
};
using Compare = std::function<Comparison(double)>;

// The values near `estimate` that draw the section's words form an interval; its shortest decimal,
// or the estimate when the words are none a pen draws from one value.
double Recovered(double estimate, const Compare& compare) {
  // The estimate lies within a few words of the interval; bisection finds its ends.
  constexpr double kReach = 0.01;
  const auto edge = [&](double low, double high, bool Comparison::*side, bool at_low) {
    if ((compare(low).*side) != at_low || (compare(high).*side) == at_low) return std::nan("");
    for (int i = 0; i < 200; ++i) {
      const double mid = low + (high - low) / 2;
      if (mid == low || mid == high) break;
      ((compare(mid).*side) == at_low ? low : high) = mid;
    }
    return at_low ? high : low;
  };
  const double first = edge(estimate - kReach, estimate + kReach, &Comparison::below, true);
  const double last = edge(estimate - kReach, estimate + kReach, &Comparison::above, false);
  if (!(first <= last)) return estimate;
  if (first <= 0 && last >= 0) return 0;
  const auto inside = [&](double v) { return v >= first && v <= last; };
  const std::string text = first > 0 ? ShortestDecimal(first, false, inside) : ShortestDecimal(-last, true, inside);
  double value = estimate;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void Count(double metres, std::int32_t word, Comparison& c) {
  const std::int32_t drawn = FitsWord(metres, Unit::kMetres) ? WordOf(metres, Unit::kMetres) : (metres < 0 ? INT32_MIN : INT32_MAX);
  c.below = c.below || drawn < word;
  c.above = c.above || drawn > word;
}

// Section 0 of a layout as the pen draws it from a start.
class FirstSection {
 public:
  explicit FirstSection(const kurvex::TrackLayout& layout) : s_(layout.sections.front()) {
    heading_ = TextValue(s_.Orientation, Unit::kHeading);
    for (int t = 0; t < layout.trace_count && t < kurvex::gtk::kMaxTraces; ++t) lats_.push_back(Metres(layout.Traces[std::size_t(t)]));
    arc_ = s_.IsStraight() ? 0 : TextValue(s_.Curvature, Unit::kArc);
    radius_ = CornerRadius(s_.length, arc_);
  }

  // Whether a pen draws words from where the section starts: traces, and an arc for a corner.
  bool Drawn() const { return !s_.traces.empty() && !lats_.empty() && (s_.IsStraight() || arc_ != 0); }
  double heading() const { return heading_; }

  // Within a word of the start: between the outermost traces, or the radius from the centre.
  ChainStart Estimate() const {
    if (!s_.IsStraight()) {
      // A corner's centre lies its signed radius to the left of its start.
      const double h = heading_ * std::numbers::pi / 180.0, signed_radius = std::copysign(radius_, arc_);
      return {Metres(s_.centre_x) + signed_radius * std::sin(h), Metres(s_.centre_y) - signed_radius * std::cos(h), heading_};
    }
    const double a = std::fabs(lats_.front()), b = std::fabs(lats_.back());
    const auto between = [&](std::int32_t first, std::int32_t last) {
      return a + b == 0 ? Metres(first) : (b * Metres(first) + a * Metres(last)) / (a + b);
    };
    return {between(s_.traces.front().x_or_radius, s_.traces.back().x_or_radius), between(s_.traces.front().y, s_.traces.back().y), heading_};
  }

  // The words drawn from (x, y) against the section's, one coordinate's words at a time: x draws
  // the x words, y the y words.
  Comparison Compare(double x, double y, bool along_x) const {
    Comparison c;
    kurvex::CoursePen pen(x, y, heading_);
    if (!s_.IsStraight()) {
      const kurvex::PenSection d = pen.Corner(radius_, arc_, {});
      Count(along_x ? d.centre_x : d.centre_y, along_x ? s_.centre_x : s_.centre_y, c);
      return c;
    }
    const kurvex::PenSection d = pen.Straight(0, lats_);
    for (std::size_t t = 0; t < s_.traces.size() && t < lats_.size(); ++t) {
      Count(along_x ? d.x[t] : d.y[t], along_x ? s_.traces[t].x_or_radius : s_.traces[t].y, c);
    }
    return c;
  }

 private:
  const kurvex::LayoutSection& s_;
  std::vector<double> lats_;
  double heading_ = 0;
  double arc_ = 0;
  double radius_ = 0;
};

}  // namespace

ChainStart StartOfChain(const kurvex::TrackLayout& layout) {
  const FirstSection first(layout);
  if (!first.Drawn()) return {0, 0, first.heading()};
  const ChainStart estimate = first.Estimate();
  return {Recovered(estimate.x, [&](double v) { return first.Compare(v, estimate.y, true); }),
          Recovered(estimate.y, [&](double v) { return first.Compare(estimate.x, v, false); }), estimate.heading};
}

bool StartsAt(const kurvex::TrackLayout& layout, const ChainStart& start) {
  const FirstSection first(layout);
  const auto exact = [](Comparison c) { return !c.below && !c.above; };
  return start.heading == first.heading() &&
         (!first.Drawn() || (exact(first.Compare(start.x, start.y, true)) && exact(first.Compare(start.x, start.y, false))));
}

}  // namespace tracktext
