// Any text form of a track, a short script of edits made as trazo makes them (a length or a
// corner's shape, a wall field, a height, a section inserted or deleted), and the edited words
// written into the text. The result must read back to the edited words, and every section whose
// words the script left alone must keep its lines, unless the section before it now ends at
// other heights (its flat heights may then have to be written out).
//
// Input: kScriptBytes bytes of script (four bytes per edit: what, two sections, a value), then the
// text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "layout_editor/model/layout_edits.h"
#include "track_text/text_edit.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

namespace {

using namespace trazo;

constexpr std::size_t kEdits = 4;
constexpr std::size_t kScriptBytes = 4 * kEdits;

// The track as the script changes it, and for each section the one of the text it was, or -1.
struct Edited {
  TrackLayout layout;
  std::vector<int> origin;
};

void Apply(Edited& e, const EditResult& result, int inserted, int deleted) {
  if (!result.change) return;
  trazo::Apply(e.layout, *result.change);
  if (inserted >= 0) e.origin.insert(e.origin.begin() + inserted, -1);
  if (deleted >= 0) e.origin.erase(e.origin.begin() + deleted);
}

void Edit(Edited& e, const std::uint8_t* step) {
  const int count = static_cast<int>(e.layout.sections.size());
  const int a = step[1] % count;
  const double scale = 0.5 + step[3] / 128.0;  // 0.5 .. 2.5
  const LayoutSection& s = e.layout.sections[std::size_t(a)];
  switch (step[0] % 5) {
    case 0:
      if (s.IsStraight()) {
        Apply(e, SetStraightLength(e.layout, a, LengthMetres(s) * scale), -1, -1);
      } else {
        const CornerShape shape = ShapeOf(s);
        Apply(e, SetCorner(e.layout, a, shape.radius * scale, shape.arc * (step[2] & 1 ? 1 : scale)), -1, -1);
      }
      return;
    case 1: {
      if (s.walls.empty()) return;
      const int w = step[2] % static_cast<int>(s.walls.size());
      std::vector<LayoutWall> walls = s.walls;
      LayoutWall& wall = walls[std::size_t(w)];
      const std::int32_t delta = (step[3] - 128) * 997;
      switch (step[2] / 16 % 5) {
        case 0: wall.From += delta; break;
        case 1: wall.To += delta; break;
        case 2: wall.Surface = step[3] < 128 ? 3 : 2048 + step[3]; break;
        case 3: wall.Height += delta; break;
        default: wall.Zero2 = step[3] << 4; break;
      }
      Apply(e, SetWalls(e.layout, {a}, walls), -1, -1);
      return;
    }
    case 2: {
      LayoutSection& h = e.layout.sections[std::size_t(a)];
      if (h.traces.empty()) return;
      LayoutTrace& t = h.traces[std::size_t(step[2]) % h.traces.size()];
      (step[2] & 1 ? t.Alt : t.delta2) += (step[3] - 128) * 19;
      return;
    }
    case 3: {
      const int at = step[2] % (count + 1);
      Apply(e, InsertSection(e.layout, at, {step[3] < 128, 10.0 + step[3], 20.0 + step[3], step[3] - 128.0}), at, -1);
      return;
    }
    default: Apply(e, DeleteSection(e.layout, a), -1, a);
  }
}

// Where the traces of the section before `s` end (0 before the first).
std::vector<std::int64_t> EndsBefore(const TrackLayout& layout, std::size_t s) {
  std::vector<std::int64_t> ends(std::size_t(layout.trace_count), 0);
  if (s == 0) return ends;
  const LayoutSection& before = layout.sections[s - 1];
  for (std::size_t t = 0; t < ends.size() && t < before.traces.size(); ++t) {
    const LayoutTrace& h = before.traces[t];
    ends[t] = std::int64_t(h.Alt) + h.delta3 + h.delta2 + h.delta1;
  }
  return ends;
}

// The text of each section from its header line to its last line that is neither blank nor a
// comment (what follows may belong to the next section), by where the reader found the sections;
// empty when they are not all [[section]] tables on lines of their own.
std::vector<std::string_view> SectionLines(std::string_view text, const tracktext::TrackText& read) {
  std::vector<std::size_t> lines{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') lines.push_back(i + 1);
  }
  std::vector<std::string_view> pieces;
  for (std::size_t s = 0; s < read.sections.size(); ++s) {
    const std::size_t line = std::size_t(read.sections[s].line) - 1;
    const std::size_t next = s + 1 < read.sections.size() ? std::size_t(read.sections[s + 1].line) - 1 : lines.size();
    if (line >= next || next > lines.size() || text.substr(lines[line]).find_first_not_of(" \t") != text.substr(lines[line]).find("[[")) return {};
    std::size_t last = line + 1;
    for (std::size_t l = line; l < next; ++l) {
      const std::string_view content = text.substr(lines[l], (l + 1 < lines.size() ? lines[l + 1] : text.size()) - lines[l]);
      const std::size_t first = content.find_first_not_of(" \t\r\n");
      if (first != std::string_view::npos && content[first] != '#') last = l + 1;
    }
    pieces.push_back(text.substr(lines[line], (last < lines.size() ? lines[last] : text.size()) - lines[line]));
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kScriptBytes) return 0;
  const std::string_view source(reinterpret_cast<const char*>(data + kScriptBytes), size - kScriptBytes);
  tracktext::TrackText text;
  std::string error;
  if (!tracktext::ReadTrackText(source, "fuzz.toml", &text, &error)) return 0;
  Edited e{text.layout, {}};
  for (std::size_t i = 0; i < e.layout.sections.size(); ++i) e.origin.push_back(static_cast<int>(i));
  for (std::size_t i = 0; i < kEdits; ++i) Edit(e, data + 4 * i);

  std::string saved;
  if (!tracktext::EditTrackText(source, "fuzz.toml", e.layout, &saved, &error)) {
    // Sections written inline stay where they are; nothing else may be refused.
    if (error.find("written inline") == std::string::npos) std::abort();
    return 0;
  }
  tracktext::TrackText back;
  if (!tracktext::ReadTrackText(saved, "saved.toml", &back, &error) || !(back.layout == e.layout)) std::abort();
  if (e.layout == text.layout && saved != source) std::abort();

  const std::vector<std::string_view> before = SectionLines(source, text);
  const std::vector<std::string_view> after = SectionLines(saved, back);
  if (before.empty() || after.empty()) return 0;
  for (std::size_t j = 0; j < e.origin.size(); ++j) {
    const int i = e.origin[j];
    if (i < 0 || !(e.layout.sections[j] == text.layout.sections[std::size_t(i)]) ||
        EndsBefore(e.layout, j) != EndsBefore(text.layout, std::size_t(i))) {
      continue;
    }
    if (after[j] != before[std::size_t(i)]) std::abort();
  }
  return 0;
}
