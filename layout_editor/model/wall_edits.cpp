// Edits of the walls of a run of sections. Walls do not move the track, so nothing is chained;
// only the wall indices after the run are numbered again.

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

bool CheckRun(const TrackLayout& layout, SectionRun run, std::string* error) {
  if (!HasSection(layout, run.first)) {
    *error = "there is no " + SectionName(run.first);
  } else if (!HasSection(layout, run.last)) {
    *error = "there is no " + SectionName(run.last);
  } else if (run.first > run.last) {
    *error = "a run of sections goes from its first to its last, not from " + std::to_string(run.first) + " back to " +
             std::to_string(run.last);
  } else {
    return true;
  }
  return false;
}

EditResult EditRun(const TrackLayout& layout, SectionRun run, const WallEdit& edit) {
  std::string error;
  if (!CheckRun(layout, run, &error)) return Refused(error);
  TrackLayout edited = layout;
  for (int s = run.first; s <= run.last; ++s) {
    if (!edit(s, edited.sections[std::size_t(s)].walls, &error)) return Refused(error);
  }
  return Numbered(layout, std::move(edited));
}

// Whether a section has wall `index` (or, with `end`, may take one there); an error otherwise.
bool HasWall(int section, const WallList& walls, int index, std::string* error, bool end = false) {
  const int count = static_cast<int>(walls.size()) + (end ? 1 : 0);
  if (index >= 0 && index < count) return true;
  *error = SectionName(section) + " has no wall " + std::to_string(index) + " (it has " + std::to_string(walls.size()) + ")";
  return false;
}

}  // namespace

EditResult SetWalls(const TrackLayout& layout, SectionRun run, const std::vector<LayoutWall>& walls) {
  return EditRun(layout, run, [&walls](int, WallList& w, std::string*) {
    w = walls;
    return true;
  });
}

EditResult ReplaceWall(const TrackLayout& layout, SectionRun run, int index, const LayoutWall& wall) {
  return EditRun(layout, run, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    w[std::size_t(index)] = wall;
    return true;
  });
}

EditResult InsertWall(const TrackLayout& layout, SectionRun run, int index, const LayoutWall& wall) {
  return EditRun(layout, run, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error, true)) return false;
    w.insert(w.begin() + index, wall);
    return true;
  });
}

EditResult RemoveWall(const TrackLayout& layout, SectionRun run, int index) {
  return EditRun(layout, run, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    w.erase(w.begin() + index);
    return true;
  });
}

EditResult MoveWall(const TrackLayout& layout, SectionRun run, int index, int to) {
  return EditRun(layout, run, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error) || !HasWall(s, w, to, error)) return false;
    const auto from = w.begin() + index, target = w.begin() + to;
    // The wall lands at `to`; those between shift by one toward where it was.
    if (index < to) std::rotate(from, from + 1, target + 1);
    else std::rotate(target, from, from + 1);
    return true;
  });
}

EditResult MoveWallLine(const TrackLayout& layout, SectionRun run, int index, WallEnds ends, double lat) {
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max() * kurvex::gtk::kMetresPerUnit;
  if (!(std::fabs(lat) < kLimit)) return Refused("a wall line must lie within " + std::to_string(int(kLimit)) + " m of the centre line");
  const std::int32_t word = kurvex::gtk::MetresToWord(lat);
  return EditRun(layout, run, [&](int s, WallList& w, std::string* error) {
    if (!HasWall(s, w, index, error)) return false;
    LayoutWall& wall = w[std::size_t(index)];
    if (ends != WallEnds::to) wall.From = word;
    if (ends != WallEnds::from) wall.To = word;
    return true;
  });
}

EditResult CopyWalls(const TrackLayout& layout, int from, SectionRun run) {
  if (!HasSection(layout, from)) return Refused("there is no " + SectionName(from) + " to copy walls from");
  return SetWalls(layout, run, layout.sections[std::size_t(from)].walls);
}

}  // namespace trazo
