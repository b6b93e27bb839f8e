/*
 * Checks WallToAdd on a four-line section for each kind of selection, then on bands too narrow for
 * a full metre, and last on a single line and on none. Positions are worked out in words, 19685 to
 * the metre, so they compare exactly.
 */
#include "layout_editor/model/wall_band.h"

#include <gtest/gtest.h>

namespace trazo {
namespace {

using kurvex::LayoutWall;

constexpr std::int32_t kMetre = 19685;

// Zero1 and Zero2 get 2 and 0x200, values the barrier check below looks for in the added wall.
LayoutWall Line(std::int32_t from, std::int32_t to, std::int32_t surface, std::int32_t height = 0) {
  return {from, to, surface, 7, height, 8, 2, 0x200};
}

// Right barrier, grass, road, closing line: the shape of the example's walls.
const std::vector<LayoutWall> kWalls = {Line(-14 * kMetre, -14 * kMetre, 2050, kMetre), Line(-12 * kMetre, -10 * kMetre, 4),
                                        Line(-8 * kMetre, -8 * kMetre, 1), Line(8 * kMetre, 8 * kMetre, 10)};

TEST(WallToAdd, ABandAtTheLeftEndOfTheSelectedBandWithItsValues) {
  struct Case {
    const char* what;
    int selected;
    int index;
    std::int32_t from, to;
    std::int32_t surface;
  };
  // In the first case the band runs from -14 to -12 m at the start and to -10 m at the end, so 1 m
  // short of its left line is -13 and -11. The closing line has no band to its left, so selecting
  // it gives the same result as selecting the road.
  const Case cases[] = {
      {"barrier, 2 m then 4 m wide: 1 m short of the grass line", 0, 1, -13 * kMetre, -11 * kMetre, 2050},
      {"grass, 4 m then 2 m wide", 1, 2, -9 * kMetre, -9 * kMetre, 4},
      {"road", 2, 3, 7 * kMetre, 7 * kMetre, 1},
      {"the closing line: the road band before it", 3, 3, 7 * kMetre, 7 * kMetre, 1},
      {"nothing selected: the band before the last line", -1, 3, 7 * kMetre, 7 * kMetre, 1},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<NewWall> added = WallToAdd(kWalls, c.selected, &why);
    ASSERT_TRUE(added) << c.what << ": " << why;
    EXPECT_EQ(added->index, c.index) << c.what;
    EXPECT_EQ(added->wall.From, c.from) << c.what;
    EXPECT_EQ(added->wall.To, c.to) << c.what;
    EXPECT_EQ(added->wall.Surface, c.surface) << c.what;
  }
  // The band's other values come along: the barrier's height, subtype and flags.
  std::string why;
  const LayoutWall barrier = WallToAdd(kWalls, 0, &why)->wall;
  EXPECT_EQ(barrier.Height, kMetre);
  EXPECT_EQ(barrier.Zero1, 2);
  EXPECT_EQ(barrier.Zero2, 0x200);
}

TEST(WallToAdd, NarrowBandsSplitInHalfAndNoBandIsRefused) {
  // The start is 19685 words wide, under 2 m, and splits at 9842. The end is 1 word wide, half of
  // which truncates to 0, so To stays at 100. One end with room is enough for the wall to be
  // added.
  const std::vector<LayoutWall> narrow = {Line(0, 100, 2048, kMetre), Line(kMetre, 101, 10)};
  std::string why;
  const std::optional<NewWall> half = WallToAdd(narrow, 0, &why);
  ASSERT_TRUE(half) << why;
  EXPECT_EQ(half->wall.From, kMetre / 2);
  EXPECT_EQ(half->wall.To, 100);  // no room at the end: the new line meets the band's there
  EXPECT_NE(half->wall.From, narrow[0].From);

  // Here the start has no width and the end only 1 word, so the new line would fall on the right
  // one at both ends.
  const std::vector<LayoutWall> none = {Line(-kMetre, kMetre, 2048, kMetre), Line(-kMetre, kMetre + 1, 10)};
  EXPECT_FALSE(WallToAdd(none, 0, &why));
  EXPECT_EQ(why, "There is no room for a new band between the wall lines at -1.000 m and -1.000 m: they meet at both "
                 "ends of the section.");
}

TEST(WallToAdd, OneLineOrNone) {
  std::string why;
  // Both ends shift by the same metre, so the line keeps its slant of 5 words.
  const std::optional<NewWall> second = WallToAdd({Line(0, 5, 2048)}, 0, &why);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(second->wall.From, kMetre);
  EXPECT_EQ(second->wall.To, kMetre + 5);
  const std::optional<NewWall> first = WallToAdd({}, -1, &why);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->wall.Surface, 1);
}

}  // namespace
}  // namespace trazo
