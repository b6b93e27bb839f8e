// Edits of the walls of a set of sections. Walls do not move the track, so nothing is chained;
// only the wall indices after the first section edited are numbered again.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "layout_editor/model/chaining.h"

namespace trazo {

namespace {

using WallList = std::vector<LayoutWall>;
// Edits one section's walls; false, with *error naming the section, when it cannot.
using WallEdit = std::function<bool(int section, WallList& walls, std::string* error)>;

// Edits a copy of the layout, so a refusal at a later section discards what was done to the
// earlier ones: the caller gets one change for the whole set or an error. The set is checked
// before it is used to index the sections.
EditResult EditSections(const TrackLayout& layout, const SectionSet& sections, const WallEdit& edit) {
  std::string error;
  if (!CheckSections(layout, sections, &error)) return Refused(error);
  TrackLayout edited = layout;
  for (int s : sections) {
    if (!edit(s, edited.sections[std::size_t(s)].walls, &error)) return Refused(error);
  }
  return Numbered(layout, std::move(edited));
}

// Whether a section has wall `index` (or, with `end`, may take one there); an error otherwise.
bool HasWall(int section, const WallList& walls, int index, std::string* error, bool end = false) {
  // With six walls, an existing place is 0 to 5, while an insertion may also go to 6, after the
  // last.
  const int count = static_cast<int>(walls.size()) + (end ? 1 : 0);
  if (index >= 0 && index < count) return true;
  *error = SectionName(section) + " has no " + WallName(index) + " (it has " + std::to_string(walls.size()) + ")";
  return false;
}

}  // namespace

std::string WallName(int index) {
  if (index < 0) return "wall " + std::to_string(index);
  const int n = index + 1;
  // A tens digit of 1 is tested first, so 11, 12, 13 and 111 take "th"; 21 has tens digit 2 and
  // goes on to "st".
  const char* suffix = n % 100 / 10 == 1 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return std::to_string(n) + suffix + " wall";
}

EditResult SetWalls(const TrackLayout& layout, const SectionSet& sections, const std::vector<LayoutWall>& walls) {
  return EditSections(layout, sections, [&walls](int, WallList& w, std::string*) {
    w = walls;
    return true;
  });
}

// The member pointer selects which word of the wall is written, so one function serves all the
// 32-bit fields.
EditResult SetWallField(const TrackLayout& layout, const SectionSet& sections, int index,
                        std::int32_t LayoutWall::*field, std::int32_t word) {
  return EditSections(layout, sections, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    w[std::size_t(index)].*field = word;
    return true;
  });
}

EditResult InsertWall(const TrackLayout& layout, const SectionSet& sections, int index, const LayoutWall& wall) {
  return EditSections(layout, sections, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error, true)) return false;
    w.insert(w.begin() + index, wall);
    return true;
  });
}

EditResult RemoveWall(const TrackLayout& layout, const SectionSet& sections, int index) {
  return EditSections(layout, sections, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    w.erase(w.begin() + index);
    return true;
  });
}

EditResult MoveWall(const TrackLayout& layout, const SectionSet& sections, int index, int to) {
  return EditSections(layout, sections, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error) || !HasWall(s, w, to, error)) return false;
    // For walls A B C D, moving 1 to 3 rotates B past C and D, giving A C D B; moving 3 to 1 gives
    // A D B C. Equal places rotate nothing.
    const auto from = w.begin() + index, target = w.begin() + to;
    // The wall lands at `to`; those between shift by one toward where it was.
    if (index < to) std::rotate(from, from + 1, target + 1);
    else std::rotate(target, from, from + 1);
    return true;
  });
}

EditResult MoveWallLine(const TrackLayout& layout, const SectionSet& sections, int index, WallEnds ends, double lat) {
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max() * kurvex::gtk::kMetresPerUnit;
  // The limit is the largest 32-bit word in metres, tested before the conversion so that the word
  // can hold the result. The negated comparison also refuses NaN, for which a plain >= would be
  // false.
  if (!(std::fabs(lat) < kLimit)) return Refused("a wall line must lie within " + std::to_string(int(kLimit)) + " m of the centre line");
  const std::int32_t word = kurvex::gtk::MetresToWord(lat);
  return EditSections(layout, sections, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    LayoutWall& wall = w[std::size_t(index)];
    // Each test excludes only the opposite end, so `both` passes the two of them.
    if (ends != WallEnds::to) wall.From = word;
    if (ends != WallEnds::from) wall.To = word;
    return true;
  });
}

EditResult CopyWalls(const TrackLayout& layout, int from, const SectionSet& sections) {
  // The check of the set in SetWalls does not cover `from`, so it is checked before indexing. The
  // source may itself be in the set: its walls are read from `layout`, while the edits go to a
  // copy.
  if (!HasSection(layout, from)) return Refused("there is no " + SectionName(from) + " to copy walls from");
  return SetWalls(layout, sections, layout.sections[std::size_t(from)].walls);
}

}  // namespace trazo
