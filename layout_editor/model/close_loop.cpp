// Closing the loop: the picked corners take the heading gap into their arcs, then one length per
// pick (a straight's length, a corner's radius) is found by Newton's method on the end's miss of
// the start, measured on the track as the compiler derives it. A straight's length and a corner's
// radius at a fixed arc both move the end linearly, so the method settles in a step or two.
//
// The words then take the last step: the headings depend on the arcs alone, so the later picked
// corner's arc word is chosen among its neighbours to bring the end's heading nearest the
// start's (within an arc word); and the end's position, which the compiler derives from truncated centres
// and trace radii, is brought within a length word of the start by trying the picks' length words
// around Newton's answer.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "layout_editor/model/chaining.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

namespace trazo {

using tracktext::Unit;

namespace {

constexpr int kMaxSteps = 12;
// Columns of the Jacobian closer to parallel than this (the sine of the angle between them) leave
// the end no second direction to move in.
constexpr double kParallel = 1e-4;
// Newton's answer is within this of the start once only the rounding to words is left.
constexpr double kNewtonSettled = 1e-4;
// How many words either way the last step tries for each pick's length, in how many rounds, and
// for an arc.
constexpr int kLengthSearch = 3;
constexpr int kSearchRounds = 8;
constexpr int kArcSearch = 3;

struct Miss {
  double dx = 0;
  double dy = 0;
};

// How far the end of the last section lies from the start of section 0, as the compiler derives
// both from the words.
Miss MissOf(const kurvex::TrackDescription& td) {
  const kurvex::Section& first = td.sections.front();
  const kurvex::Section& last = td.sections.back();
  return {last.EndXY.x - first.StartXY.x, last.EndXY.y - first.StartXY.y};
}

// Closed to the words: the end within a length word of the start, up to the rounding of the gap's
// own arithmetic, and its heading within `degrees` of the start's.
bool ClosedToTheWord(const kurvex::LoopGap& gap, double degrees) {
  return gap.metres <= kurvex::gtk::kMetresPerUnit * (1 + 1e-6) && std::fabs(gap.degrees) <= degrees;
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// One picked section and the value being solved for: a straight's length or a corner's radius.
struct Pick {
  int section = 0;
  bool straight = true;
  double value = 0;
  double arc = 0;  // a corner's, degrees

  std::string What() const { return SectionName(section) + (straight ? "'s length" : "'s radius"); }
};

class LoopCloser {
 public:
  LoopCloser(const TrackLayout& layout, int a, int b)
      : layout_(layout), start_(PenBefore(layout, std::min(a, b))), first_(std::min(a, b)), picks_{MakePick(a), MakePick(b)} {}

  EditResult Close();

 private:
  Pick MakePick(int section) const {
    const LayoutSection& s = layout_.sections[std::size_t(section)];
    Pick pick{section, s.IsStraight(), LengthMetres(s), 0};
    if (!pick.straight) {
      const CornerShape shape = ShapeOf(s);
      pick.value = shape.radius;
      pick.arc = shape.arc;
    }
    return pick;
  }
  bool TurnToTheStart(std::string* error);
  bool ArcToTheWord(std::string* error);
  // The picks' length words for `values`; false with *error when a value gives none.
  bool LengthWords(const double values[2], std::int32_t words[2], std::string* error) const;
  // The track with the picks at these length words, drawn again.
  bool Shaped(const std::int32_t words[2], TrackLayout* out, std::string* error) const;
  bool MissAt(const double values[2], Miss* miss, std::string* error) const;
  bool Step(const Miss& miss, std::string* error);
  // Moves `words` to the length words nearby that bring the end nearest the start: the best within
  // kLengthSearch words either way, again from there while that is nearer.
  bool Nearer(std::int32_t words[2], std::string* error) const;

  const TrackLayout& layout_;
  PenPlace start_;
  int first_;
  Pick picks_[2];
  // A picked corner's arc turns the end by arc words; its heading may be left half of one off.
  double heading_tolerance_ = kurvex::gtk::kDegreesPerArcUnit * (1 + 1e-6);
};

// The heading gap goes into the picked corners' arcs, shared equally between two.
bool LoopCloser::TurnToTheStart(std::string* error) {
  const double turn = GapOf(layout_).degrees;
  const int corners = int(!picks_[0].straight) + int(!picks_[1].straight);
  if (corners == 0) {
    // Nothing turns the end: its heading stays as it is, as long as the loop counts as closed.
    heading_tolerance_ = kurvex::kLoopGapDegrees;
    if (std::fabs(turn) <= heading_tolerance_) return true;
    *error = "the end of the track points " + Figure(turn) + " degrees away from the start's heading, and neither " +
             SectionName(picks_[0].section) + " nor " + SectionName(picks_[1].section) + " is a corner that could turn it";
    return false;
  }
  for (Pick& pick : picks_) {
    if (pick.straight) continue;
    pick.arc += turn / corners;
    if (pick.arc == 0 || std::fabs(pick.arc) >= 360) {
      *error = "turning the end to the start's heading would give " + SectionName(pick.section) + " an arc of " +
               Figure(pick.arc) + " degrees (it must lie between -360 and 360 and not be 0)";
      return false;
    }
  }
  return ArcToTheWord(error);
}

// Headings follow from the arcs alone: the later picked corner's arc word is the one among its
// neighbours that leaves the end's heading nearest the start's.
bool LoopCloser::ArcToTheWord(std::string* error) {
  Pick* corner = !picks_[1].straight ? &picks_[1] : !picks_[0].straight ? &picks_[0] : nullptr;
  if (corner == nullptr) return true;
  const std::int32_t word = tracktext::WordOf(corner->arc, Unit::kArc);
  double best_arc = corner->arc, best = INFINITY;
  for (int d = -kArcSearch; d <= kArcSearch; ++d) {
    if (word + d == 0) continue;
    corner->arc = tracktext::TextValue(word + d, Unit::kArc);
    const double values[2] = {picks_[0].value, picks_[1].value};
    std::int32_t words[2];
    TrackLayout shaped;
    if (!LengthWords(values, words, error) || !Shaped(words, &shaped, error)) return false;
    const double degrees = std::fabs(GapOf(shaped).degrees);
    if (degrees < best) {
      best = degrees;
      best_arc = corner->arc;
    }
  }
  corner->arc = best_arc;
  return true;
}

bool LoopCloser::LengthWords(const double values[2], std::int32_t words[2], std::string* error) const {
  for (int i = 0; i < 2; ++i) {
    const Pick& pick = picks_[i];
    LayoutSection s;
    const bool fits = pick.straight ? LengthWord(values[i], pick.What(), &s.length, error)
                                    : values[i] > 0 && CornerWords(values[i], pick.arc, &s, error);
    if (!fits) {
      *error = "closing the loop would need " + pick.What() + " to be " + Figure(values[i]) + " m, which no section can have";
      return false;
    }
    words[i] = s.length;
  }
  return true;
}

bool LoopCloser::Shaped(const std::int32_t words[2], TrackLayout* out, std::string* error) const {
  *out = layout_;
  for (int i = 0; i < 2; ++i) {
    LayoutSection& s = out->sections[std::size_t(picks_[i].section)];
    s.length = words[i];
    if (!picks_[i].straight) s.Curvature = tracktext::WordOf(picks_[i].arc, Unit::kArc);
  }
  return Chain(*out, first_, start_, error);
}

bool LoopCloser::MissAt(const double values[2], Miss* miss, std::string* error) const {
  std::int32_t words[2];
  TrackLayout shaped;
  if (!LengthWords(values, words, error) || !Shaped(words, &shaped, error)) return false;
  *miss = MissOf(tracktext::DescriptionOf(shaped));
  return true;
}

// One Newton step on the two values, the Jacobian taken by differences.
bool LoopCloser::Step(const Miss& miss, std::string* error) {
  const double values[2] = {picks_[0].value, picks_[1].value};
  Miss column[2];
  for (int i = 0; i < 2; ++i) {
    // Well above a word's rounding, well below the values themselves.
    const double h = std::max(1e-3 * values[i], 0.01);
    double moved[2] = {values[0], values[1]};
    moved[i] += h;
    Miss m;
    if (!MissAt(moved, &m, error)) return false;
    column[i] = {(m.dx - miss.dx) / h, (m.dy - miss.dy) / h};
  }
  const double det = column[0].dx * column[1].dy - column[1].dx * column[0].dy;
  const double scale = std::hypot(column[0].dx, column[0].dy) * std::hypot(column[1].dx, column[1].dy);
  if (!(std::fabs(det) > kParallel * scale)) {
    *error = SectionName(picks_[0].section) + " and " + SectionName(picks_[1].section) +
             " move the end of the track along the same line (for example two parallel straights), so together they "
             "cannot close a gap across it";
    return false;
  }
  picks_[0].value -= (miss.dx * column[1].dy - column[1].dx * miss.dy) / det;
  picks_[1].value -= (column[0].dx * miss.dy - miss.dx * column[0].dy) / det;
  return true;
}

bool LoopCloser::Nearer(std::int32_t words[2], std::string* error) const {
  TrackLayout shaped;
  if (!Shaped(words, &shaped, error)) return false;
  double best = GapOf(shaped).metres;
  for (int round = 0; round < kSearchRounds; ++round) {
    const std::int32_t around[2] = {words[0], words[1]};
    for (int a = -kLengthSearch; a <= kLengthSearch; ++a) {
      for (int b = -kLengthSearch; b <= kLengthSearch; ++b) {
        const std::int32_t tried[2] = {around[0] + a, around[1] + b};
        if (tried[0] <= 0 || tried[1] <= 0) continue;
        if (!Shaped(tried, &shaped, error)) return false;
        const double metres = GapOf(shaped).metres;
        if (metres < best) {
          best = metres;
          words[0] = tried[0];
          words[1] = tried[1];
        }
      }
    }
    if (best <= kurvex::gtk::kMetresPerUnit || (words[0] == around[0] && words[1] == around[1])) break;
  }
  return true;
}

EditResult LoopCloser::Close() {
  std::string error;
  if (!TurnToTheStart(&error)) return Refused(error);
  for (int step = 0; step <= kMaxSteps; ++step) {
    const double values[2] = {picks_[0].value, picks_[1].value};
    std::int32_t words[2];
    TrackLayout shaped;
    if (!LengthWords(values, words, &error) || !Shaped(words, &shaped, &error)) return Refused(error);
    const kurvex::TrackDescription td = tracktext::DescriptionOf(shaped);
    const kurvex::LoopGap gap = kurvex::ClosingGap(td);
    if (gap.metres <= kNewtonSettled || step == kMaxSteps) {
      if (!ClosedToTheWord(gap, heading_tolerance_) && (!Nearer(words, &error) || !Shaped(words, &shaped, &error))) {
        return Refused(error);
      }
      if (ClosedToTheWord(GapOf(shaped), heading_tolerance_)) return Numbered(layout_, std::move(shaped));
      break;
    }
    if (!Step(MissOf(td), &error)) return Refused(error);
  }
  return Refused("closing the loop with " + SectionName(picks_[0].section) + " and " + SectionName(picks_[1].section) +
                 " did not settle: the end stays off the start");
}

}  // namespace

kurvex::LoopGap GapOf(const TrackLayout& layout) {
  if (layout.sections.empty()) return {};
  return kurvex::ClosingGap(tracktext::DescriptionOf(layout));
}

EditResult CloseLoop(const TrackLayout& layout, int a, int b) {
  for (int s : {a, b}) {
    if (!HasSection(layout, s)) return Refused("there is no " + SectionName(s));
  }
  if (a == b) return Refused("closing the loop needs two different sections");
  return LoopCloser(layout, a, b).Close();
}

}  // namespace trazo
