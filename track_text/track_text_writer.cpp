// Writing the text form, and what the text model gives the commands: the .GTK's bytes, the
// description as the compiler loads it, and the loop's closing gap.

#include <algorithm>
#include <cstdio>

#include "track/gtk_file.h"
#include "track/pseudo_random.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

namespace tracktext {

namespace gtk = kurvex::gtk;
using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;

namespace {

constexpr const char* kHead =
    "# Track description, written by trackscope. Lengths and positions in metres, angles in degrees\n"
    "# (counter-clockwise; a positive arc turns left); lateral positions are positive to the left.\n"
    "# Per section: points (straight) are x, y of each trace at the section start, radii (corner) the\n"
    "# signed radius of each trace's arc; heights per trace are [height at the start, linear,\n"
    "# quadratic, cubic coefficient]; walls run from right to left, each the line from `from` (section\n"
    "# start) to `to` (section end), or `at` both, and the band to its left.\n";

std::string Metres(std::int32_t word) { return WordText(word, Unit::kMetres); }

// A flag word reads best in hexadecimal; TOML has no negative hexadecimal numbers.
std::string FlagText(std::int32_t word) {
  if (word <= 0) return std::to_string(word);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(word));
  return buffer;
}

const char* SurfaceComment(std::int32_t surface) {
  if (const char* name = SurfaceName(surface)) return name;
  if (surface == 4001 || surface == 4002) return "transition";
  return surface >= 2048 ? "wall surface" : nullptr;
}

void WriteWall(const LayoutWall& w, std::string& out) {
  out += "  { ";
  if (w.From == w.To) {
    out += "at = " + Metres(w.From);
  } else {
    out += "from = " + Metres(w.From) + ", to = " + Metres(w.To);
  }
  out += ", surface = " + std::to_string(w.Surface);
  if (w.Height != 0) out += ", height = " + Metres(w.Height);
  if (w.Unknown1 != 0) out += ", unknown1 = " + std::to_string(w.Unknown1);
  if (w.Unknown2 != 0) out += ", unknown2 = " + std::to_string(w.Unknown2);
  if (w.Zero1 != 0) out += ", zero1 = " + std::to_string(w.Zero1);
  if (w.Zero2 != 0) out += ", zero2 = " + FlagText(w.Zero2);
  out += " },";
  if (const char* comment = SurfaceComment(w.Surface)) out += std::string("  # ") + comment;
  out += "\n";
}

void WriteKind(std::int32_t kind, std::string& out) {
  if (kind == gtk::kStraight) out += "kind = \"straight\"\n";
  else if (kind == gtk::kCorner) out += "kind = \"corner\"\n";
  else out += "kind = " + std::to_string(kind) + "  # read as a corner\n";
}

void WriteSection(const LayoutSection& s, int index, std::int64_t start, std::string& out) {
  char head[96];
  std::snprintf(head, sizeof head, "\n[[section]]  # %d, from lon %.3f m\n", index,
                static_cast<double>(start) * gtk::kMetresPerUnit);
  out += head;
  WriteKind(s.kind, out);
  out += "length = " + Metres(s.length) + "\n";
  out += "heading = " + WordText(s.Orientation, Unit::kHeading) + "\n";
  if (!s.IsStraight()) {
    out += "arc = " + WordText(s.Curvature, Unit::kArc) + "\n";
    out += "centre = [" + Metres(s.centre_x) + ", " + Metres(s.centre_y) + "]\n";
  }
  out += "trace_idx = " + std::to_string(s.TraceIdx) + "\n";
  out += "wall_idx = " + std::to_string(s.WallIdx) + "\n";
  out += "wall_count = " + std::to_string(s.walls.size()) + "\n";
  if (s.IsStraight()) {
    out += "points = [\n";
    for (const LayoutTrace& t : s.traces) out += "  [" + Metres(t.x_or_radius) + ", " + Metres(t.y) + "],\n";
    out += "]\n";
  } else {
    out += "radii = [";
    for (std::size_t i = 0; i < s.traces.size(); ++i) out += (i ? ", " : "") + Metres(s.traces[i].x_or_radius);
    out += "]\n";
    bool carried = false;
    for (const LayoutTrace& t : s.traces) carried = carried || t.y != 0;
    if (carried) {
      out += "radius_y = [";
      for (std::size_t i = 0; i < s.traces.size(); ++i) out += (i ? ", " : "") + Metres(s.traces[i].y);
      out += "]\n";
    }
  }
  out += "heights = [\n";
  for (const LayoutTrace& t : s.traces) {
    out += "  [" + Metres(t.Alt) + ", " + Metres(t.delta3) + ", " + Metres(t.delta2) + ", " + Metres(t.delta1) + "],\n";
  }
  out += "]\n";
  out += "walls = [\n";
  for (const LayoutWall& w : s.walls) WriteWall(w, out);
  out += "]\n";
}

std::string Point(double x, double y, double heading) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f) heading %.4f", x, y, heading);
  return buffer;
}

}  // namespace

std::string WriteTrackText(const kurvex::TrackLayout& layout) {
  std::string out = kHead;
  out += "\n[track]\ntraces = [";
  const int traces = std::clamp(layout.trace_count, 0, gtk::kMaxTraces);
  for (int i = 0; i < traces; ++i) out += (i ? ", " : "") + Metres(layout.Traces[std::size_t(i)]);
  out += "]\n";
  bool spare = false;
  for (int i = traces; i < gtk::kMaxTraces; ++i) spare = spare || layout.Traces[std::size_t(i)] != 0;
  if (spare) {
    out += "spare_traces = [";
    for (int i = traces; i < gtk::kMaxTraces; ++i) out += (i > traces ? ", " : "") + Metres(layout.Traces[std::size_t(i)]);
    out += "]  # stored, not used\n";
  }
  std::int64_t start = 0;
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    WriteSection(layout.sections[s], static_cast<int>(s), start, out);
    start += layout.sections[s].length;
  }
  return out;
}

kurvex::GtkRecords GtkRecordsOf(const kurvex::TrackLayout& layout) {
  kurvex::PseudoRandomSequence draws;
  return kurvex::RecordsOfLayout(layout, draws);
}

std::vector<std::uint8_t> GtkBytesOf(const kurvex::TrackLayout& layout, const cipher::Key& key) {
  return kurvex::EncodeGtk(GtkRecordsOf(layout), key);
}

kurvex::TrackDescription DescriptionOf(const kurvex::TrackLayout& layout) {
  return kurvex::DescriptionOfRecords(GtkRecordsOf(layout));
}

ClosingReport CheckClosing(const TrackText& text, const kurvex::TrackDescription& td, const std::string& name) {
  const kurvex::LoopGap gap = kurvex::ClosingGap(td);
  char figures[128];
  std::snprintf(figures, sizeof figures, "%.4f m and %.4f degrees", gap.metres, gap.degrees);
  if (kurvex::IsClosed(gap) || td.sections.empty()) return {true, std::string("closing gap: ") + figures};
  const kurvex::Section& first = td.sections.front();
  const kurvex::Section& last = td.sections.back();
  const TextPosition at = text.sections.empty() ? TextPosition{1, 1} : text.sections.back();
  const double end_heading = last.Orientation + (last.IsStraight() ? 0.0 : last.Curvature);
  return {false, name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                     ": the track does not close: the end of section " + std::to_string(last.index) + " at " +
                     Point(last.EndXY.x, last.EndXY.y, end_heading) + " lies " + figures + " from the start of section 0 at " +
                     Point(first.StartXY.x, first.StartXY.y, first.Orientation)};
}

}  // namespace tracktext
