// Any text form of a track, then a short script of edits on it. Every edit either refuses or gives
// a change after which the indices are numbered as the file needs them and the gap is a number,
// and reverting the change gives back the words from before it.
//
// Input: kScriptBytes bytes of script (four bytes per edit: what, two sections, a value), then the
// text. The values reach from the ordinary to the absurd, so that refusals are reached as well.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "layout_editor/model/layout_edits.h"
#include "track_text/track_text.h"

namespace {

using namespace trazo;

constexpr std::size_t kEdits = 4;
constexpr std::size_t kScriptBytes = 4 * kEdits;

// 0..255 to metres or degrees, dense near ordinary values and out to far beyond any track.
double Value(std::uint8_t v) {
  if (v < 200) return v * 2.5 - 100;  // -100 .. 397.5
  return std::pow(10.0, v - 200) * ((v & 1) ? -1 : 1);
}

int SectionOf(const TrackLayout& layout, std::uint8_t v) {
  // Mostly a section of the track; now and then one beyond either end.
  return static_cast<int>(v % (layout.sections.size() + 2)) - 1;
}

EditResult Edit(const TrackLayout& layout, const std::uint8_t* step) {
  const int a = SectionOf(layout, step[1]);
  const int b = SectionOf(layout, step[2]);
  const double value = Value(step[3]);
  const SectionRun run{std::min(a, b), std::max(a, b)};
  LayoutWall wall;
  wall.From = wall.To = static_cast<std::int32_t>(step[3]) * 1000 - 128000;
  wall.Surface = step[3] < 128 ? 2048 : 10;
  wall.Height = 19685;
  switch (step[0] % 14) {
    case 0: return InsertSection(layout, a + 1, {true, value, value, value});
    case 1: return InsertSection(layout, a + 1, {false, value, std::fabs(value), Value(step[2])});
    case 2: return DeleteSection(layout, a);
    case 3: return SplitSection(layout, a, value);
    case 4: return SetStraightLength(layout, a, value);
    case 5: return SetCorner(layout, a, value, Value(step[2]));
    case 6: return SetWalls(layout, run, {wall, wall});
    case 7: return ReplaceWall(layout, run, step[3] % 10, wall);
    case 8: return InsertWall(layout, run, step[3] % 10, wall);
    case 9: return RemoveWall(layout, run, step[3] % 10);
    case 10: return MoveWall(layout, run, step[3] % 10, step[3] / 10 % 10);
    case 11: return CopyWalls(layout, a, run);
    case 12: return CloseLoop(layout, a, b);
    default: return SplitSection(layout, a, LengthMetres(layout.sections[std::size_t(std::max(a, 0)) % layout.sections.size()]) / 2);
  }
}

// The indices as the file needs them: walls consecutive, traces per section.
bool Numbered(const TrackLayout& layout) {
  std::int64_t wall = 0;
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    const LayoutSection& section = layout.sections[s];
    if (section.WallIdx != wall || section.TraceIdx != std::int64_t(layout.trace_count) * std::int64_t(s) ||
        section.traces.size() != std::size_t(layout.trace_count)) {
      return false;
    }
    wall += std::int64_t(section.walls.size());
  }
  return !layout.sections.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kScriptBytes) return 0;
  tracktext::TrackText text;
  std::string error;
  const std::string_view source(reinterpret_cast<const char*>(data + kScriptBytes), size - kScriptBytes);
  if (!tracktext::ReadTrackText(source, "fuzz.toml", &text, &error)) return 0;
  TrackLayout layout = std::move(text.layout);
  for (std::size_t i = 0; i < kEdits; ++i) {
    const EditResult result = Edit(layout, data + 4 * i);
    if (!result.change) {
      if (result.error.empty()) std::abort();  // a refusal always says why
      continue;
    }
    const TrackLayout before = layout;
    Apply(layout, *result.change);
    const kurvex::LoopGap gap = GapOf(layout);
    if (!Numbered(layout) || std::isnan(gap.metres) || std::isnan(gap.degrees)) std::abort();
    TrackLayout undone = layout;
    Revert(undone, *result.change);
    if (!(undone == before)) std::abort();
  }
  return 0;
}
