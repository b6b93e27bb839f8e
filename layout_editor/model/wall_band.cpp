#include "layout_editor/model/wall_band.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "track/gtk_records.h"

namespace trazo {
namespace {

using kurvex::LayoutWall;

constexpr std::int64_t kBandWidth = 19685;  // 1 m in length units
constexpr std::int32_t kRoad = 1;

// A line between `right` and `left` (words of one end): 1 m short of `left`, or halfway when the
// band is narrower than 2 m.
std::int32_t Between(std::int32_t right, std::int32_t left) {
  const std::int64_t width = std::int64_t(left) - right;
  if (std::llabs(width) >= 2 * kBandWidth) return std::int32_t(left - (width > 0 ? kBandWidth : -kBandWidth));
  return std::int32_t(right + width / 2);
}

}  // namespace

std::optional<NewWall> WallToAdd(const std::vector<LayoutWall>& walls, int selected, std::string* why) {
  const int count = int(walls.size());
  if (count == 0) {
    LayoutWall road;
    road.Surface = kRoad;
    return NewWall{0, road};
  }
  if (selected < 0 || selected >= count) selected = count - 2;
  if (count == 1) {
    LayoutWall copy = walls[0];
    copy.From = kurvex::gtk::TruncToWord(double(copy.From) + kBandWidth);
    copy.To = kurvex::gtk::TruncToWord(double(copy.To) + kBandWidth);
    return NewWall{1, copy};
  }
  // The band to split lies between lines `right` and right + 1.
  const int right = selected + 1 < count ? selected : selected - 1;
  const LayoutWall& r = walls[std::size_t(right)];
  const LayoutWall& l = walls[std::size_t(right + 1)];
  LayoutWall wall = r;
  wall.From = Between(r.From, l.From);
  wall.To = Between(r.To, l.To);
  if ((wall.From == r.From && wall.To == r.To) || (wall.From == l.From && wall.To == l.To)) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "There is no room for a new band between the wall lines at %.3f m and %.3f m: they meet at both "
                  "ends of the section.",
                  kurvex::gtk::WordToMetres(r.From), kurvex::gtk::WordToMetres(l.From));
    *why = text;
    return std::nullopt;
  }
  return NewWall{right + 1, wall};
}

}  // namespace trazo
