#pragma once
// The wall a person adds to a section's walls: a new band where there is room for one, never a
// copy on top of a line that is there already.

#include <optional>
#include <string>
#include <vector>

#include "track/gtk_layout.h"

namespace trazo {

struct NewWall {
  int index = 0;  // where it goes in the section's walls
  kurvex::LayoutWall wall;
};

// The wall Add puts after line `selected` (-1: none; then the band before the last line): a line
// 1 m short of the next line, so the new row is a 1 m band at the left end of the selected line's
// band, with that band's surface and values (a band narrower than 2 m is split in half). With the
// last line selected the band to its right is split instead, so the closing line stays last. A
// single line gets a copy 1 m to its left, no walls a road line at 0 m. Nothing, with *why, when
// the band has no width to split.
std::optional<NewWall> WallToAdd(const std::vector<kurvex::LayoutWall>& walls, int selected, std::string* why);

}  // namespace trazo
