// Writing the text form, and what the text model gives the commands: the .GTK's bytes, the
// description as the compiler loads it, and the loop's closing gap.

#include <algorithm>
#include <cstdio>

#include "track/gtk_file.h"
#include "track/pseudo_random.h"
#include "track_text/text_numbers.h"
#include "track_text/text_pieces.h"
#include "track_text/track_text.h"

namespace tracktext {

namespace gtk = kurvex::gtk;
using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;

namespace {

// Each line starts with "#", so a TOML reader skips the legend. WriteTrackText puts it in front of
// the full form alone, ahead of the [track] lines.
constexpr const char* kHead =
    "# Track description, written by trackscope. Lengths and positions in metres, angles in degrees\n"
    "# (counter-clockwise; a positive arc turns left); lateral positions are positive to the left.\n"
    "# Per section: points (straight) are x, y of each trace at the section start, radii (corner) the\n"
    "# signed radius of each trace's arc; heights per trace are [height at the start, linear,\n"
    "# quadratic, cubic coefficient]; walls run from right to left, each the line from `from` (section\n"
    "# start) to `to` (section end), or `at` both, and the band to its left.\n";

// "[a, b, ...]" of words in metres.
std::string MetresList(std::initializer_list<std::int32_t> words) {
  // Appended piece by piece: GCC 12 at -O2 warns wrongly (-Wrestrict) about "[" + std::string.
  std::string out = "[";
  for (std::int32_t w : words) {
    // A size above 1 means that something already follows the opening bracket, so the first word
    // gets no separator and the list needs no index.
    if (out.size() > 1) out += ", ";
    out += Metres(w);
  }
  return out + "]";
}

// A flag word reads best in hexadecimal; TOML has no negative hexadecimal numbers.
std::string FlagText(std::int32_t word) {
  // Zero and negative words stay decimal: -1 gives "-1", while 26 gives "0x1A".
  if (word <= 0) return std::to_string(word);
  // The longest text is "0x7FFFFFFF", ten characters and the terminator, so 16 bytes are enough.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(word));
  return buffer;
}

// The full form names surfaces in comments only, as it always has, so that its texts compare
// equal whichever version wrote them.
const char* SurfaceComment(std::int32_t surface) {
  // The particular numbers must be tested before the range: 4001 to 4003 also lie above 2048 and
  // would otherwise all be called "wall surface". A null result means that the wall gets no
  // comment.
  if (surface == 3 || surface == 10 || surface == 4003) return SurfaceName(surface);
  if (surface == 4001 || surface == 4002) return "transition";
  return surface >= 2048 ? "wall surface" : nullptr;
}

// `start` is the sum of the lengths before this section. It goes into the head's comment and into
// no value, so a wrong sum would mislead a reader but not change the track.
std::string FullSection(const LayoutSection& s, int index, std::int64_t start) {
  std::string out = SectionHead(s, index, start);
  out += "length = " + Metres(s.length) + "\n";
  out += "heading = " + WordText(s.Orientation, Unit::kHeading) + "\n";
  if (!s.IsStraight()) {
    out += "arc = " + WordText(s.Curvature, Unit::kArc) + "\n";
    out += "centre = [" + Metres(s.centre_x) + ", " + Metres(s.centre_y) + "]\n";
  }
  out += "trace_idx = " + std::to_string(s.TraceIdx) + "\n";
  out += "wall_idx = " + std::to_string(s.WallIdx) + "\n";
  out += "wall_count = " + std::to_string(s.walls.size()) + "\n";
  out += TraceGeometryLines(s) + CarriedLine(s);
  std::vector<std::string> rows;
  for (const LayoutTrace& t : s.traces) rows.push_back(HeightRow(t));
  out += ListLines("heights", rows);
  std::vector<std::string> walls;
  for (const LayoutWall& w : s.walls) {
    // The number is the value and the name a mere comment. The two spaces before "#" matter:
    // ListLines searches for exactly that sequence to put the comma in front of it.
    walls.push_back(WallTable(w, std::to_string(w.Surface)));
    if (const char* comment = SurfaceComment(w.Surface)) walls.back() += std::string("  # ") + comment;
  }
  return out + ListLines("walls", walls);
}

std::string Point(double x, double y, double heading) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f) heading %.4f", x, y, heading);
  return buffer;
}

// FNV-1a, 64 bits, over the little-endian bytes of each word.
class WordHash {
 public:
  // Counts and signed words both come in as 64 bits, but the low 32 are hashed: -1 adds four bytes
  // 0xFF. Shifting the bytes out, lowest first, gives the same hash on machines of either byte
  // order.
  void Add(std::int64_t word) {
    const auto bits = static_cast<std::uint32_t>(word);
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xFF;
      // The product wraps at 64 bits, which unsigned arithmetic defines. The xor has to come
      // before it; the other order is FNV-1, with other results.
      hash_ *= 0x100000001B3;
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  // FNV's 64-bit offset basis. Changing it, or the prime above, would make marks already written
  // in texts stop matching.
  std::uint64_t hash_ = 0xCBF29CE484222325;
};

}  // namespace

std::string Metres(std::int32_t word) { return WordText(word, Unit::kMetres); }

// The deltas run downwards because the row goes from the constant to the cubic term: delta3 is the
// linear coefficient, delta2 the quadratic and delta1 the cubic.
std::string HeightRow(const LayoutTrace& t) { return MetresList({t.Alt, t.delta3, t.delta2, t.delta1}); }

// The caller supplies the surface as finished text, so this function does not decide between a
// number and another notation; FullSection passes the number.
std::string WallTable(const LayoutWall& w, const std::string& surface) {
  std::string out = "{ ";
  if (w.From == w.To) {
    out += "at = " + Metres(w.From);
  } else {
    out += "from = " + Metres(w.From) + ", to = " + Metres(w.To);
  }
  out += ", surface = " + surface;
  // From here on a field that is zero is left out, so a missing key stands for 0 and an ordinary
  // wall stays short.
  if (w.Height != 0) out += ", height = " + Metres(w.Height);
  if (w.Unknown1 != 0) out += ", unknown1 = " + std::to_string(w.Unknown1);
  if (w.Unknown2 != 0) out += ", unknown2 = " + std::to_string(w.Unknown2);
  if (w.Zero1 != 0) out += ", zero1 = " + std::to_string(w.Zero1);
  if (w.Zero2 != 0) out += ", zero2 = " + FlagText(w.Zero2);
  return out + " }";
}

// The last item gets a comma too, which TOML allows in arrays. With no items the result is an
// empty list over two lines.
std::string ListLines(const std::string& key, const std::vector<std::string>& items) {
  std::string out = key + " = [\n";
  for (const std::string& item : items) {
    // A comment after an item stays after its comma.
    const std::size_t comment = item.find("  # ");
    // "{ at = 1 }  # wall surface" becomes "{ at = 1 },  # wall surface". A comma added at the end
    // would be part of the comment and the list would no longer parse.
    out += "  " + (comment == std::string::npos ? item + "," : item.substr(0, comment) + "," + item.substr(comment)) + "\n";
  }
  return out + "]\n";
}

std::string TrackLines(const kurvex::TrackLayout& layout, bool mark) {
  std::string out = "\n[track]\n";
  if (mark) {
    out += "# Converted from a .GTK: while its words match this mark, the text builds that .GTK as it is.\n";
    out += "converted = \"" + ConvertedMark(layout) + "\"\n";
  }
  out += "traces = [";
  // The count comes from the layout unchecked, and the clamp keeps both loops below inside the
  // Traces array. Slots from this number up to kMaxTraces are the spare ones.
  const int traces = std::clamp(layout.trace_count, 0, gtk::kMaxTraces);
  for (int i = 0; i < traces; ++i) out += (i ? ", " : "") + Metres(layout.Traces[std::size_t(i)]);
  out += "]\n";
  bool spare = false;
  for (int i = traces; i < gtk::kMaxTraces; ++i) spare = spare || layout.Traces[std::size_t(i)] != 0;
  // One non-zero spare slot is enough to write them all, zeros included, so that a value's place
  // in the list still tells its slot.
  if (spare) {
    out += "spare_traces = [";
    for (int i = traces; i < gtk::kMaxTraces; ++i) out += (i > traces ? ", " : "") + Metres(layout.Traces[std::size_t(i)]);
    out += "]  # stored, not used\n";
  }
  return out;
}

// `start` is in the layout's length units and is scaled to metres for the comment. The text begins
// with a newline, which leaves a blank line between sections.
std::string SectionHead(const LayoutSection& s, int index, std::int64_t start) {
  char head[96];
  std::snprintf(head, sizeof head, "\n[[section]]  # %d, from lon %.3f m\n", index,
                static_cast<double>(start) * gtk::kMetresPerUnit);
  std::string out = head;
  if (s.kind == gtk::kStraight) return out + "kind = \"straight\"\n";
  if (s.kind == gtk::kCorner) return out + "kind = \"corner\"\n";
  // A kind that is neither constant is written as a bare number instead of a quoted word, so its
  // value survives in the text.
  return out + "kind = " + std::to_string(s.kind) + "  # read as a corner\n";
}

// On a straight, y is already the second number of each point, so nothing is added here. On a
// corner the points are replaced by radii and a non-zero y would be lost without this line. It
// then lists every trace, in the order of `radii`.
std::string CarriedLine(const LayoutSection& s) {
  bool carried = false;
  for (const LayoutTrace& t : s.traces) carried = carried || t.y != 0;
  if (s.IsStraight() || !carried) return "";
  std::string out = "radius_y = [";
  for (std::size_t i = 0; i < s.traces.size(); ++i) out += (i ? ", " : "") + Metres(s.traces[i].y);
  return out + "]\n";
}

// x_or_radius has two meanings: the x of a point on a straight, the signed radius on any other
// section. The branch must follow IsStraight, as CarriedLine does.
std::string TraceGeometryLines(const LayoutSection& s) {
  if (s.IsStraight()) {
    std::vector<std::string> points;
    for (const LayoutTrace& t : s.traces) points.push_back(MetresList({t.x_or_radius, t.y}));
    return ListLines("points", points);
  }
  std::string out = "radii = [";
  for (std::size_t i = 0; i < s.traces.size(); ++i) out += (i ? ", " : "") + Metres(s.traces[i].x_or_radius);
  return out + "]\n";
}

// The order of the words is part of the mark, so reordering or adding a field changes the mark of
// every layout. Each list is preceded by its count, so that an element moved from the end of one
// list to the start of the next does not go unnoticed. All slots of Traces count, spare ones too.
std::string ConvertedMark(const kurvex::TrackLayout& layout) {
  WordHash hash;
  hash.Add(layout.trace_count);
  for (std::int32_t t : layout.Traces) hash.Add(t);
  hash.Add(std::int64_t(layout.sections.size()));
  for (const LayoutSection& s : layout.sections) {
    for (std::int32_t w : {s.kind, s.length, s.Orientation, s.centre_x, s.centre_y, s.Curvature, s.TraceIdx, s.WallIdx}) {
      hash.Add(w);
    }
    hash.Add(std::int64_t(s.traces.size()));
    for (const LayoutTrace& t : s.traces) {
      for (std::int32_t w : {t.delta1, t.delta2, t.delta3, t.Alt, t.x_or_radius, t.y}) hash.Add(w);
    }
    hash.Add(std::int64_t(s.walls.size()));
    for (const LayoutWall& w : s.walls) {
      for (std::int32_t v : {w.From, w.To, w.Surface, w.Unknown1, w.Height, w.Unknown2, w.Zero1, w.Zero2}) hash.Add(v);
    }
  }
  char text[17];
  // Leading zeros are kept, so the text has 16 digits for any hash, as IsConvertedMark requires.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value()));
  return text;
}

// Tests the form alone: 16 lowercase hexadecimal digits. Whether the mark fits a layout takes a
// comparison with ConvertedMark.
bool IsConvertedMark(std::string_view text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string WriteTrackText(const kurvex::TrackLayout& layout) { return WriteTrackText(layout, {.full = true}); }

std::string WriteTrackText(const kurvex::TrackLayout& layout, const WriteOptions& options) {
  if (!options.full) return ShortTrackText(layout, options.converted);
  std::string out = kHead + TrackLines(layout, options.converted);
  // 64 bits, because the lengths are 32-bit words whose sum may exceed that range. Each section is
  // written before its length is added: lengths 100 and 50 give starts 0 and 100.
  std::int64_t start = 0;
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    out += FullSection(layout.sections[s], static_cast<int>(s), start);
    start += layout.sections[s].length;
  }
  return out;
}

kurvex::GtkRecords GtkRecordsOf(const kurvex::TrackLayout& layout) {
  // The sequence is local to the call, so draws made for one layout do not move on the sequence
  // used for the next.
  kurvex::PseudoRandomSequence draws;
  return kurvex::RecordsOfLayout(layout, draws);
}

std::vector<std::uint8_t> GtkBytesOf(const kurvex::TrackLayout& layout, const cipher::Key& key) {
  return kurvex::EncodeGtk(GtkRecordsOf(layout), key);
}

// Goes through the same records that GtkBytesOf encodes instead of straight from the layout, so
// both show the result of the same conversion.
kurvex::TrackDescription DescriptionOf(const kurvex::TrackLayout& layout) {
  return kurvex::DescriptionOfRecords(GtkRecordsOf(layout));
}

ClosingReport CheckClosing(const TrackText& text, const kurvex::TrackDescription& td, const std::string& name) {
  const kurvex::LoopGap gap = kurvex::ClosingGap(td);
  char figures[128];
  std::snprintf(figures, sizeof figures, "%.4f m and %.4f degrees", gap.metres, gap.degrees);
  // A track without sections counts as closed. This also guards front() and back() below, which
  // need at least one element.
  if (kurvex::IsClosed(gap) || td.sections.empty()) return {true, std::string("closing gap: ") + figures};
  const kurvex::Section& first = td.sections.front();
  const kurvex::Section& last = td.sections.back();
  // The complaint points at the last section, where the loop should have met the start. Without
  // any section position it falls back to the first character of the text.
  const TextPosition at = text.sections.empty() ? TextPosition{1, 1} : text.sections.back();
  // The heading at the end is the start heading plus the arc, and a straight adds none. Nothing
  // wraps it: a corner from 350 degrees with an arc of 20 is reported as 370.
  const double end_heading = last.Orientation + (last.IsStraight() ? 0.0 : last.Curvature);
  return {false, name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                     ": the track does not close: the end of section " + std::to_string(last.index) + " at " +
                     Point(last.EndXY.x, last.EndXY.y, end_heading) + " lies " + figures + " from the start of section 0 at " +
                     Point(first.StartXY.x, first.StartXY.y, first.Orientation)};
}

}  // namespace tracktext
