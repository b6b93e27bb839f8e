#include <gtest/gtest.h>

#include "layout_editor/model/model_test_util.h"

namespace trazo {
namespace {

LayoutWall Wall(std::int32_t at, std::int32_t surface) { return {at, at, surface, 0, 0, 0, 0, 0}; }

// The surfaces of a section's walls, to compare orders at a glance.
std::vector<std::int32_t> Surfaces(const LayoutSection& s) {
  std::vector<std::int32_t> out;
  for (const LayoutWall& w : s.walls) out.push_back(w.Surface);
  return out;
}

TEST(WallEdits, CopiedOverARunWithIndicesFollowingAndUndo) {
  const TrackLayout example = ExampleLayout("example.toml");
  const std::vector<LayoutWall> three = {Wall(-300000, 2048), Wall(0, 1), Wall(300000, 10)};
  const TrackLayout odd = Edited(example, SetWalls(example, {1, 1}, three));
  const EditResult copied = CopyWalls(odd, 1, {3, 5});
  ASSERT_TRUE(copied.change) << copied.error;
  TrackLayout layout = odd;
  Apply(layout, *copied.change);
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    const bool three_walls = s == 1 || (s >= 3 && s <= 5);
    EXPECT_EQ(layout.sections[s].walls, three_walls ? three : example.sections[s].walls) << "section " << s;
  }
  std::int32_t next = 0;
  for (const LayoutSection& s : layout.sections) {
    EXPECT_EQ(s.WallIdx, next);
    next += static_cast<std::int32_t>(s.walls.size());
  }
  // The change starts at the run; the walls before it and their indices are left out.
  EXPECT_EQ(copied.change->first, 3);
  Revert(layout, *copied.change);
  EXPECT_TRUE(layout == odd);
}

TEST(WallEdits, AWallEditThatKeepsTheCountsChangesOnlyTheRun) {
  const TrackLayout example = ExampleLayout("example.toml");
  LayoutWall higher = example.sections[2].walls[0];
  higher.Height *= 2;
  const EditResult result = ReplaceWall(example, {2, 3}, 0, higher);
  ASSERT_TRUE(result.change) << result.error;
  EXPECT_EQ(result.change->first, 2);
  ASSERT_EQ(result.change->after.size(), 2u);
  EXPECT_EQ(result.change->after[1].walls[0], higher);
}

TEST(WallEdits, EachEditOfOneWallOverARun) {
  TrackLayout layout = ExampleLayout("oval.toml");
  const std::vector<std::int32_t> surfaces = {2048, 4, 1, 4, 2049, 10};
  struct Case {
    EditResult result;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {ReplaceWall(layout, {0, 3}, 1, Wall(-7 * 19685, 5)), {2048, 5, 1, 4, 2049, 10}},
      {InsertWall(layout, {0, 3}, 0, Wall(-9 * 19685, 2050)), {2050, 2048, 4, 1, 4, 2049, 10}},
      {InsertWall(layout, {0, 3}, 6, Wall(9 * 19685, 11)), {2048, 4, 1, 4, 2049, 10, 11}},
      {RemoveWall(layout, {0, 3}, 3), {2048, 4, 1, 2049, 10}},
      {MoveWall(layout, {0, 3}, 1, 3), {2048, 1, 4, 4, 2049, 10}},
      {MoveWall(layout, {0, 3}, 4, 0), {2049, 2048, 4, 1, 4, 10}},
      {MoveWall(layout, {0, 3}, 2, 2), surfaces},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TrackLayout edited = Edited(layout, cases[i].result);
    for (const LayoutSection& s : edited.sections) EXPECT_EQ(Surfaces(s), cases[i].expected) << "case " << i;
  }
  // Only the run changes.
  const TrackLayout one = Edited(layout, RemoveWall(layout, {1, 2}, 0));
  EXPECT_EQ(Surfaces(one.sections[0]), surfaces);
  EXPECT_EQ(Surfaces(one.sections[3]), surfaces);
  EXPECT_EQ(one.sections[3].WallIdx, layout.sections[3].WallIdx - 2);
}

// A wall line moved at one end or both, in every section of the run, each wall keeping the rest
// of its words (here a taper in section 1 that section 2 does not have).
TEST(WallEdits, AWallLineMovedAtItsEnds) {
  TrackLayout layout = ExampleLayout("oval.toml");
  LayoutWall tapered = layout.sections[1].walls[2];
  tapered.To += 19685;
  layout = Edited(layout, ReplaceWall(layout, {1, 1}, 2, tapered));
  const std::int32_t at = kurvex::gtk::MetresToWord(-2.5);
  struct Case {
    WallEnds ends;
    bool from_moves, to_moves;
  };
  for (const Case c : {Case{WallEnds::from, true, false}, Case{WallEnds::to, false, true}, Case{WallEnds::both, true, true}}) {
    const TrackLayout moved = Edited(layout, MoveWallLine(layout, {1, 2}, 2, c.ends, -2.5));
    for (int s : {1, 2}) {
      const LayoutWall& before = layout.sections[std::size_t(s)].walls[2];
      LayoutWall expected = before;
      if (c.from_moves) expected.From = at;
      if (c.to_moves) expected.To = at;
      EXPECT_EQ(moved.sections[std::size_t(s)].walls[2], expected) << "section " << s << " ends " << int(c.ends);
    }
    EXPECT_EQ(moved.sections[0].walls, layout.sections[0].walls);
    EXPECT_EQ(moved.sections[3].walls, layout.sections[3].walls);
  }
}

TEST(WallEdits, BadRunsAndMissingWallsAreRefused) {
  TrackLayout layout = ExampleLayout("oval.toml");
  layout = Edited(layout, SetWalls(layout, {2, 2}, {Wall(0, 2048), Wall(1, 10)}));
  struct Case {
    EditResult result;
    const char* error;
  };
  const Case cases[] = {
      {SetWalls(layout, {0, 4}, {}), "there is no section 4"},
      {SetWalls(layout, {-1, 2}, {}), "there is no section -1"},
      {RemoveWall(layout, {3, 1}, 0), "a run of sections goes from its first to its last, not from 3 back to 1"},
      {ReplaceWall(layout, {0, 3}, 4, Wall(0, 1)), "section 2 has no wall 4 (it has 2)"},
      {InsertWall(layout, {1, 3}, 3, Wall(0, 1)), "section 2 has no wall 3 (it has 2)"},
      {RemoveWall(layout, {0, 0}, -1), "section 0 has no wall -1 (it has 6)"},
      {MoveWall(layout, {0, 0}, 0, 6), "section 0 has no wall 6 (it has 6)"},
      {CopyWalls(layout, 7, {0, 1}), "there is no section 7 to copy walls from"},
      {MoveWallLine(layout, {1, 2}, 3, WallEnds::both, 1), "section 2 has no wall 3 (it has 2)"},
      {MoveWallLine(layout, {0, 0}, 0, WallEnds::to, 2e5), "a wall line must lie within 109092 m of the centre line"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.change.has_value()) << c.error;
    EXPECT_EQ(c.result.error, c.error);
  }
}

}  // namespace
}  // namespace trazo
