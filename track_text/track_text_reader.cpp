// Reading the text form: toml++ parses, this file maps the tables onto the words of a layout,
// filling in what a hand-written file leaves out.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

#include <toml++/toml.h>

#include "common/file_io.h"
#include "common/number_ranges.h"
#include "track/course_pen.h"
#include "track_text/smooth_heights.h"
#include "track_text/surface_names.h"
#include "track_text/text_chain.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"
#include "track_text/unclosed.h"

namespace tracktext {

namespace gtk = kurvex::gtk;
using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;

namespace {

// Large enough for any track; a bigger file is refused before it is parsed.
constexpr std::size_t kMaxTextSize = std::size_t(256) << 20;

// What a value is, for messages ("section 3 wall 2 at"): a chain of words and numbers spelt out
// only when a message is written, since almost every value is read without one. A label refers
// to its parent, which must outlive it.
class Label {
 public:
  Label(const char* word, long index = -1) : word_(word), index_(index) {}
  Label(const Label& parent, const char* word, long index = -1) : parent_(&parent), word_(word), index_(index) {}
  std::string Text() const {
    std::string text = parent_ != nullptr ? parent_->Text() : "";
    // Appended piece by piece: GCC 12 at -O2 warns wrongly (-Wrestrict) about " " + std::string.
    if (*word_ != '\0') {
      if (!text.empty()) text += ' ';
      text += word_;
    }
    if (index_ >= 0) {
      if (!text.empty()) text += ' ';
      text += std::to_string(index_);
    }
    return text;
  }

 private:
  const Label* parent_ = nullptr;
  const char* word_;
  long index_;
};

class Reader {
 public:
  explicit Reader(const std::string& name) : name_(name) {}

  // The file's tables other than the sections: [track] and [defaults]. A table holding sections
  // too has them read after the rest.
  bool Head(const toml::table& root);
  // The sections of one piece of the file, in order.
  bool Sections(const toml::node& list);
  // Checks what needs all sections and hands the result over.
  bool Finish(TrackText* out);
  // Lines before the piece of the file being read, for the messages.
  void SetLineOffset(int lines) { line_offset_ = lines; }
  const std::string& error() const { return error_; }

 private:
  // Records the first problem, located at a node.
  bool Fail(TextPosition at, const std::string& what) {
    if (error_.empty()) error_ = name_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
    return false;
  }
  bool Fail(const toml::source_region& at, const std::string& what) { return Fail(Position(at), what); }
  bool Fail(const toml::node& at, const std::string& what) { return Fail(at.source(), what); }
  TextPosition Position(const toml::source_region& at) const {
    // An empty document has no place of its own: its first line stands for it.
    return {std::max(static_cast<int>(at.begin.line), 1) + line_offset_, std::max(static_cast<int>(at.begin.column), 1)};
  }

  bool OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys, const Label& where);
  bool Number(const toml::node& node, const Label& what, double* out);
  bool Word(const toml::node& node, const Label& what, Unit unit, std::int32_t* out);
  bool Integer(const toml::node& node, const Label& what, std::int32_t* out);
  bool List(const toml::node& node, const Label& what, std::size_t count, const toml::array** out);
  bool Table(const toml::node& node, const Label& what, const toml::table** out);

  // Refuses a value that a .GTK converted to text may hold all the same (a length of 0): the
  // refusal waits until the end, where it stands unless the text is a conversion unchanged.
  bool Refuse(const toml::node& at, const std::string& what);

  bool ReadTrack(const toml::table& track);
  bool ReadWall(const toml::node& node, const Label& what, LayoutWall* wall);
  bool ReadWalls(const toml::node& node, const Label& what, std::vector<LayoutWall>* walls,
                 std::vector<TextPosition>* places);
  bool ReadWallSets(const toml::node& node);
  // The walls a list gives, or those of the [walls] set a name names (*set: the name, else empty).
  bool ReadWallsOrSet(const toml::node& node, const Label& what, std::vector<LayoutWall>* walls,
                      std::vector<TextPosition>* places, std::string* set);
  bool ReadHeightRow(const toml::node& node, const Label& what, LayoutTrace* trace);
  bool ReadSection(const toml::node& node, int index, LayoutSection* section);
  bool ReadKind(const toml::table& t, const Label& what, std::int32_t* kind);
  bool ReadPlane(const toml::table& t, int index, LayoutSection* section);
  bool ReadTraceGeometry(const toml::table& t, int index, const kurvex::PenSection& drawn, LayoutSection* section);
  bool ReadHeights(const toml::table& t, int index, LayoutSection* section);
  bool ReadIndices(const toml::table& t, int index, LayoutSection* section);
  bool CheckWallIndices();
  bool FillSmooth();

  void Filled(const std::string& what, int section) { filled_[what].push_back(section); }

  std::string name_;
  std::string error_;
  int line_offset_ = 0;
  std::vector<TextPosition> section_at_;   // each section's table
  std::vector<TextPosition> wall_idx_at_;  // each section's wall_idx, or its table
  kurvex::TrackLayout layout_;
  std::vector<double> traces_;  // metres, as their words stand for them, for the pen
  kurvex::CoursePen pen_{0, 0, 0};
  struct WallSet {
    std::vector<LayoutWall> walls;
    std::vector<TextPosition> places;
  };
  std::map<std::string, WallSet> wall_sets_;  // [walls]
  std::optional<std::vector<LayoutWall>> default_walls_;
  std::vector<TextPosition> default_walls_at_;
  std::vector<bool> smooth_;              // each section's heights: "smooth"
  std::vector<TextPosition> heights_at_;  // each section's heights, or its table
  int last_numbered_ = -1;                // the last section whose heights are not smooth
  std::optional<std::string> mark_;       // [track] converted
  std::string refused_;                   // the first refusal put off (Refuse)
  std::vector<std::vector<TextPosition>> walls_at_;  // each section's walls
  TextPosition traces_at_;
  std::int32_t next_wall_ = 0;
  std::map<std::string, std::vector<int>> filled_;
};

bool Reader::OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> keys, const Label& where) {
  for (auto&& [key, value] : table) {
    bool known = false;
    for (std::string_view k : keys) known = known || key.str() == k;
    if (!known) {
      std::string list;
      for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      return Fail(key.source(), "unknown key '" + std::string(key.str()) + "' in " + where.Text() + " (known: " + list + ")");
    }
  }
  return true;
}

bool Reader::Number(const toml::node& node, const Label& what, double* out) {
  if (const auto* i = node.as_integer()) {
    *out = static_cast<double>(i->get());
  } else if (const auto* f = node.as_floating_point()) {
    *out = f->get();
  } else {
    return Fail(node, what.Text() + " must be a number");
  }
  if (!std::isfinite(*out)) return Fail(node, what.Text() + " must be a finite number");
  return true;
}

bool Reader::Word(const toml::node& node, const Label& what, Unit unit, std::int32_t* out) {
  double value = 0;
  if (!Number(node, what, &value)) return false;
  if (!FitsWord(value, unit)) return Fail(node, what.Text() + " is out of range");
  *out = WordOf(value, unit);
  return true;
}

bool Reader::Integer(const toml::node& node, const Label& what, std::int32_t* out) {
  const auto* i = node.as_integer();
  if (i == nullptr) return Fail(node, what.Text() + " must be a whole number");
  if (i->get() < INT32_MIN || i->get() > INT32_MAX) return Fail(node, what.Text() + " is out of range");
  *out = static_cast<std::int32_t>(i->get());
  return true;
}

bool Reader::List(const toml::node& node, const Label& what, std::size_t count, const toml::array** out) {
  *out = node.as_array();
  if (*out == nullptr) return Fail(node, what.Text() + " must be a list");
  if ((*out)->size() != count) {
    return Fail(node, what.Text() + " has " + std::to_string((*out)->size()) + " entries, not " + std::to_string(count));
  }
  return true;
}

bool Reader::Table(const toml::node& node, const Label& what, const toml::table** out) {
  *out = node.as_table();
  return *out != nullptr || Fail(node, what.Text() + " must be a table");
}

bool Reader::Refuse(const toml::node& at, const std::string& what) {
  if (!mark_) return Fail(at, what);
  if (refused_.empty()) {
    const TextPosition p = Position(at.source());
    refused_ = name_ + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + what;
  }
  return true;
}

bool Reader::ReadTrack(const toml::table& track) {
  if (!OnlyKeys(track, {"traces", "spare_traces", "start", "converted"}, "[track]")) return false;
  if (const toml::node* mark = track.get("converted")) {
    const auto* text = mark->as_string();
    if (text == nullptr || !IsConvertedMark(text->get())) {
      return Fail(*mark, "converted must be the 16 hexadecimal digits that trackscope text writes");
    }
    mark_ = text->get();
  }
  const toml::node* traces = track.get("traces");
  if (traces == nullptr) return Fail(track.source(), "[track] needs its traces (their lateral positions in metres)");
  const toml::array* list = traces->as_array();
  if (list == nullptr) return Fail(*traces, "traces must be a list");
  traces_at_ = Position(traces->source());
  if (list->empty() || list->size() > std::size_t(gtk::kMaxTraces)) {
    return Fail(*traces, "traces has " + std::to_string(list->size()) + " entries (1 to 16 allowed)");
  }
  layout_.trace_count = static_cast<int>(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (!Word((*list)[i], Label("trace", long(i)), Unit::kMetres, &layout_.Traces[i])) return false;
    traces_.push_back(TextValue(layout_.Traces[i], Unit::kMetres));
  }
  if (const toml::node* spare = track.get("spare_traces")) {
    const std::size_t count = std::size_t(gtk::kMaxTraces) - list->size();
    if (!List(*spare, "spare_traces", count, &list)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!Word((*list)[i], Label("spare trace", long(i)), Unit::kMetres, &layout_.Traces[traces_.size() + i])) {
        return false;
      }
    }
  }
  if (const toml::node* start = track.get("start")) {
    const toml::table* t = nullptr;
    if (!Table(*start, "start", &t) || !OnlyKeys(*t, {"x", "y", "heading"}, "start")) return false;
    double values[3] = {0, 0, 0};
    const char* keys[3] = {"x", "y", "heading"};
    const Label label("start");
    for (int i = 0; i < 3; ++i) {
      if (const toml::node* v = t->get(keys[i]); v != nullptr && !Number(*v, Label(label, keys[i]), &values[i])) {
        return false;
      }
    }
    pen_ = kurvex::CoursePen(values[0], values[1], values[2]);
  }
  return true;
}

bool Reader::ReadWall(const toml::node& node, const Label& what, LayoutWall* wall) {
  const toml::table* t = nullptr;
  if (!Table(node, what, &t)) return false;
  if (!OnlyKeys(*t, {"at", "from", "to", "surface", "height", "unknown1", "unknown2", "zero1", "zero2"}, what)) {
    return false;
  }
  const toml::node* at = t->get("at");
  const toml::node* from = t->get("from");
  const toml::node* to = t->get("to");
  if (at != nullptr && (from != nullptr || to != nullptr)) return Fail(*at, what.Text() + ": give either at or from and to");
  if (at != nullptr) {
    if (!Word(*at, Label(what, "at"), Unit::kMetres, &wall->From)) return false;
    wall->To = wall->From;
  } else if (from == nullptr || to == nullptr) {
    return Fail(node, what.Text() + " needs its line: at, or from and to (metres)");
  } else if (!Word(*from, Label(what, "from"), Unit::kMetres, &wall->From) || !Word(*to, Label(what, "to"), Unit::kMetres, &wall->To)) {
    return false;
  }
  const toml::node* surface = t->get("surface");
  if (surface == nullptr) return Fail(node, what.Text() + " needs its surface");
  if (const auto* name = surface->as_string()) {
    if (!SurfaceOfWord(name->get(), &wall->Surface)) {
      return Fail(*surface, what.Text() + ": unknown surface name '" + name->get() + "' (known: " + KnownSurfaceWords() + ")");
    }
  } else if (!Integer(*surface, Label(what, "surface"), &wall->Surface)) {
    return false;
  }
  if (const toml::node* h = t->get("height"); h != nullptr && !Word(*h, Label(what, "height"), Unit::kMetres, &wall->Height)) {
    return false;
  }
  struct IntegerField {
    const char* key;
    std::int32_t* value;
  };
  for (const IntegerField& f : {IntegerField{"unknown1", &wall->Unknown1}, IntegerField{"unknown2", &wall->Unknown2},
                                IntegerField{"zero1", &wall->Zero1}, IntegerField{"zero2", &wall->Zero2}}) {
    if (const toml::node* v = t->get(f.key); v != nullptr && !Integer(*v, Label(what, f.key), f.value)) return false;
  }
  return true;
}

bool Reader::ReadWalls(const toml::node& node, const Label& what, std::vector<LayoutWall>* walls,
                       std::vector<TextPosition>* places) {
  const toml::array* list = node.as_array();
  if (list == nullptr) return Fail(node, what.Text() + " must be a list of walls");
  walls->resize(list->size());
  places->clear();
  for (std::size_t i = 0; i < list->size(); ++i) {
    places->push_back(Position((*list)[i].source()));
    if (!ReadWall((*list)[i], Label(what, "", long(i)), &(*walls)[i])) return false;
  }
  return true;
}

bool Reader::ReadWallSets(const toml::node& node) {
  const toml::table* sets = node.as_table();
  if (sets == nullptr) return Fail(node, "walls outside a section must be a table of named wall sets: [walls] with name = [ ... ]");
  for (auto&& [key, value] : *sets) {
    WallSet& set = wall_sets_[std::string(key.str())];
    const std::string label = "wall set " + std::string(key.str());
    if (!ReadWalls(value, Label(label.c_str()), &set.walls, &set.places)) return false;
  }
  return true;
}

bool Reader::ReadWallsOrSet(const toml::node& node, const Label& what, std::vector<LayoutWall>* walls,
                            std::vector<TextPosition>* places, std::string* set) {
  const auto* name = node.as_string();
  if (name == nullptr) return ReadWalls(node, Label(what, "wall"), walls, places);
  const auto found = wall_sets_.find(name->get());
  if (found == wall_sets_.end()) {
    std::string known;
    for (const auto& entry : wall_sets_) known += (known.empty() ? "" : ", ") + entry.first;
    return Fail(node, what.Text() + " walls: unknown wall set '" + name->get() + "' (" +
                          (known.empty() ? std::string("there is no [walls] table of sets") : "known: " + known) + ")");
  }
  *walls = found->second.walls;
  *places = found->second.places;
  *set = name->get();
  return true;
}

bool Reader::ReadKind(const toml::table& t, const Label& what, std::int32_t* kind) {
  const toml::node* node = t.get("kind");
  if (node == nullptr) return Fail(t.source(), what.Text() + " needs its kind (\"straight\" or \"corner\")");
  if (const auto* name = node->as_string()) {
    if (name->get() == "straight") *kind = gtk::kStraight;
    else if (name->get() == "corner") *kind = gtk::kCorner;
    else return Fail(*node, what.Text() + ": kind is \"straight\", \"corner\" or a number, not \"" + name->get() + "\"");
    return true;
  }
  return Integer(*node, Label(what, "kind"), kind);
}

// Heading, length, arc and centre: given, or drawn by the pen from where the last section ended.
// The pen draws from the values the section's words stand for (a length of 183.92304845413258 m
// as its word's 183.92303), as trazo draws a track again after an edit: the two then derive the
// same words, however the text spells its numbers.
bool Reader::ReadPlane(const toml::table& t, int index, LayoutSection* section) {
  const Label what("section", index);
  if (const toml::node* heading = t.get("heading")) {
    double degrees = 0;
    if (!Number(*heading, Label(what, "heading"), &degrees)) return false;
    if (std::fabs(degrees) > 1e6) return Fail(*heading, what.Text() + " heading is out of range");
    section->Orientation = WordOf(degrees, Unit::kHeading);
  } else {
    section->Orientation = WordOf(pen_.heading(), Unit::kHeading);
    Filled("heading", index);
  }
  pen_.SetHeading(TextValue(section->Orientation, Unit::kHeading));
  const toml::node* length = t.get("length");
  double metres = 0;
  if (length != nullptr) {
    if (!Word(*length, Label(what, "length"), Unit::kMetres, &section->length)) return false;
    Number(*length, "", &metres);
    if (section->length <= 0 && !Refuse(*length, what.Text() + " length must be more than 0")) return false;
  }
  kurvex::PenSection drawn;
  if (section->IsStraight()) {
    for (const char* corner_key : {"radius", "arc", "centre", "radii", "radius_y"}) {
      if (const toml::node* v = t.get(corner_key)) return Fail(*v, what.Text() + " is a straight: it has no " + corner_key);
    }
    if (length == nullptr) return Fail(t.source(), what.Text() + " needs its length");
    drawn = pen_.Straight(TextValue(section->length, Unit::kMetres), traces_);
  } else {
    if (t.get("points") != nullptr) return Fail(*t.get("points"), what.Text() + " is a corner: its traces have radii, not points");
    const toml::node* arc_node = t.get("arc");
    if (arc_node == nullptr) return Fail(t.source(), what.Text() + " needs its arc (degrees, positive turning left)");
    double arc = 0;
    if (!Number(*arc_node, Label(what, "arc"), &arc)) return false;
    // -360 is the word's own end; 360 would wrap to it.
    if (!(arc >= -360 && arc < 360)) return Fail(*arc_node, what.Text() + " arc must lie between -360 and 360 degrees");
    section->Curvature = WordOf(arc, Unit::kArc);
    double radius = 0;
    if (const toml::node* r = t.get("radius")) {
      if (!Number(*r, Label(what, "radius"), &radius)) return false;
      if (!(radius > 0)) return Fail(*r, what.Text() + " radius must be more than 0");
    } else if (length == nullptr) {
      return Fail(t.source(), what.Text() + " needs its length or its radius");
    } else if (arc != 0) {
      radius = RadiusOfLength(metres, arc);
    } else if (t.get("centre") == nullptr || t.get("radii") == nullptr) {
      // A corner of arc 0 does not move the pen: its radius only draws its centre and radii.
      return Fail(*arc_node, what.Text() + ": a corner of arc 0 needs its radius, or its centre and radii");
    }
    if (length == nullptr) {
      const double drawn_length = kurvex::CoursePen(pen_).Corner(radius, arc, {}).length;
      if (!FitsWord(drawn_length, Unit::kMetres)) return Fail(*t.get("radius"), what.Text() + " radius is out of range");
      section->length = WordOf(drawn_length, Unit::kMetres);
      if (section->length <= 0) return Fail(*t.get("radius"), what.Text() + ": radius and arc give a length of 0");
      Filled("length (from radius and arc)", index);
    }
    // The radius drawn is the one with the fewest decimals that gives the length word.
    const double word_arc = TextValue(section->Curvature, Unit::kArc);
    const double word_radius = CornerRadius(section->length, word_arc);
    drawn = word_radius > 0 ? pen_.Corner(word_radius, word_arc, traces_) : pen_.Corner(radius, arc, traces_);
    if (const toml::node* centre = t.get("centre")) {
      const toml::array* xy = nullptr;
      if (!List(*centre, Label(what, "centre"), 2, &xy) || !Word((*xy)[0], Label(what, "centre x"), Unit::kMetres, &section->centre_x) ||
          !Word((*xy)[1], Label(what, "centre y"), Unit::kMetres, &section->centre_y)) {
        return false;
      }
    } else {
      if (!FitsWord(drawn.centre_x, Unit::kMetres) || !FitsWord(drawn.centre_y, Unit::kMetres)) {
        return Fail(t.source(), what.Text() + ": its centre lies out of range");
      }
      section->centre_x = WordOf(drawn.centre_x, Unit::kMetres);
      section->centre_y = WordOf(drawn.centre_y, Unit::kMetres);
      Filled("centre", index);
    }
  }
  return ReadTraceGeometry(t, index, drawn, section);
}

// A straight's trace points or a corner's trace radii: given, or those the pen drew.
bool Reader::ReadTraceGeometry(const toml::table& t, int index, const kurvex::PenSection& drawn, LayoutSection* section) {
  const Label what("section", index);
  const std::size_t count = traces_.size();
  section->traces.resize(count);
  const bool straight = section->IsStraight();
  if (const toml::node* given = t.get(straight ? "points" : "radii")) {
    const toml::array* list = nullptr;
    if (!List(*given, Label(what, straight ? "points" : "radii"), count, &list)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      LayoutTrace& trace = section->traces[i];
      const Label at(what, "trace", long(i));
      if (!straight) {
        if (!Word((*list)[i], Label(at, "radius"), Unit::kMetres, &trace.x_or_radius)) return false;
        continue;
      }
      const toml::array* xy = nullptr;
      if (!List((*list)[i], Label(at, "point"), 2, &xy) || !Word((*xy)[0], Label(at, "x"), Unit::kMetres, &trace.x_or_radius) ||
          !Word((*xy)[1], Label(at, "y"), Unit::kMetres, &trace.y)) {
        return false;
      }
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (!FitsWord(drawn.x[i], Unit::kMetres) || !FitsWord(drawn.y[i], Unit::kMetres)) {
        return Fail(t.source(), what.Text() + ": its trace points lie out of range");
      }
      section->traces[i].x_or_radius = WordOf(drawn.x[i], Unit::kMetres);
      section->traces[i].y = straight ? WordOf(drawn.y[i], Unit::kMetres) : 0;
    }
    Filled(straight ? "trace points" : "trace radii", index);
  }
  if (const toml::node* carried = t.get("radius_y")) {
    const toml::array* list = nullptr;
    if (!List(*carried, Label(what, "radius_y"), count, &list)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!Word((*list)[i], Label(what, "radius_y", long(i)), Unit::kMetres, &section->traces[i].y)) return false;
    }
  }
  return true;
}

bool Reader::ReadHeightRow(const toml::node& node, const Label& what, LayoutTrace* trace) {
  const toml::array* row = nullptr;
  if (!List(node, what, 4, &row)) return false;
  std::int32_t* words[4] = {&trace->Alt, &trace->delta3, &trace->delta2, &trace->delta1};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!Word((*row)[k], what, Unit::kMetres, words[k])) return false;
  }
  return true;
}

// Heights as [Alt, delta3, delta2, delta1]: one list per trace, or one for every trace; "smooth"
// (filled at the end, when the sections after are known); or flat at the height where each trace
// ended in the last section before it that is not smooth (0 without one).
bool Reader::ReadHeights(const toml::table& t, int index, LayoutSection* section) {
  const Label what("section", index);
  const std::size_t count = traces_.size();
  const toml::node* heights = t.get("heights");
  heights_at_.push_back(Position(heights != nullptr ? heights->source() : t.source()));
  smooth_.push_back(false);
  if (heights == nullptr) {
    const LayoutSection* before = last_numbered_ >= 0 ? &layout_.sections[std::size_t(last_numbered_)] : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t end = before != nullptr ? EndHeight(before->traces[i]) : 0;
      if (end < INT32_MIN || end > INT32_MAX) return Fail(t.source(), what.Text() + ": the heights before it end out of range");
      section->traces[i].Alt = static_cast<std::int32_t>(end);
    }
    Filled("flat heights", index);
  } else if (const auto* word = heights->as_string()) {
    if (word->get() != "smooth") {
      return Fail(*heights, what.Text() + " heights: a list of numbers or \"smooth\", not \"" + word->get() + "\"");
    }
    smooth_.back() = true;
    Filled("smooth heights", index);
    return true;
  } else if (const toml::array* list = heights->as_array(); list != nullptr && !list->empty() && !(*list)[0].is_array()) {
    LayoutTrace row;
    if (!ReadHeightRow(*heights, Label(what, "heights"), &row)) return false;
    for (LayoutTrace& trace : section->traces) {
      trace.Alt = row.Alt;
      trace.delta3 = row.delta3;
      trace.delta2 = row.delta2;
      trace.delta1 = row.delta1;
    }
    Filled("heights of every trace from one list", index);
  } else {
    if (!List(*heights, Label(what, "heights"), count, &list)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!ReadHeightRow((*list)[i], Label(what, "heights of trace", long(i)), &section->traces[i])) return false;
    }
  }
  last_numbered_ = index;
  return true;
}

bool Reader::ReadIndices(const toml::table& t, int index, LayoutSection* section) {
  const Label what("section", index);
  if (const toml::node* walls = t.get("walls")) {
    std::string set;
    if (!ReadWallsOrSet(*walls, what, &section->walls, &walls_at_.emplace_back(), &set)) return false;
    if (!set.empty()) Filled("walls from set " + set, index);
  } else if (default_walls_) {
    section->walls = *default_walls_;
    walls_at_.push_back(default_walls_at_);
    Filled("walls from [defaults]", index);
  } else {
    return Fail(t.source(), what.Text() + " has no walls, and there is no [defaults] walls list");
  }
  const std::int32_t count = static_cast<std::int32_t>(section->walls.size());
  if (const toml::node* given = t.get("wall_count")) {
    std::int32_t stated = 0;
    if (!Integer(*given, Label(what, "wall_count"), &stated)) return false;
    if (stated != count) {
      return Fail(*given, what.Text() + " wall_count is " + std::to_string(stated) + " but it has " + std::to_string(count) + " walls");
    }
  } else {
    Filled("wall_count", index);
  }
  if (const toml::node* given = t.get("wall_idx")) {
    if (!Integer(*given, Label(what, "wall_idx"), &section->WallIdx)) return false;
  } else {
    section->WallIdx = next_wall_;
    Filled("wall_idx", index);
  }
  next_wall_ += count;
  if (const toml::node* given = t.get("trace_idx")) {
    if (!Integer(*given, Label(what, "trace_idx"), &section->TraceIdx)) return false;
  } else {
    section->TraceIdx = static_cast<std::int32_t>(ChainedTraceIdx(layout_.trace_count, index));
    Filled("trace_idx", index);
  }
  return true;
}

bool Reader::ReadSection(const toml::node& node, int index, LayoutSection* section) {
  const Label what("section", index);
  const toml::table* t = nullptr;
  if (!Table(node, what, &t)) return false;
  section_at_.push_back(Position(t->source()));
  const toml::node* wall_idx = t->get("wall_idx");
  wall_idx_at_.push_back(Position(wall_idx != nullptr ? wall_idx->source() : t->source()));
  if (!OnlyKeys(*t, {"kind", "length", "radius", "heading", "centre", "arc", "trace_idx", "wall_idx", "wall_count", "points",
                     "radii", "radius_y", "heights", "walls"},
                what)) {
    return false;
  }
  return ReadKind(*t, what, &section->kind) && ReadPlane(*t, index, section) && ReadHeights(*t, index, section) &&
         ReadIndices(*t, index, section);
}

// Every section's walls are found from its WallIdx: they must lie among the track's walls.
bool Reader::CheckWallIndices() {
  for (std::size_t s = 0; s < layout_.sections.size(); ++s) {
    const LayoutSection& section = layout_.sections[s];
    const std::int64_t last = std::int64_t(section.WallIdx) + std::int64_t(section.walls.size());
    if (section.WallIdx < 0 || last > next_wall_) {
      return Fail(wall_idx_at_[s], "section " + std::to_string(s) + " wall_idx " + std::to_string(section.WallIdx) +
                                       " names walls beyond the " + std::to_string(next_wall_) + " of the track");
    }
  }
  return true;
}

bool Reader::Head(const toml::table& root) {
  if (!OnlyKeys(root, {"track", "walls", "defaults", "section"}, "the file")) return false;
  const toml::node* track = root.get("track");
  if (track == nullptr) return Fail(root.source(), "the file needs a [track] table with the traces");
  const toml::table* t = nullptr;
  if (!Table(*track, "track", &t) || !ReadTrack(*t)) return false;
  if (const toml::node* sets = root.get("walls"); sets != nullptr && !ReadWallSets(*sets)) return false;
  if (const toml::node* defaults = root.get("defaults")) {
    if (!Table(*defaults, "defaults", &t) || !OnlyKeys(*t, {"walls"}, "[defaults]")) return false;
    std::string set;
    if (const toml::node* walls = t->get("walls");
        walls != nullptr && !ReadWallsOrSet(*walls, "default", &default_walls_.emplace(), &default_walls_at_, &set)) {
      return false;
    }
  }
  const toml::node* sections = root.get("section");
  return sections == nullptr || Sections(*sections);
}

bool Reader::Sections(const toml::node& node) {
  const toml::array* list = node.as_array();
  if (list == nullptr) return Fail(node, "section must be a list of [[section]] tables");
  for (const toml::node& section : *list) {
    const int index = static_cast<int>(layout_.sections.size());
    if (!ReadSection(section, index, &layout_.sections.emplace_back())) return false;
  }
  return true;
}

bool Reader::FillSmooth() {
  if (std::find(smooth_.begin(), smooth_.end(), true) == smooth_.end()) return true;
  const std::optional<SmoothProblem> problem = FillSmoothHeights(&layout_, smooth_);
  return !problem ||
         Fail(heights_at_[std::size_t(problem->section)], "section " + std::to_string(problem->section) + " heights: " + problem->what);
}

bool Reader::Finish(TrackText* out) {
  if (layout_.sections.empty()) return Fail(TextPosition{1, 1}, "the file has no [[section]]");
  if (!CheckWallIndices() || !FillSmooth()) return false;
  out->converted = mark_ && *mark_ == ConvertedMark(layout_);
  if (!refused_.empty() && !out->converted) {
    error_ = refused_;
    return false;
  }
  out->layout = std::move(layout_);
  out->sections = std::move(section_at_);
  out->walls = std::move(walls_at_);
  out->traces = traces_at_;
  // The walls from each set come in the sets' order, after those from [defaults].
  for (const std::string kind : {"heading", "length (from radius and arc)", "centre", "trace points", "trace radii",
                                 "flat heights", "heights of every trace from one list", "smooth heights",
                                 "walls from [defaults]", "walls from set ", "wall_count", "wall_idx", "trace_idx"}) {
    for (auto it = filled_.lower_bound(kind); it != filled_.end() && it->first.starts_with(kind); ++it) {
      if (it->first == kind || kind.back() == ' ') out->filled.push_back(it->first + ": " + SectionsText(it->second));
    }
  }
  return true;
}

// A line that is a [[section]] header (maybe with a comment after it).
bool IsSectionHeader(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line.substr(first, 11) != "[[section]]") return false;
  const std::size_t rest = line.find_first_not_of(" \t\r", first + 11);
  return rest == std::string_view::npos || line[rest] == '#';
}

// The text cut before every [[section]] header line, with the number of lines before each piece.
struct Piece {
  std::string_view text;
  int lines_before = 0;
};
std::vector<Piece> CutAtSections(std::string_view text) {
  std::vector<Piece> pieces{{{}, 0}};
  std::size_t piece_start = 0;
  int line = 0;
  for (std::size_t at = 0; at < text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (IsSectionHeader(text.substr(at, end - at))) {
      pieces.back().text = text.substr(piece_start, at - piece_start);
      pieces.push_back({{}, line});
      piece_start = at;
    }
    at = end + 1;
  }
  pieces.back().text = text.substr(piece_start);
  return pieces;
}

// The parser's message, or, where the text leaves a string, list or inline table open before the
// place the parser gave up, that place: the parser's words there rarely name the cause.
std::string ParseError(const toml::parse_error& e, std::string_view text, const std::string& name) {
  const auto place = [&](auto line, auto column) { return name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": "; };
  const toml::source_position& at = e.source().begin;
  const std::optional<Unclosed> open = FirstUnclosed(text);
  if (open && (std::uint32_t(open->line) < at.line || (std::uint32_t(open->line) == at.line && std::uint32_t(open->column) <= at.column))) {
    return place(open->line, open->column) + "the " + open->what + " opened here is never closed";
  }
  return place(at.line, at.column) + std::string(e.description());
}

// The whole text as one document: right for any text, but it holds every value of a long track
// in memory at once.
bool ReadWhole(std::string_view text, const std::string& name, TrackText* out, std::string* error) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    *error = ParseError(parsed.error(), text, name);
    return false;
  }
  Reader reader(name);
  if (!reader.Head(parsed.table()) || !reader.Finish(out)) {
    *error = reader.error();
    return false;
  }
  return true;
}

// Section by section: each piece is parsed and read on its own, so a long track never has all of
// its values in memory as TOML nodes. Cutting at header lines gives the same document as a whole
// parse whenever every piece parses and holds nothing but its sections (a header line inside a
// multi-line string or list leaves the piece before it unfinished). Anything else, a mistake in
// the text too, answers nothing here: the whole text is then read, which finds the same track or
// the same first mistake as it would have without the cut (a table after the sections, say,
// would otherwise not yet be known when an earlier section needs it).
bool ReadBySection(std::string_view text, const std::string& name, TrackText* out) {
  const std::vector<Piece> pieces = CutAtSections(text);
  Reader reader(name);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    toml::parse_result parsed = toml::parse(pieces[i].text);
    if (!parsed) return false;
    const toml::table& table = parsed.table();
    if (i > 0 && (table.size() != 1 || table.get("section") == nullptr)) return false;
    reader.SetLineOffset(pieces[i].lines_before);
    if (!(i == 0 ? reader.Head(table) : reader.Sections(*table.get("section")))) return false;
  }
  reader.SetLineOffset(0);
  return reader.Finish(out);
}

}  // namespace

std::string SectionsText(const std::vector<int>& sections) {
  return (sections.size() == 1 ? "section " : "sections ") + common::NumberRanges(sections);
}

bool ReadTrackText(std::string_view text, const std::string& name, TrackText* out, std::string* error) {
  TrackText result;
  if (!ReadBySection(text, name, &result)) {
    result = TrackText();
    if (!ReadWhole(text, name, &result, error)) return false;
  }
  *out = std::move(result);
  return true;
}

bool ReadTrackTextFile(const std::string& path, TrackText* out, std::string* error, std::string* source) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, error, kMaxTextSize)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ReadTrackText(text, path, out, error)) return false;
  if (source != nullptr) source->assign(text);
  return true;
}

}  // namespace tracktext
