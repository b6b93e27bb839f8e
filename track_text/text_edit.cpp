// Writing an edited layout into the text it was read from. toml++ gives the place of every value
// in the original; each edit is a splice of the original's bytes, made where the words changed.
// The result is then read back and compared key by key: where the reader derives other words than
// the edited ones (a heading left to the chain, walls from [defaults]), that key is written into
// its section and the text is made again. Each round only adds keys, so a few rounds settle.

#include "track_text/text_edit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "track_text/chain_start.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

namespace tracktext {

namespace {

namespace gtk = kurvex::gtk;
using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;
using kurvex::TrackLayout;
using Words = std::vector<std::int32_t>;

// Rounds of writing and reading back before giving up; each round writes out at least one more key,
// and a key written out reads as written, so two or three rounds are the rule.
constexpr int kMaxRounds = 8;
// In the first rounds a key the reader derives from the section before (flat heights, a heading,
// the pen's place, a wall index) is written out only where that section reads back right: where
// it does not, the key may follow once it does.
constexpr int kPatientRounds = 4;

// ------------------------------------------------------------------------------------------------
// The original's bytes: toml++ places (lines, and columns counted in code points) as offsets.

class Source {
 public:
  explicit Source(std::string_view text) : text_(text), newline_(text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n") {
    lines_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') lines_.push_back(i + 1);
    }
  }

  std::string_view text() const { return text_; }
  const std::string& newline() const { return newline_; }

  std::size_t Offset(const toml::source_position& at) const {
    if (at.line == 0 || at.line > lines_.size()) return text_.size();
    std::size_t i = lines_[at.line - 1];
    for (std::uint32_t column = 1; column < at.column && i < text_.size(); ++column) {
      ++i;
      while (i < text_.size() && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }
  std::size_t Begin(const toml::node& node) const { return Offset(node.source().begin); }
  std::size_t End(const toml::node& node) const { return std::max(Offset(node.source().end), Begin(node)); }
  std::string_view Text(const toml::node& node) const { return text_.substr(Begin(node), End(node) - Begin(node)); }

  std::size_t LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(lines_.begin(), lines_.end(), offset) - lines_.begin()) - 1;
  }
  // The offset where a line begins; the end of the text for the line after the last.
  std::size_t LineStart(std::size_t line) const { return line < lines_.size() ? lines_[line] : text_.size(); }
  bool Blank(std::size_t line) const { return FirstOnLine(line) == '\n' || FirstOnLine(line) == '\0'; }
  bool Comment(std::size_t line) const { return FirstOnLine(line) == '#'; }

  // Whether [begin, end) stands on lines of its own: blanks before it, and after it at most a
  // comma, blanks and a comment.
  bool AloneOnLines(std::size_t begin, std::size_t end) const {
    for (std::size_t i = LineStart(LineOf(begin)); i < begin; ++i) {
      if (text_[i] != ' ' && text_[i] != '\t') return false;
    }
    std::size_t i = SkipBlanks(end);
    if (i < text_.size() && text_[i] == ',') i = SkipBlanks(i + 1);
    return i == text_.size() || text_[i] == '#' || text_[i] == '\n' || text_.substr(i, 2) == "\r\n";
  }
  std::string Indent(std::size_t offset) const {
    const std::size_t start = LineStart(LineOf(offset));
    return std::string(text_.substr(start, offset - start));
  }
  std::size_t SkipBlanks(std::size_t i) const {
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    return i;
  }

 private:
  // The first character of a line that is not a blank; '\n' for a blank line, '\0' at the end.
  char FirstOnLine(std::size_t line) const {
    for (std::size_t i = LineStart(line); i < text_.size(); ++i) {
      if (text_[i] != ' ' && text_[i] != '\t' && text_[i] != '\r') return text_[i];
    }
    return '\0';
  }

  std::string_view text_;
  std::string newline_;
  std::vector<std::size_t> lines_;
};

// Replacements of byte ranges of the original, applied when the text is made.
class Patch {
 public:
  void Replace(std::size_t begin, std::size_t end, std::string text) { splices_.push_back({begin, end, std::move(text)}); }
  void Insert(std::size_t at, std::string text) { Replace(at, at, std::move(text)); }
  void Append(Patch&& other) {
    splices_.insert(splices_.end(), std::make_move_iterator(other.splices_.begin()), std::make_move_iterator(other.splices_.end()));
  }
  // The bytes [begin, end) of text with the splices inside them; false when two overlap. At one
  // place, insertions come before a replacement, each kind in the order it was made.
  bool Render(std::string_view text, std::size_t begin, std::size_t end, std::string* out) const {
    std::vector<const Splice*> order;
    for (const Splice& s : splices_) {
      if (s.begin >= begin && s.end <= end) order.push_back(&s);
    }
    std::stable_sort(order.begin(), order.end(), [](const Splice* a, const Splice* b) {
      return a->begin != b->begin ? a->begin < b->begin : (a->end == a->begin) > (b->end == b->begin);
    });
    out->clear();
    std::size_t at = begin;
    for (const Splice* s : order) {
      if (s->begin < at) return false;
      out->append(text.substr(at, s->begin - at));
      out->append(s->text);
      at = s->end;
    }
    out->append(text.substr(at, end - at));
    return true;
  }

 private:
  struct Splice {
    std::size_t begin;
    std::size_t end;
    std::string text;
  };
  std::vector<Splice> splices_;
};

// ------------------------------------------------------------------------------------------------
// The keys of a section, in the order a new one is written in, and the words each one gives.

enum Key { kKind, kLength, kRadius, kHeading, kArc, kCentre, kTraceIdx, kWallIdx, kWallCount, kPoints, kRadii, kRadiusY, kHeights, kWalls, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"kind",     "length",     "radius", "heading", "arc",    "centre",  "trace_idx",
                                              "wall_idx", "wall_count", "points", "radii",   "radius_y", "heights", "walls"};
constexpr const char* kWallKeys[] = {"at", "from", "to", "surface", "height", "unknown1", "unknown2", "zero1", "zero2"};
constexpr const char* kTrackKeys[] = {"traces", "spare_traces", "start"};
constexpr const char* kStartKeys[] = {"x", "y", "heading"};

using KeySet = std::uint32_t;
constexpr KeySet Bit(int key) { return KeySet(1) << key; }
constexpr KeySet kCornerOnly = Bit(kRadius) | Bit(kArc) | Bit(kCentre) | Bit(kRadii) | Bit(kRadiusY);
// The keys whose words the reader derives or reads: where they differ after a round, the key is
// written out (radius and wall_count follow from length and walls).
constexpr KeySet kCompared = ~(Bit(kRadius) | Bit(kWallCount)) & (Bit(kKeyCount) - 1);
constexpr KeySet kFollowing = Bit(kHeading) | Bit(kCentre) | Bit(kPoints) | Bit(kRadii) | Bit(kHeights) | Bit(kWallIdx);

bool Applies(int key, bool straight) { return straight ? (Bit(key) & kCornerOnly) == 0 : key != kPoints; }

int KeyOf(std::string_view name) {
  for (int k = 0; k < kKeyCount; ++k) {
    if (name == kKeyNames[k]) return k;
  }
  return kKeyCount;
}

std::vector<Words> HeightRows(const LayoutSection& s) {
  std::vector<Words> rows;
  for (const LayoutTrace& t : s.traces) rows.push_back({t.Alt, t.delta3, t.delta2, t.delta1});
  return rows;
}

std::vector<Words> PointRows(const LayoutSection& s) {
  std::vector<Words> rows;
  for (const LayoutTrace& t : s.traces) rows.push_back({t.x_or_radius, t.y});
  return rows;
}

Words TraceWords(const LayoutSection& s, std::int32_t LayoutTrace::*field) {
  Words words;
  for (const LayoutTrace& t : s.traces) words.push_back(t.*field);
  return words;
}

// The words a key gives a section, flattened, to tell whether they changed.
Words WordsOf(int key, const LayoutSection& s) {
  switch (key) {
    case kKind: return {s.kind};
    case kLength: return {s.length};
    case kRadius: return {s.length, s.Curvature};
    case kHeading: return {s.Orientation};
    case kArc: return {s.Curvature};
    case kCentre: return {s.centre_x, s.centre_y};
    case kTraceIdx: return {s.TraceIdx};
    case kWallIdx: return {s.WallIdx};
    case kWallCount: return {static_cast<std::int32_t>(s.walls.size())};
    case kRadii: return TraceWords(s, &LayoutTrace::x_or_radius);
    case kRadiusY: return TraceWords(s, &LayoutTrace::y);
    case kPoints:
    case kHeights: {
      Words words;
      for (const Words& row : key == kPoints ? PointRows(s) : HeightRows(s)) words.insert(words.end(), row.begin(), row.end());
      return words;
    }
    default: {
      Words words;
      for (const LayoutWall& w : s.walls) words.insert(words.end(), {w.From, w.To, w.Surface, w.Unknown1, w.Height, w.Unknown2, w.Zero1, w.Zero2});
      return words;
    }
  }
}

bool SameWords(int key, const LayoutSection& a, const LayoutSection& b) { return WordsOf(key, a) == WordsOf(key, b); }

std::string KindText(std::int32_t kind) {
  if (kind == gtk::kStraight) return "\"straight\"";
  if (kind == gtk::kCorner) return "\"corner\"";
  return std::to_string(kind);
}

// The shortest text that reads back to the value.
std::string ValueText(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

// A flag word reads best in hexadecimal, as the writer gives it; TOML has no negative hexadecimal.
std::string HexText(std::int32_t word) {
  if (word <= 0) return std::to_string(word);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(word));
  return buffer;
}

// ------------------------------------------------------------------------------------------------
// Spelling values: each edit keeps the form it finds (hexadecimal, a surface name, `at`, the
// lines of a list) and answers false when the node has another form than the words it gave.

class Spelling {
 public:
  explicit Spelling(const Source& source) : src_(source) {}

  bool Number(const toml::node& node, std::int32_t old, std::int32_t now, Unit unit, Patch& p) const {
    if (!node.is_number()) return false;
    if (old == now) return true;
    // A number written without decimals stays so while its new value needs none.
    std::string text = WordText(now, unit);
    if (node.is_integer() && text.ends_with(".0")) text.resize(text.size() - 2);
    p.Replace(src_.Begin(node), src_.End(node), text);
    return true;
  }

  bool Integer(const toml::node& node, std::int32_t old, std::int32_t now, Patch& p) const {
    if (!node.is_integer()) return false;
    if (old == now) return true;
    const std::string_view was = src_.Text(node);
    const bool hex = was.size() > 2 && was[0] == '0' && (was[1] == 'x' || was[1] == 'X');
    p.Replace(src_.Begin(node), src_.End(node), hex ? HexText(now) : std::to_string(now));
    return true;
  }

  bool Kind(const toml::node& node, std::int32_t old, std::int32_t now, Patch& p) const {
    if (node.is_integer()) return Integer(node, old, now, p);
    if (old != now) p.Replace(src_.Begin(node), src_.End(node), KindText(now));
    return node.is_string();
  }

  // A list of entries: those at both ends that are unchanged stay as they are, those between are
  // edited in place one by one, and the extra ones are removed or added in the style of their
  // neighbour (a copy of its text, edited: `edit` is told it edits a copy). `fresh` spells an
  // entry for a list that has none.
  template <typename T, typename EditEntry, typename FreshEntry>
  bool List(const toml::node& node, const std::vector<T>& old, const std::vector<T>& now, EditEntry edit, FreshEntry fresh,
            Patch& out) const {
    const toml::array* list = node.as_array();
    if (list == nullptr || list->size() != old.size()) return false;
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    const std::size_t old_between = old.size() - head - tail, new_between = now.size() - head - tail;
    const std::size_t paired = std::min(old_between, new_between);
    Patch p;
    for (std::size_t k = head; k < head + paired; ++k) {
      if (!edit((*list)[k], old[k], now[k], p, false)) return false;
    }
    if (old_between > paired) Remove(*list, head + paired, head + old_between, p);
    std::vector<std::string> added;
    for (std::size_t k = head + paired; k < head + new_between; ++k) {
      if (list->empty()) {
        added.push_back(fresh(now[k]));
        continue;
      }
      const std::size_t like = head + paired > 0 ? head + paired - 1 : 0;
      Patch copy;
      if (!edit((*list)[like], old[like], now[k], copy, true)) return false;
      const toml::node& model = (*list)[like];
      if (!copy.Render(src_.text(), src_.Begin(model), src_.End(model), &added.emplace_back())) return false;
    }
    if (!added.empty()) Add(node, head + paired, added, p);
    out.Append(std::move(p));
    return true;
  }

  bool Numbers(const toml::node& node, const Words& old, const Words& now, Unit unit, Patch& p) const {
    return List(
        node, old, now, [&](const toml::node& n, std::int32_t o, std::int32_t w, Patch& q, bool) { return Number(n, o, w, unit, q); },
        [&](std::int32_t w) { return WordText(w, unit); }, p);
  }

  bool Rows(const toml::node& node, const std::vector<Words>& old, const std::vector<Words>& now, Patch& p) const {
    const auto row_text = [](const Words& row) {
      std::string text = "[";
      for (std::size_t i = 0; i < row.size(); ++i) text += (i ? ", " : "") + WordText(row[i], Unit::kMetres);
      return text + "]";
    };
    return List(
        node, old, now,
        [&](const toml::node& n, const Words& o, const Words& w, Patch& q, bool) { return Numbers(n, o, w, Unit::kMetres, q); },
        row_text, p);
  }

  // A wall's fields; in a copy, a field that becomes 0 is left out, as a new wall would be written.
  bool Wall(const toml::node& node, const LayoutWall& old, const LayoutWall& now, bool copy, Patch& out) const;

  // Adds `key = value` to a table: in an inline table after its last value; otherwise on a line of
  // its own before the first key that comes later in `order` (and the comments directly above
  // that key), or after the table's last line.
  void AddKey(const toml::table& t, std::string_view key, std::span<const char* const> order, const std::string& value,
              Patch& p) const {
    const auto rank = [&](std::string_view name) {
      return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
    };
    std::size_t last_end = 0, later = std::string_view::npos;
    for (auto&& [k, v] : t) {
      last_end = std::max(last_end, src_.End(v));
      if (rank(k.str()) < order.size() && rank(k.str()) > rank(key)) later = std::min(later, src_.Offset(k.source().begin));
    }
    const std::string assignment = std::string(key) + " = " + value;
    if (t.is_inline()) {
      p.Insert(last_end, ", " + assignment);
      return;
    }
    const std::size_t header = src_.LineOf(src_.Begin(t));
    if (later != std::string_view::npos) {
      std::size_t line = src_.LineOf(later);
      while (line > header + 1 && src_.Comment(line - 1)) --line;
      p.Insert(src_.LineStart(line), assignment + src_.newline());
      return;
    }
    const std::size_t at = src_.LineStart((last_end > 0 ? src_.LineOf(last_end - 1) : header) + 1);
    const bool ends_line = at > 0 && src_.text()[at - 1] == '\n';
    p.Insert(at, ends_line ? assignment + src_.newline() : src_.newline() + assignment);
  }

 private:
  std::size_t KeyBegin(const toml::table& t, std::string_view name) const {
    for (auto&& [k, v] : t) {
      if (k.str() == name) return src_.Offset(k.source().begin);
    }
    return src_.text().size();
  }

  // Removes a key and its value from a table: in an inline table with the separator before it, in
  // another its line.
  void RemoveKey(const toml::table& t, std::string_view key, Patch& p) const {
    const toml::node* value = t.get(key);
    const std::size_t begin = KeyBegin(t, key);
    if (!t.is_inline()) {
      p.Replace(src_.LineStart(src_.LineOf(begin)), src_.LineStart(src_.LineOf(src_.End(*value) - 1) + 1), "");
      return;
    }
    std::size_t before = begin;
    for (auto&& [k, v] : t) {
      if (src_.End(v) <= begin && (before == begin || src_.End(v) > before)) before = src_.End(v);
    }
    p.Replace(before, src_.End(*value), "");
  }

  // Removes the entries [from, to) of a non-empty list: whole lines where they stand alone on
  // theirs, otherwise with the separator that goes with them.
  void Remove(const toml::array& list, std::size_t from, std::size_t to, Patch& p) const {
    bool alone = true;
    for (std::size_t k = from; k < to; ++k) alone = alone && src_.AloneOnLines(src_.Begin(list[k]), src_.End(list[k]));
    if (alone) {
      for (std::size_t k = from; k < to; ++k) {
        p.Replace(src_.LineStart(src_.LineOf(src_.Begin(list[k]))), src_.LineStart(src_.LineOf(src_.End(list[k]) - 1) + 1), "");
      }
    } else if (to < list.size()) {
      p.Replace(src_.Begin(list[from]), src_.Begin(list[to]), "");
    } else if (from > 0) {
      p.Replace(src_.End(list[from - 1]), src_.End(list[to - 1]), "");
    } else {
      std::size_t end = src_.SkipBlanks(src_.End(list[to - 1]));
      end = end < src_.text().size() && src_.text()[end] == ',' ? end + 1 : src_.End(list[to - 1]);
      p.Replace(src_.Begin(list[from]), end, "");
    }
  }

  // Adds entries so that `before` entries of the list come before them.
  void Add(const toml::node& node, std::size_t before, const std::vector<std::string>& entries, Patch& p) const {
    const toml::array& list = *node.as_array();
    if (list.empty()) {
      std::string text = "[";
      for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
      p.Replace(src_.Begin(node), src_.End(node), text + "]");
      return;
    }
    const toml::node& next_to = list[before > 0 ? before - 1 : 0];
    const std::size_t begin = src_.Begin(next_to), end = src_.End(next_to);
    if (src_.AloneOnLines(begin, end)) {
      const std::string indent = src_.Indent(begin);
      std::string lines;
      for (const std::string& e : entries) lines += indent + e + "," + src_.newline();
      if (before == 0) {
        p.Insert(src_.LineStart(src_.LineOf(begin)), lines);
        return;
      }
      const std::size_t after = src_.SkipBlanks(end);
      if (after >= src_.text().size() || src_.text()[after] != ',') p.Insert(end, ",");
      p.Insert(src_.LineStart(src_.LineOf(end - 1) + 1), lines);
      return;
    }
    std::string text;
    for (const std::string& e : entries) text += before == 0 ? e + ", " : ", " + e;
    p.Insert(before == 0 ? begin : end, text);
  }

  const Source& src_;
};

bool Spelling::Wall(const toml::node& node, const LayoutWall& old, const LayoutWall& now, bool copy, Patch& out) const {
  const toml::table* t = node.as_table();
  if (t == nullptr) return false;
  Patch p;
  const toml::node* at = t->get("at");
  const toml::node* from = t->get("from");
  const toml::node* to = t->get("to");
  if (at != nullptr) {
    if (now.From == now.To) {
      if (!Number(*at, old.From, now.From, Unit::kMetres, p)) return false;
    } else {
      const std::string between = t->is_inline() ? ", " : src_.newline();
      p.Replace(KeyBegin(*t, "at"), src_.End(*at),
                "from = " + WordText(now.From, Unit::kMetres) + between + "to = " + WordText(now.To, Unit::kMetres));
    }
  } else if (from == nullptr || to == nullptr || !Number(*from, old.From, now.From, Unit::kMetres, p) ||
             !Number(*to, old.To, now.To, Unit::kMetres, p)) {
    return false;
  }
  const toml::node* surface = t->get("surface");
  if (surface == nullptr) return false;
  if (const auto* name = surface->as_string(); name != nullptr && old.Surface != now.Surface) {
    // A name keeps its quotes; a surface without a name becomes a number.
    const char* known = SurfaceName(now.Surface);
    const std::string quote(src_.Text(*surface).substr(0, 1));
    p.Replace(src_.Begin(*surface), src_.End(*surface), known != nullptr ? quote + known + quote : std::to_string(now.Surface));
  } else if (name == nullptr && !Integer(*surface, old.Surface, now.Surface, p)) {
    return false;
  }
  struct Field {
    const char* key;
    std::int32_t old;
    std::int32_t now;
  };
  for (const Field& f : {Field{"height", old.Height, now.Height}, Field{"unknown1", old.Unknown1, now.Unknown1},
                         Field{"unknown2", old.Unknown2, now.Unknown2}, Field{"zero1", old.Zero1, now.Zero1},
                         Field{"zero2", old.Zero2, now.Zero2}}) {
    const bool metres = f.key == std::string_view("height");
    if (const toml::node* v = t->get(f.key); v != nullptr && copy && f.now == 0) {
      RemoveKey(*t, f.key, p);
    } else if (v != nullptr) {
      if (!(metres ? Number(*v, f.old, f.now, Unit::kMetres, p) : Integer(*v, f.old, f.now, p))) return false;
    } else if (f.now != 0) {
      const std::string text = metres ? WordText(f.now, Unit::kMetres) : f.key == std::string_view("zero2") ? HexText(f.now) : std::to_string(f.now);
      AddKey(*t, f.key, kWallKeys, text, p);
    }
  }
  out.Append(std::move(p));
  return true;
}

// The text of a key's value as WriteTrackText spells it for one section: what a new value looks
// like where the file offers nothing to copy. `entry` >= 0 picks one entry of a list.
std::string Written(const TrackLayout& track, const LayoutSection& section, int key, int entry, const std::string& newline) {
  TrackLayout one;
  one.trace_count = track.trace_count;
  one.Traces = track.Traces;
  one.sections = {section};
  const std::string text = WriteTrackText(one);
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) return {};
  const toml::table* written = parsed.table().at_path("section[0]").as_table();
  const toml::node* node = written != nullptr ? written->get(kKeyNames[key]) : nullptr;
  if (node != nullptr && entry >= 0) node = node->as_array() != nullptr ? node->as_array()->get(std::size_t(entry)) : nullptr;
  if (node == nullptr) return {};
  const Source source(text);
  std::string value(source.Text(*node));
  if (newline != "\n") {
    for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + newline.size())) value.replace(at, 1, newline);
  }
  return value;
}

// ------------------------------------------------------------------------------------------------
// The edit of a whole text.

struct OldSection {
  const toml::table* table = nullptr;
  std::size_t begin = 0;  // its first byte: the comment block directly above its header, if any
  std::size_t end = 0;    // where the next table's lines begin, or the end of the text
  KeySet keys = 0;        // the keys it gives
};

class Editor {
 public:
  Editor(std::string_view original, const std::string& name, const TrackText& read, const toml::table& root, const TrackLayout& edited)
      : src_(original), spell_(src_), name_(name), read_(read), old_(read.layout), root_(root), edited_(edited) {}

  bool Prepare(std::string* error);
  bool Write(std::string* out, std::string* error);

 private:
  bool Fail(const std::string& what, std::string* error) const {
    *error = name_ + ": " + what;
    return false;
  }
  void FindSections();
  void FindTemplates();
  void Pair();
  bool Make(std::string* text);
  void EditTrack(Patch& p) const;
  void EditSection(std::size_t i, std::size_t j, Patch& p) const;
  std::string NewSection(std::size_t j) const;
  void Place(std::size_t j, Patch& p) const;
  bool EditValue(int key, const toml::node& node, const LayoutSection& old, const LayoutSection& now, Patch& p) const;
  std::string Fresh(int key, const LayoutSection& now, std::size_t near) const;
  std::size_t Nearest(const std::vector<std::size_t>& among, std::size_t near) const;
  std::string TrailingBlanks(std::size_t begin, std::size_t end) const;

  Source src_;
  Spelling spell_;
  std::string name_;
  const TrackText& read_;
  const TrackLayout& old_;
  const toml::table& root_;
  const TrackLayout& edited_;

  std::vector<OldSection> sections_;
  bool inline_sections_ = false;
  std::string separator_;  // the blank lines between two sections
  // Per list key, the sections whose list can be copied, and per section the list its walls came from.
  std::vector<std::size_t> templates_[kKeyCount];
  std::vector<const toml::array*> wall_source_;
  std::vector<std::size_t> by_kind_[2];  // sections of each kind (straight, corner)
  std::vector<int> old_of_new_;          // -1 for a new section
  std::vector<bool> kept_;               // per old section
  std::vector<std::size_t> style_;       // per new section: the old one whose keys it gives
  std::vector<KeySet> written_out_;      // per new section: keys to write though the reader derives them
};

void Editor::FindSections() {
  // Every table written with a header ends the lines of the one before it.
  std::vector<std::size_t> headers;
  std::map<std::pair<std::uint32_t, std::uint32_t>, const toml::array*> lists_of_tables;
  const auto walk = [&](const auto& self, const toml::node& node) -> void {
    if (const toml::table* t = node.as_table()) {
      if (!t->is_inline() && src_.Begin(*t) < src_.text().size() && src_.text()[src_.Begin(*t)] == '[') headers.push_back(src_.Begin(*t));
      for (auto&& [k, v] : *t) self(self, v);
    } else if (const toml::array* a = node.as_array()) {
      if (!a->empty() && (*a)[0].is_table()) lists_of_tables[{(*a)[0].source().begin.line, (*a)[0].source().begin.column}] = a;
      for (const toml::node& v : *a) self(self, v);
    }
  };
  walk(walk, root_);
  std::sort(headers.begin(), headers.end());
  const auto lead = [&](std::size_t header) {
    const auto it = std::lower_bound(headers.begin(), headers.end(), header);
    const std::size_t floor = it == headers.begin() ? 0 : src_.LineOf(*std::prev(it)) + 1;
    std::size_t line = src_.LineOf(header);
    while (line > floor && src_.Comment(line - 1)) --line;
    return src_.LineStart(line);
  };
  const toml::array* list = root_.get("section") != nullptr ? root_.get("section")->as_array() : nullptr;
  for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
    OldSection s;
    s.table = (*list)[i].as_table();
    inline_sections_ = inline_sections_ || s.table->is_inline();
    const std::size_t header = src_.Begin(*s.table);
    s.begin = lead(header);
    const auto next = std::upper_bound(headers.begin(), headers.end(), header);
    s.end = next == headers.end() ? src_.text().size() : lead(*next);
    for (auto&& [k, v] : *s.table) s.keys |= KeyOf(k.str()) < kKeyCount ? Bit(KeyOf(k.str())) : 0;
    sections_.push_back(s);
  }
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const std::vector<TextPosition>& walls = i < read_.walls.size() ? read_.walls[i] : std::vector<TextPosition>{};
    const auto it = walls.empty() ? lists_of_tables.end()
                                  : lists_of_tables.find({std::uint32_t(walls[0].line), std::uint32_t(walls[0].column)});
    wall_source_.push_back(it == lists_of_tables.end() ? nullptr : it->second);
  }
  // The blank lines that part two sections, or the head from the first.
  for (std::size_t i = 0; i + 1 < sections_.size() && separator_.empty(); ++i) separator_ = TrailingBlanks(sections_[i].begin, sections_[i].end);
  if (separator_.empty() && !sections_.empty()) separator_ = TrailingBlanks(0, sections_[0].begin);
}

std::string Editor::TrailingBlanks(std::size_t begin, std::size_t end) const {
  if (end <= begin) return {};
  std::size_t line = src_.LineOf(end - 1);
  std::size_t from = end;
  while (src_.LineStart(line) >= begin && src_.Blank(line) && src_.LineStart(line) < end) {
    from = src_.LineStart(line);
    if (line == 0) break;
    --line;
  }
  return std::string(src_.text().substr(from, end - from));
}

void Editor::FindTemplates() {
  Patch none;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const LayoutSection& s = old_.sections[i];
    by_kind_[s.IsStraight() ? 0 : 1].push_back(i);
    for (int key : {kCentre, kPoints, kRadii, kRadiusY, kHeights}) {
      const toml::node* node = sections_[i].table->get(kKeyNames[key]);
      if (node != nullptr && node->is_array() && Applies(key, s.IsStraight()) && EditValue(key, *node, s, s, none)) {
        templates_[key].push_back(i);
      }
    }
  }
}

// Sections are matched by what the edit keeps of them (kind, length, arc, heights, walls); the
// headings, centres and points that chaining draws again do not count. The unchanged ones at both
// ends are kept; those between are paired one to one while their kinds agree, and the rest are
// new or gone.
void Editor::Pair() {
  const auto& was = old_.sections;
  const auto& now = edited_.sections;
  const auto same = [](const LayoutSection& a, const LayoutSection& b) {
    return a.kind == b.kind && a.length == b.length && a.Curvature == b.Curvature && a.walls == b.walls && HeightRows(a) == HeightRows(b);
  };
  std::size_t head = 0;
  while (head < was.size() && head < now.size() && same(was[head], now[head])) ++head;
  std::size_t tail = 0;
  while (tail < was.size() - head && tail < now.size() - head && same(was[was.size() - 1 - tail], now[now.size() - 1 - tail])) ++tail;
  old_of_new_.assign(now.size(), -1);
  kept_.assign(was.size(), false);
  const auto pair = [&](std::size_t i, std::size_t j) {
    old_of_new_[j] = static_cast<int>(i);
    kept_[i] = true;
  };
  for (std::size_t k = 0; k < head; ++k) pair(k, k);
  for (std::size_t k = 1; k <= tail; ++k) pair(was.size() - k, now.size() - k);
  for (std::size_t k = head; k < std::min(was.size(), now.size()) - tail; ++k) {
    if (was[k].kind == now[k].kind) pair(k, k);
  }
  // A new section looks like the nearest old one of its kind.
  style_.assign(now.size(), 0);
  std::size_t near = 0;
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (old_of_new_[j] >= 0) {
      near = std::size_t(old_of_new_[j]);
      continue;
    }
    const std::vector<std::size_t>& kind = by_kind_[now[j].IsStraight() ? 0 : 1];
    style_[j] = Nearest(kind.empty() ? by_kind_[now[j].IsStraight() ? 1 : 0] : kind, near);
  }
}

// Of the sorted indices `among` (not empty), the one nearest `near`, the earlier one on a tie.
std::size_t Editor::Nearest(const std::vector<std::size_t>& among, std::size_t near) const {
  const auto after = std::lower_bound(among.begin(), among.end(), near);
  if (after == among.end()) return among.back();
  if (after == among.begin() || *after == near) return *after;
  return near - *std::prev(after) <= *after - near ? *std::prev(after) : *after;
}

bool Editor::EditValue(int key, const toml::node& node, const LayoutSection& old, const LayoutSection& now, Patch& p) const {
  switch (key) {
    case kKind: return spell_.Kind(node, old.kind, now.kind, p);
    case kLength: return spell_.Number(node, old.length, now.length, Unit::kMetres, p);
    case kHeading: return spell_.Number(node, old.Orientation, now.Orientation, Unit::kHeading, p);
    case kArc: return spell_.Number(node, old.Curvature, now.Curvature, Unit::kArc, p);
    case kTraceIdx: return spell_.Integer(node, old.TraceIdx, now.TraceIdx, p);
    case kWallIdx: return spell_.Integer(node, old.WallIdx, now.WallIdx, p);
    case kWallCount:
      return spell_.Integer(node, std::int32_t(old.walls.size()), std::int32_t(now.walls.size()), p);
    case kCentre: return spell_.Numbers(node, WordsOf(kCentre, old), WordsOf(kCentre, now), Unit::kMetres, p);
    case kRadii:
    case kRadiusY: return spell_.Numbers(node, WordsOf(key, old), WordsOf(key, now), Unit::kMetres, p);
    case kPoints: return spell_.Rows(node, PointRows(old), PointRows(now), p);
    case kHeights: {
      // One row for every trace, when all traces have the same heights before and after.
      const std::vector<Words> was = HeightRows(old), will = HeightRows(now);
      const auto one_row = [](const std::vector<Words>& rows) {
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const Words& r) { return r == rows[0]; });
      };
      const toml::array* list = node.as_array();
      if (list != nullptr && !list->empty() && (*list)[0].is_number() && one_row(was) && one_row(will)) {
        return spell_.Numbers(node, was[0], will[0], Unit::kMetres, p);
      }
      return spell_.Rows(node, was, will, p);
    }
    case kWalls:
      return spell_.List(
          node, old.walls, now.walls,
          [&](const toml::node& n, const LayoutWall& o, const LayoutWall& w, Patch& q, bool copy) {
            return spell_.Wall(n, o, w, copy, q);
          },
          [&](const LayoutWall& w) {
            LayoutSection holder = now;
            holder.walls = {w};
            return Written(edited_, holder, kWalls, 0, src_.newline());
          },
          p);
    default: return false;
  }
}

// A section with the form of `model` whose trace and centre words all differ from those of `now`:
// editing a copy of the model's lists from it towards `now` spells every number afresh.
LayoutSection Unlike(LayoutSection model, const LayoutSection& now) {
  for (std::size_t t = 0; t < model.traces.size(); ++t) {
    const LayoutTrace w = t < now.traces.size() ? now.traces[t] : LayoutTrace{};
    model.traces[t] = {w.delta1 ^ 1, w.delta2 ^ 1, w.delta3 ^ 1, w.Alt ^ 1, w.x_or_radius ^ 1, w.y ^ 1};
  }
  model.centre_x = now.centre_x ^ 1;
  model.centre_y = now.centre_y ^ 1;
  return model;
}

// A key's value for a section that does not give it: a number, or a list copied and edited. The
// walls are copied from the list the section took them from, keeping the spelling of what stays;
// another list from the nearest section that has one, for its lines alone.
std::string Editor::Fresh(int key, const LayoutSection& now, std::size_t near) const {
  switch (key) {
    case kKind: return KindText(now.kind);
    case kLength: return WordText(now.length, Unit::kMetres);
    case kRadius: return RadiusText(now.length, TextValue(now.Curvature, Unit::kArc));
    case kHeading: return WordText(now.Orientation, Unit::kHeading);
    case kArc: return WordText(now.Curvature, Unit::kArc);
    case kTraceIdx: return std::to_string(now.TraceIdx);
    case kWallIdx: return std::to_string(now.WallIdx);
    case kWallCount: return std::to_string(now.walls.size());
    default: break;
  }
  const toml::node* model = nullptr;
  LayoutSection was;
  if (key == kWalls && near < wall_source_.size()) {
    model = wall_source_[near];
    was = old_.sections[near];
  } else if (key != kWalls && !templates_[key].empty()) {
    const std::size_t from = Nearest(templates_[key], near);
    model = sections_[from].table->get(kKeyNames[key]);
    was = Unlike(old_.sections[from], now);
  }
  Patch copy;
  std::string text;
  if (model != nullptr && EditValue(key, *model, was, now, copy) && copy.Render(src_.text(), src_.Begin(*model), src_.End(*model), &text)) {
    return text;
  }
  return Written(edited_, now, key, -1, src_.newline());
}

// The traces, and the start when the first section now begins elsewhere (its old first section
// deleted, say): [track] start says where the chain begins.
void Editor::EditTrack(Patch& p) const {
  const toml::table* track = root_.get("track") != nullptr ? root_.get("track")->as_table() : nullptr;
  if (track == nullptr) return;
  const auto traces = [](const TrackLayout& l, bool spare) {
    const std::size_t count = std::size_t(std::clamp(l.trace_count, 0, gtk::kMaxTraces));
    return spare ? Words(l.Traces.begin() + std::ptrdiff_t(count), l.Traces.end()) : Words(l.Traces.begin(), l.Traces.begin() + std::ptrdiff_t(count));
  };
  for (const bool spare : {false, true}) {
    if (const toml::node* node = track->get(spare ? "spare_traces" : "traces")) {
      spell_.Numbers(*node, traces(old_, spare), traces(edited_, spare), Unit::kMetres, p);
    }
  }
  // The start matters where the pen draws what a section leaves out.
  bool drawn = false;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const KeySet chain = old_.sections[i].IsStraight() ? Bit(kHeading) | Bit(kPoints) : Bit(kHeading) | Bit(kCentre) | Bit(kRadii);
    drawn = drawn || (sections_[i].keys & chain) != chain;
  }
  if (!drawn || StartsAt(edited_, StartOfChain(old_))) return;
  const ChainStart now = StartOfChain(edited_);
  const double values[3] = {now.x, now.y, now.heading};
  const toml::node* start = track->get("start");
  if (start == nullptr || !start->is_table()) {
    const std::string text = "{ x = " + ValueText(now.x) + ", y = " + ValueText(now.y) + ", heading = " + ValueText(now.heading) + " }";
    if (start == nullptr) spell_.AddKey(*track, "start", kTrackKeys, text, p);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const toml::node* value = start->as_table()->get(kStartKeys[i]);
    if (value == nullptr) {
      spell_.AddKey(*start->as_table(), kStartKeys[i], kStartKeys, ValueText(values[i]), p);
    } else if (value->value<double>() != values[i]) {
      p.Replace(src_.Begin(*value), src_.End(*value), ValueText(values[i]));
    }
  }
}

// A kept section: each key it gives is edited where its words changed (or written out where the
// reader derived other words), and the keys it must now give are added.
void Editor::EditSection(std::size_t i, std::size_t j, Patch& p) const {
  const OldSection& at = sections_[i];
  const LayoutSection& old = old_.sections[i];
  const LayoutSection& now = edited_.sections[j];
  for (int key = 0; key < kKeyCount; ++key) {
    if (!Applies(key, now.IsStraight())) continue;
    const bool write_out = (written_out_[j] & Bit(key)) != 0;
    const toml::node* node = at.table->get(kKeyNames[key]);
    if (node == nullptr) {
      if (write_out) spell_.AddKey(*at.table, kKeyNames[key], kKeyNames, Fresh(key, now, i), p);
      continue;
    }
    if (SameWords(key, old, now) && !write_out) continue;
    if (key == kRadius) {
      // The radius goes with the arc the text will give.
      const toml::node* arc = at.table->get("arc");
      const double degrees = arc == nullptr || old.Curvature != now.Curvature ? TextValue(now.Curvature, Unit::kArc)
                                                                              : arc->value<double>().value_or(0);
      const std::string radius = RadiusText(now.length, degrees);
      if (!radius.empty()) p.Replace(src_.Begin(*node), src_.End(*node), radius);
      continue;
    }
    Patch edit;
    if (EditValue(key, *node, old, now, edit)) {
      p.Append(std::move(edit));
    } else {
      p.Replace(src_.Begin(*node), src_.End(*node), Fresh(key, now, i));
    }
  }
}

// A new section gives the keys its model gives (a straight its length, a corner its radius or
// its length, and its arc), and those it must give to read as it should.
std::string Editor::NewSection(std::size_t j) const {
  const LayoutSection& now = edited_.sections[j];
  const std::size_t model = style_[j];
  const bool straight = now.IsStraight();
  KeySet keys = (sections_[model].keys | written_out_[j] | Bit(kKind)) & ~(straight ? kCornerOnly : Bit(kPoints));
  keys |= straight ? Bit(kLength) : Bit(kArc);
  if (!straight && (keys & (Bit(kLength) | Bit(kRadius))) == 0) keys |= Bit(kRadius);
  if ((keys & Bit(kRadius)) != 0 && Fresh(kRadius, now, model).empty()) keys = (keys & ~Bit(kRadius)) | Bit(kLength);
  const std::string& nl = src_.newline();
  std::string text = "[[section]]" + nl;
  for (int key = 0; key < kKeyCount; ++key) {
    if ((keys & Bit(key)) != 0) text += std::string(kKeyNames[key]) + " = " + Fresh(key, now, model) + nl;
  }
  return text;
}

// Puts new section j after the kept section before it (followed by the blank lines that follow
// that one), or before the first kept section, or where the first old section was.
void Editor::Place(std::size_t j, Patch& p) const {
  std::size_t before = j;
  while (before > 0 && old_of_new_[before - 1] < 0) --before;
  const std::string text = NewSection(j);
  if (before > 0) {
    const OldSection& s = sections_[std::size_t(old_of_new_[before - 1])];
    const std::string blanks = TrailingBlanks(s.begin, s.end);
    if (!blanks.empty()) {
      p.Insert(s.end, text + blanks);
    } else if (s.end == src_.text().size()) {
      const bool ends_line = !src_.text().empty() && src_.text().back() == '\n';
      p.Insert(s.end, (ends_line ? "" : src_.newline()) + separator_ + text);
    } else {
      p.Insert(s.end, text);
    }
    return;
  }
  std::size_t after = j;
  while (after < old_of_new_.size() && old_of_new_[after] < 0) ++after;
  const std::size_t at = after < old_of_new_.size() ? sections_[std::size_t(old_of_new_[after])].begin : sections_[0].begin;
  p.Insert(at, text + separator_);
}

bool Editor::Make(std::string* text) {
  Patch p;
  EditTrack(p);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (!kept_[i]) p.Replace(sections_[i].begin, sections_[i].end, "");
  }
  for (std::size_t j = 0; j < edited_.sections.size(); ++j) {
    if (old_of_new_[j] >= 0) {
      EditSection(std::size_t(old_of_new_[j]), j, p);
    } else {
      Place(j, p);
    }
  }
  if (!p.Render(src_.text(), 0, src_.text().size(), text)) return false;
  // The end of the text keeps its blank lines, whatever section ends it now.
  const auto end_blanks = [](std::string_view s) { return s.size() - (s.find_last_not_of(" \t\r\n") + 1); };
  const std::size_t had = end_blanks(src_.text());
  text->resize(text->size() - end_blanks(*text));
  text->append(src_.text().substr(src_.text().size() - had));
  return true;
}

bool Editor::Prepare(std::string* error) {
  if (edited_.sections.empty()) return Fail("a track needs at least one section", error);
  FindSections();
  if (sections_.size() != old_.sections.size()) return Fail("its sections could not be found in the text", error);
  FindTemplates();
  Pair();
  written_out_.assign(edited_.sections.size(), 0);
  const bool moved = std::find(kept_.begin(), kept_.end(), false) != kept_.end() ||
                     std::find(old_of_new_.begin(), old_of_new_.end(), -1) != old_of_new_.end();
  if (inline_sections_ && moved) {
    return Fail("its sections are written inline; sections can be added or removed only where they are [[section]] tables", error);
  }
  return true;
}

bool Editor::Write(std::string* out, std::string* error) {
  for (int round = 0; round < kMaxRounds; ++round) {
    std::string text;
    if (!Make(&text)) return Fail("two edits of the text overlap", error);
    TrackText back;
    std::string problem;
    if (!ReadTrackText(text, name_, &back, &problem)) return Fail("the edited text would not read: " + problem, error);
    if (back.layout == edited_) {
      *out = std::move(text);
      return true;
    }
    const auto& got = back.layout.sections;
    if (got.size() != edited_.sections.size() || back.layout.trace_count != edited_.trace_count || back.layout.Traces != edited_.Traces) {
      return Fail("the edited traces or sections could not be written", error);
    }
    for (std::size_t j = 0; j < got.size(); ++j) {
      const bool patient = round < kPatientRounds && j > 0 && !(got[j - 1] == edited_.sections[j - 1]);
      for (int key = 0; key < kKeyCount; ++key) {
        if ((Bit(key) & kCompared) == 0 || !Applies(key, got[j].IsStraight()) || SameWords(key, got[j], edited_.sections[j])) continue;
        if (patient && (Bit(key) & kFollowing) != 0) continue;
        if ((written_out_[j] & Bit(key)) != 0) {
          return Fail("section " + std::to_string(j) + "'s " + kKeyNames[key] + " could not be written so that it reads back", error);
        }
        written_out_[j] |= Bit(key);
      }
    }
  }
  return Fail("the edited text did not settle", error);
}

}  // namespace

bool EditTrackText(std::string_view original, const std::string& name, const kurvex::TrackLayout& edited, std::string* out,
                   std::string* error) {
  TrackText read;
  if (!ReadTrackText(original, name, &read, error)) return false;
  if (read.layout == edited) {
    *out = std::string(original);
    return true;
  }
  toml::parse_result parsed = toml::parse(original);
  if (!parsed) {
    *error = name + ": the text reads, but not as one document";
    return false;
  }
  Editor editor(original, name, read, parsed.table(), edited);
  return editor.Prepare(error) && editor.Write(out, error);
}

}  // namespace tracktext
