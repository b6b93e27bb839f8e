/*
 * Turns four bytes into one call of the layout edits, then applies the outcome and tests the track
 * it leaves. The bytes are reused: the last one gives the value, the wall's place, its field and
 * its words, so these vary together. ScriptedEdit only computes a change; ApplyChecked has to
 * receive it with the same layout it was computed from, before any other edit.
 */
#include "layout_editor/model/edit_script.h"

#include <algorithm>
#include <cmath>

#include "track_text/track_text.h"

namespace trazo {

namespace {

// 0..255 to metres or degrees, dense near ordinary values and out to far beyond any track.
double Value(std::uint8_t v) {
  if (v < 200) return v * 2.5 - 100;  // -100 .. 397.5
  // Even bytes give positive powers and odd ones negative: 200 is 1, 201 is -10, 255 is -1e55,
  // still finite in a double.
  return std::pow(10.0, v - 200) * ((v & 1) ? -1 : 1);
}

// With 4 sections the result runs from -1 to 4, and both of those ends name no section. Adding 2
// also keeps the divisor above zero.
int SectionOf(const TrackLayout& layout, std::uint8_t v) {
  // Mostly a section of the track; now and then one beyond either end.
  return static_cast<int>(v % (layout.sections.size() + 2)) - 1;
}

// Two sections, or the run between them; a repeated or out-of-order set now and then.
SectionSet SetOf(int a, int b, bool run) {
  // The pair stays as picked, so 5 and 2, or 3 and 3, reach the refusal of unordered or repeated
  // sets.
  if (!run) return {a, b};
  SectionSet sections;
  for (int s = std::min(a, b); s <= std::max(a, b); ++s) sections.push_back(s);
  return sections;
}

constexpr std::int32_t LayoutWall::*kFields[] = {&LayoutWall::From,     &LayoutWall::To,       &LayoutWall::Surface,
                                                 &LayoutWall::Height,   &LayoutWall::Unknown1, &LayoutWall::Unknown2,
                                                 &LayoutWall::Zero1,    &LayoutWall::Zero2};

// The indices as the file needs them: walls consecutive, traces per section.
bool Numbered(const TrackLayout& layout) {
  // Counted in 64 bits so that the sum and the trace product cannot overflow. Sections with 2, 3
  // and 1 walls need WallIdx 0, 2 and 5.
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

// The first byte picks the edit by remainder and the set by size: 4 and 137 both set straight
// lengths, 4 on two sections, 137 on the run between them.
EditResult ScriptedEdit(const TrackLayout& layout, const std::uint8_t* step) {
  const int a = SectionOf(layout, step[1]);
  const int b = SectionOf(layout, step[2]);
  const double value = Value(step[3]);
  const SectionSet sections = SetOf(a, b, step[0] >= 128);
  const int wall_index = step[3] % 10;
  LayoutWall wall;
  wall.From = wall.To = static_cast<std::int32_t>(step[3]) * 1000 - 128000;
  wall.Surface = step[3] < 128 ? 2048 : 10;
  wall.Height = 19685;
  switch (step[0] % 19) {
    // a + 1 spans 0 to count + 1: the front, appending at count, and one place too far.
    case 0: return InsertSection(layout, a + 1, {true, value, value, value});
    case 1: return InsertSection(layout, a + 1, {false, value, std::fabs(value), Value(step[2])});
    case 2: return DeleteSections(layout, sections);
    case 3: return SplitSection(layout, a, value);
    case 4: return SetStraightLengths(layout, sections, value);
    case 5: return SetCorner(layout, a, value, Value(step[2]));
    case 6: return SetWalls(layout, sections, {wall, wall});
    case 7: return SetWallField(layout, sections, wall_index, kFields[step[3] % std::size(kFields)], wall.From);
    case 8: return InsertWall(layout, sections, wall_index, wall);
    case 9: return RemoveWall(layout, sections, wall_index);
    // The last two decimal digits are the places: 53 moves wall 3 to 5.
    case 10: return MoveWall(layout, sections, wall_index, step[3] / 10 % 10);
    case 11: return CopyWalls(layout, a, sections);
    case 12: return CloseLoop(layout, a, b);
    case 13: return SetCornerRadius(layout, sections, value);
    case 14: return SetCornerArc(layout, sections, value);
    case 15: return CopyWalls(layout, b, sections);
    case 16:
      return ForEachSection(layout, sections, [](const TrackLayout& l, int s) {
        return SplitSection(l, s, LengthMetres(l.sections[std::size_t(s)]) / 2);
      });
    case 17: return MoveWallLine(layout, sections, wall_index, WallEnds(step[3] % 3), value);
    // Only the length lookup is forced into range; SplitSection still gets the raw number, so -1
    // reaches its refusal. The layout must have a section, or the remainder divides by zero.
    default: return SplitSection(layout, a, LengthMetres(layout.sections[std::size_t(std::max(a, 0)) % layout.sections.size()]) / 2);
  }
}

std::string ApplyChecked(TrackLayout* layout, const EditResult& result) {
  // A refusal with a reason passes and leaves the layout untouched.
  if (!result.change) return result.error.empty() ? "a refusal without a reason" : "";
  const TrackLayout before = *layout;
  Apply(*layout, *result.change);
  if (!Numbered(*layout)) return "the indices are not numbered as a file needs them";
  const kurvex::LoopGap gap = GapOf(*layout);
  if (std::isnan(gap.metres) || std::isnan(gap.degrees)) return "the closing gap is no number";
  // Reverted on a copy, so the caller's layout keeps the edit for the text check and the next
  // step.
  TrackLayout undone = *layout;
  Revert(undone, *result.change);
  if (!(undone == before)) return "undoing the edit does not give back the words from before it";
  tracktext::TrackText back;
  std::string error;
  if (!tracktext::ReadTrackText(tracktext::WriteTrackText(*layout), "edited.toml", &back, &error)) {
    return "the text form is refused by its reader: " + error;
  }
  if (!(back.layout == *layout)) return "the text form reads back to other words";
  return "";
}

}  // namespace trazo
