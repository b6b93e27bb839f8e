// The short form of the text: what a person would write. A value is left out wherever the reader
// fills it back to the very same word, and to know where, the writer draws the chain of sections
// with the reader's pen from the values as the reader will parse them.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "track/course_pen.h"
#include "track_text/text_chain.h"
#include "track_text/text_numbers.h"
#include "track_text/text_pieces.h"
#include "track_text/track_text.h"

namespace tracktext {

namespace gtk = kurvex::gtk;
using kurvex::CoursePen;
using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;
using kurvex::PenSection;

namespace {

constexpr const char* kHead =
    "# Track description, written by trackscope. Lengths and positions in metres, angles in degrees\n"
    "# (counter-clockwise; a positive arc turns left); lateral positions are positive to the left.\n"
    "# Each section follows on from the one before; what follows (headings, corner centres, the\n"
    "# traces' points and radii) is left out. Heights are [height at the start, linear, quadratic,\n"
    "# cubic coefficient], one list for every trace or one per trace from right to left; a section\n"
    "# without heights stays level. Walls run from right to left, each the line `at` (or `from` the\n"
    "# section start `to` its end) and the band to its left; a section without walls has [defaults].\n";

bool SameWord(double value, std::int32_t word) { return FittingWord(value, Unit::kMetres) == word; }

// ---- The chain ----

// A word wanted from a value the pen draws at a start coordinate c: c + offset.
struct Target {
  std::int32_t word;
  double offset;
};

// The values whose word is `word`, from low to (about) high: truncation toward zero.
std::pair<double, double> ValuesOf(std::int32_t word) {
  const double k = gtk::kUnitsPerMetre;
  if (word > 0) return {word / k, (word + 1.0) / k};
  if (word < 0) return {(word - 1.0) / k, word / k};
  return {-1 / k, 1 / k};
}

// The shortest start coordinate from which the pen draws every target's word. When the words do
// not come from one start, a coordinate in the middle of them: the section then writes them out.
std::string StartCoordinate(const std::vector<Target>& targets) {
  if (targets.empty()) return "0.0";
  double low = -std::numeric_limits<double>::infinity(), high = -low, middle = 0;
  for (const Target& t : targets) {
    const auto [a, b] = ValuesOf(t.word);
    low = std::max(low, a - t.offset);
    high = std::min(high, b - t.offset);
    middle += ((a + b) / 2 - t.offset) / double(targets.size());
  }
  const auto draws_all = [&](double c) {
    return std::all_of(targets.begin(), targets.end(), [&](const Target& t) { return SameWord(c + t.offset, t.word); });
  };
  if (low < high) {
    if (auto text = ShortestDecimalBetween(low, high, draws_all)) return *text;
  }
  const double reach = 0.5 / gtk::kUnitsPerMetre;
  const auto near = [&](double c) { return std::fabs(c - middle) <= reach; };
  return ShortestDecimalBetween(middle - reach, middle + reach, near).value_or("0.0");
}

// The reader's pen, drawn from the values of the text as written.
class Chain {
 public:
  explicit Chain(const kurvex::TrackLayout& layout) {
    for (int i = 0; i < std::clamp(layout.trace_count, 0, gtk::kMaxTraces); ++i) {
      traces_.push_back(TextValue(Metres(layout.Traces[std::size_t(i)])));
    }
  }

  // The start line of [track] ("" for the default) that puts section 0 where its words say.
  std::string Start(const LayoutSection& first);
  // A section's length or radius, heading, arc, centre, points or radii: the lines the chain
  // does not give.
  std::string Plane(const LayoutSection& s);

 private:
  // The radius the reader draws a corner with, and its text when the radius gives the length
  // word (the length is then left out); else "" (its length is written).
  double CornerRadius(const LayoutSection& s, double arc, std::string* text) const;
  bool DrawsTraces(const PenSection& drawn, const LayoutSection& s) const;

  CoursePen pen_{0, 0, 0};
  std::vector<double> traces_;
};

double Chain::CornerRadius(const LayoutSection& s, double arc, std::string* text) const {
  text->clear();
  if (arc == 0) return 0;
  const double length = TextValue(Metres(s.length));
  if (s.length > 0) {
    const auto gives_length = [&](double radius) {
      CoursePen probe(0, 0, 0);
      return radius > 0 && SameWord(probe.Corner(radius, arc, traces_).length, s.length);
    };
    if (auto radius = ShortestDecimal(RadiusOfLength(s.length / gtk::kUnitsPerMetre, arc), gives_length)) {
      *text = *radius;
      return TextValue(*radius);
    }
  }
  return RadiusOfLength(length, arc);
}

bool Chain::DrawsTraces(const PenSection& drawn, const LayoutSection& s) const {
  for (std::size_t i = 0; i < s.traces.size(); ++i) {
    if (!SameWord(drawn.x[i], s.traces[i].x_or_radius)) return false;
    // A corner's drawn trace has 0 in its carried word; the radius_y line gives any other.
    if (!SameWord(drawn.y[i], s.IsStraight() ? s.traces[i].y : 0)) return false;
  }
  return true;
}

std::string Chain::Start(const LayoutSection& first) {
  const std::string heading = WordText(first.Orientation, Unit::kHeading);
  CoursePen origin(0, 0, TextValue(heading));
  std::vector<Target> xs, ys;
  if (first.IsStraight()) {
    const PenSection drawn = origin.Straight(0, traces_);
    for (std::size_t i = 0; i < first.traces.size(); ++i) {
      xs.push_back({first.traces[i].x_or_radius, drawn.x[i]});
      ys.push_back({first.traces[i].y, drawn.y[i]});
    }
  } else if (const double arc = TextValue(WordText(first.Curvature, Unit::kArc)); arc != 0) {
    std::string radius;
    const PenSection drawn = origin.Corner(CornerRadius(first, arc, &radius), arc, traces_);
    xs.push_back({first.centre_x, drawn.centre_x});
    ys.push_back({first.centre_y, drawn.centre_y});
  }
  const std::string x = StartCoordinate(xs), y = StartCoordinate(ys);
  pen_ = CoursePen(TextValue(x), TextValue(y), TextValue(heading));
  std::string parts;
  for (const auto& [key, value] : {std::pair{"x", x}, std::pair{"y", y}, std::pair{"heading", heading}}) {
    if (value != "0.0") parts += std::string(parts.empty() ? "" : ", ") + key + " = " + value;
  }
  return parts.empty() ? "" : "start = { " + parts + " }\n";
}

std::string Chain::Plane(const LayoutSection& s) {
  std::string heading;
  if (WordOf(pen_.heading(), Unit::kHeading) != s.Orientation) {
    heading = "heading = " + WordText(s.Orientation, Unit::kHeading) + "\n";
    pen_.SetHeading(TextValue(WordText(s.Orientation, Unit::kHeading)));
  }
  const std::string length = "length = " + Metres(s.length) + "\n";
  if (s.IsStraight()) {
    const PenSection drawn = pen_.Straight(TextValue(Metres(s.length)), traces_);
    return length + heading + (DrawsTraces(drawn, s) ? "" : TraceGeometryLines(s));
  }
  const std::string arc = WordText(s.Curvature, Unit::kArc);
  std::string radius;
  const PenSection drawn = pen_.Corner(CornerRadius(s, TextValue(arc), &radius), TextValue(arc), traces_);
  std::string out = (radius.empty() ? length : "radius = " + radius + "\n") + heading + "arc = " + arc + "\n";
  // A corner of arc 0 has no radius to draw from: its centre and radii are written.
  const bool drawn_from_radius = TextValue(arc) != 0;
  if (!drawn_from_radius || !SameWord(drawn.centre_x, s.centre_x) || !SameWord(drawn.centre_y, s.centre_y)) {
    out += "centre = [" + Metres(s.centre_x) + ", " + Metres(s.centre_y) + "]\n";
  }
  if (!drawn_from_radius || !DrawsTraces(drawn, s)) out += TraceGeometryLines(s);
  return out;
}

// ---- Walls ----

using WallKey = std::vector<std::array<std::int32_t, 8>>;

WallKey KeyOf(const std::vector<LayoutWall>& walls) {
  WallKey key;
  for (const LayoutWall& w : walls) key.push_back({w.From, w.To, w.Surface, w.Unknown1, w.Height, w.Unknown2, w.Zero1, w.Zero2});
  return key;
}

// A surface by its name where it has one (a wall surface by "wallN"), else by its number.
std::string SurfaceText(std::int32_t surface) {
  const std::string word = SurfaceWord(surface);
  return word.starts_with("surface") ? std::to_string(surface) : "\"" + word + "\"";
}

std::string WallLines(const std::string& key, const std::vector<LayoutWall>& walls) {
  std::vector<std::string> items;
  for (const LayoutWall& w : walls) items.push_back(WallTable(w, SurfaceText(w.Surface)));
  return ListLines(key, items);
}

// The most common walls go to [defaults], other walls that more than one section has to named
// sets (set1, set2, ... in the order they first appear), the rest stay in their sections.
class WallPlan {
 public:
  explicit WallPlan(const std::vector<LayoutSection>& sections) {
    std::map<WallKey, int> uses;
    std::vector<const std::vector<LayoutWall>*> order;
    for (const LayoutSection& s : sections) {
      if (uses[KeyOf(s.walls)]++ == 0) order.push_back(&s.walls);
    }
    const std::vector<LayoutWall>* common = nullptr;
    for (const auto* walls : order) {
      const int n = uses[KeyOf(*walls)];
      if (n > 1 && (common == nullptr || n > uses[KeyOf(*common)])) common = walls;
    }
    for (const auto* walls : order) {
      if (walls == common) {
        names_[KeyOf(*walls)] = "";
        tables_ += "\n[defaults]\n" + WallLines("walls", *walls);
      } else if (uses[KeyOf(*walls)] > 1) {
        const std::string name = "set" + std::to_string(++sets_);
        names_[KeyOf(*walls)] = "\"" + name + "\"";
        sets_text_ += WallLines(name, *walls);
      }
    }
    if (!sets_text_.empty()) tables_ = "\n[walls]\n" + sets_text_ + tables_;
  }

  // [walls] and [defaults].
  const std::string& Tables() const { return tables_; }
  // A section's walls: nothing for the defaults, the name of a set, or the list.
  std::string SectionLines(const std::vector<LayoutWall>& walls) const {
    const auto named = names_.find(KeyOf(walls));
    if (named == names_.end()) return WallLines("walls", walls);
    return named->second.empty() ? "" : "walls = " + named->second + "\n";
  }

 private:
  std::map<WallKey, std::string> names_;  // "" for the defaults, else the quoted name
  std::string sets_text_;
  std::string tables_;
  int sets_ = 0;
};

// ---- Heights ----

std::string HeightLines(const LayoutSection& s, const LayoutSection* before) {
  if (IsLevelAfter(s, before)) return "";
  const auto same_heights = [&](const LayoutTrace& t) {
    const LayoutTrace& f = s.traces.front();
    return t.Alt == f.Alt && t.delta3 == f.delta3 && t.delta2 == f.delta2 && t.delta1 == f.delta1;
  };
  if (std::all_of(s.traces.begin(), s.traces.end(), same_heights)) return "heights = " + HeightRow(s.traces.front()) + "\n";
  std::vector<std::string> rows;
  for (const LayoutTrace& t : s.traces) rows.push_back(HeightRow(t));
  return ListLines("heights", rows);
}

}  // namespace

std::string ShortTrackText(const kurvex::TrackLayout& layout, bool mark) {
  const std::vector<LayoutSection>& sections = layout.sections;
  Chain chain(layout);
  const WallPlan walls(sections);
  std::string out = kHead + TrackLines(layout, mark);
  if (!sections.empty()) out += chain.Start(sections.front());
  out += walls.Tables();
  std::int64_t start = 0, wall = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const LayoutSection& s = sections[i];
    const int index = static_cast<int>(i);
    out += SectionHead(s, index, start) + chain.Plane(s);
    if (s.TraceIdx != ChainedTraceIdx(layout.trace_count, index)) out += "trace_idx = " + std::to_string(s.TraceIdx) + "\n";
    if (s.WallIdx != wall) out += "wall_idx = " + std::to_string(s.WallIdx) + "\n";
    out += CarriedLine(s) + HeightLines(s, i > 0 ? &sections[i - 1] : nullptr) + walls.SectionLines(s.walls);
    start += s.length;
    wall += std::int64_t(s.walls.size());
  }
  return out;
}

}  // namespace tracktext
