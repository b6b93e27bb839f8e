// The short form of the text: what a person would write. A value is left out wherever the reader
// fills it back to the very same word, and to know where, the writer draws the chain of sections
// with the reader's pen from the words, as the reader draws.

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "track/course_pen.h"
#include "track_text/chain_start.h"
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

// A start coordinate as the reader parses it back to the very same value.
std::string StartText(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
}

// The reader's pen, drawn from the words as the reader draws from them.
class Chain {
 public:
  explicit Chain(const kurvex::TrackLayout& layout) {
    for (int i = 0; i < std::clamp(layout.trace_count, 0, gtk::kMaxTraces); ++i) {
      traces_.push_back(TextValue(layout.Traces[std::size_t(i)], Unit::kMetres));
    }
  }

  // The start line of [track] ("" for the default) that puts section 0 where its words say.
  std::string Start(const kurvex::TrackLayout& layout);
  // A section's length or radius, heading, arc, centre, points or radii: the lines the chain
  // does not give.
  std::string Plane(const LayoutSection& s);

 private:
  bool DrawsTraces(const PenSection& drawn, const LayoutSection& s) const;

  CoursePen pen_{0, 0, 0};
  std::vector<double> traces_;
};

bool Chain::DrawsTraces(const PenSection& drawn, const LayoutSection& s) const {
  for (std::size_t i = 0; i < s.traces.size(); ++i) {
    if (!SameWord(drawn.x[i], s.traces[i].x_or_radius)) return false;
    // A corner's drawn trace has 0 in its carried word; the radius_y line gives any other.
    if (!SameWord(drawn.y[i], s.IsStraight() ? s.traces[i].y : 0)) return false;
  }
  return true;
}

std::string Chain::Start(const kurvex::TrackLayout& layout) {
  const ChainStart start = StartOfChain(layout);
  pen_ = CoursePen(start.x, start.y, start.heading);
  std::string parts;
  const auto add = [&](const char* key, double value, const std::string& text) {
    if (value != 0) parts += std::string(parts.empty() ? "" : ", ") + key + " = " + text;
  };
  add("x", start.x, StartText(start.x));
  add("y", start.y, StartText(start.y));
  add("heading", start.heading, WordText(layout.sections.front().Orientation, Unit::kHeading));
  return parts.empty() ? "" : "start = { " + parts + " }\n";
}

std::string Chain::Plane(const LayoutSection& s) {
  std::string out;
  if (WordOf(pen_.heading(), Unit::kHeading) != s.Orientation) out += "heading = " + WordText(s.Orientation, Unit::kHeading) + "\n";
  pen_.SetHeading(TextValue(s.Orientation, Unit::kHeading));
  const std::string length = "length = " + Metres(s.length) + "\n";
  if (s.IsStraight()) {
    const PenSection drawn = pen_.Straight(TextValue(s.length, Unit::kMetres), traces_);
    return length + out + (DrawsTraces(drawn, s) ? "" : TraceGeometryLines(s));
  }
  const double arc = TextValue(s.Curvature, Unit::kArc);
  const std::string radius = RadiusText(s.length, arc);
  const PenSection drawn = pen_.Corner(CornerRadius(s.length, arc), arc, traces_);
  out = (radius.empty() ? length : "radius = " + radius + "\n") + out + "arc = " + WordText(s.Curvature, Unit::kArc) + "\n";
  // A corner of arc 0 has no radius to draw from: its centre and radii are written.
  if (arc == 0 || !SameWord(drawn.centre_x, s.centre_x) || !SameWord(drawn.centre_y, s.centre_y)) {
    out += "centre = [" + Metres(s.centre_x) + ", " + Metres(s.centre_y) + "]\n";
  }
  if (arc == 0 || !DrawsTraces(drawn, s)) out += TraceGeometryLines(s);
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
  if (!sections.empty()) out += chain.Start(layout);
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
