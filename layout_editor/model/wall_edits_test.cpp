/*
 * Makes wall edits on two example layouts and compares the resulting walls with the expected ones,
 * for the sections edited and for those that must stay as they were. Edited gives the layout after
 * an edit, so a test can prepare an uneven layout first and then edit that. Other checks cover the
 * renumbering of WallIdx, reverting a change, and the exact text of refusals.
 */
#include <gtest/gtest.h>

#include "layout_editor/model/model_test_util.h"

namespace trazo {
namespace {

// The same position goes to both ends, so the line has no taper; a test that needs one sets To
// separately.
LayoutWall Wall(std::int32_t at, std::int32_t surface) { return {at, at, surface, 0, 0, 0, 0, 0}; }

// The surfaces of a section's walls, to compare orders at a glance.
std::vector<std::int32_t> Surfaces(const LayoutSection& s) {
  std::vector<std::int32_t> out;
  for (const LayoutWall& w : s.walls) out.push_back(w.Surface);
  return out;
}

TEST(WallEdits, CopiedToASetWithIndicesFollowingAndUndo) {
  const TrackLayout example = ExampleLayout("example.toml");
  const std::vector<LayoutWall> three = {Wall(-300000, 2048), Wall(0, 1), Wall(300000, 10)};
  // Section 1 first gets a list unlike the example's, so that the copied walls can be told from
  // those already there.
  const TrackLayout odd = Edited(example, SetWalls(example, {1}, three));
  const EditResult copied = CopyWalls(odd, 1, {3, 4, 5, 7});
  ASSERT_TRUE(copied.change) << copied.error;
  TrackLayout layout = odd;
  Apply(layout, *copied.change);
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    // Section 6 lies between copied sections but is not in the set, so it must keep its walls even
    // though its WallIdx may move.
    const bool three_walls = s == 1 || (s >= 3 && s <= 5) || s == 7;
    EXPECT_EQ(layout.sections[s].walls, three_walls ? three : example.sections[s].walls) << "section " << s;
  }
  // A section's WallIdx is the number of walls in all sections before it, so a running sum gives
  // the expected value for each.
  std::int32_t next = 0;
  for (const LayoutSection& s : layout.sections) {
    EXPECT_EQ(s.WallIdx, next);
    next += static_cast<std::int32_t>(s.walls.size());
  }
  // The change starts at the first section of the set; the walls before it are left out.
  EXPECT_EQ(copied.change->first, 3);
  // The copy replaced whole lists and renumbered later sections; reverting must restore both,
  // which comparing the entire layout checks.
  Revert(layout, *copied.change);
  EXPECT_TRUE(layout == odd);
}

// Sections whose walls differ keep all but the one field edited; a section that lacks the wall
// refuses the edit by name.
TEST(WallEdits, OneFieldOfOneWallChangesOnlyThatField) {
  const TrackLayout example = ExampleLayout("example.toml");
  // The 5000 marks this wall as different from its counterparts. If the later edit of From copied
  // a whole wall across the set, the mark would be lost or spread.
  TrackLayout layout = Edited(example, SetWallField(example, {3}, 1, &LayoutWall::Height, 5000));
  layout = Edited(layout, RemoveWall(layout, {4}, 0));  // section 4's wall 1 is another wall
  const TrackLayout before = layout;
  const std::int32_t from = -240000;
  const TrackLayout edited = Edited(layout, SetWallField(layout, {2, 3, 4}, 1, &LayoutWall::From, from));
  for (std::size_t s = 0; s < edited.sections.size(); ++s) {
    std::vector<LayoutWall> expected = before.sections[s].walls;
    if (s >= 2 && s <= 4) expected[1].From = from;
    EXPECT_EQ(edited.sections[s].walls, expected) << "section " << s;
  }
  EXPECT_EQ(edited.sections[3].walls[1].Height, 5000);

  // Section 2 has an 8th wall and is edited first; section 4 is down to 7 and fails. The result
  // must then hold no change at all, not one for section 2 alone.
  const EditResult missing = SetWallField(layout, {2, 4}, 7, &LayoutWall::Zero1, 1);
  EXPECT_FALSE(missing.change.has_value());
  EXPECT_EQ(missing.error, "section 4 has no 8th wall (it has 7)");
}

TEST(WallEdits, EachEditOfOneWallOverASet) {
  TrackLayout layout = ExampleLayout("oval.toml");
  const std::vector<std::int32_t> surfaces = {2048, 4, 1, 4, 2049, 10};
  struct Case {
    EditResult result;
    std::vector<std::int32_t> expected;
  };
  const SectionSet all = {0, 1, 2, 3};
  // All results are made from the same unedited `layout`, so no case builds on another. Inserting
  // at 6 appends to the six walls. In the move from 1 to 3, the walls at 2 and 3 each step down by
  // one, and the moved 4 ends up beside the other 4.
  const Case cases[] = {
      {SetWallField(layout, all, 1, &LayoutWall::Surface, 5), {2048, 5, 1, 4, 2049, 10}},
      {InsertWall(layout, all, 0, Wall(-9 * 19685, 2050)), {2050, 2048, 4, 1, 4, 2049, 10}},
      {InsertWall(layout, all, 6, Wall(9 * 19685, 11)), {2048, 4, 1, 4, 2049, 10, 11}},
      {RemoveWall(layout, all, 3), {2048, 4, 1, 2049, 10}},
      {MoveWall(layout, all, 1, 3), {2048, 1, 4, 4, 2049, 10}},
      {MoveWall(layout, all, 4, 0), {2049, 2048, 4, 1, 4, 10}},
      {MoveWall(layout, all, 2, 2), surfaces},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TrackLayout edited = Edited(layout, cases[i].result);
    for (const LayoutSection& s : edited.sections) EXPECT_EQ(Surfaces(s), cases[i].expected) << "case " << i;
  }
  // Only the set changes.
  const TrackLayout one = Edited(layout, RemoveWall(layout, {1, 2}, 0));
  EXPECT_EQ(Surfaces(one.sections[0]), surfaces);
  EXPECT_EQ(Surfaces(one.sections[3]), surfaces);
  // Sections 1 and 2 each lose a wall, so section 3 starts two earlier though its own walls are
  // untouched.
  EXPECT_EQ(one.sections[3].WallIdx, layout.sections[3].WallIdx - 2);
}

// A wall line moved at one end or both, in every section of the set, each wall keeping the rest
// of its words (here a taper in section 1 that section 2 does not have).
TEST(WallEdits, AWallLineMovedAtItsEnds) {
  TrackLayout layout = ExampleLayout("oval.toml");
  LayoutWall tapered = layout.sections[1].walls[2];
  // One metre of taper makes the two ends differ in section 1, so moving one end must leave the
  // other at its own word rather than straighten the line.
  tapered.To += 19685;
  layout = Edited(layout, SetWallField(layout, {1}, 2, &LayoutWall::To, tapered.To));
  const std::int32_t at = kurvex::gtk::MetresToWord(-2.5);
  struct Case {
    WallEnds ends;
    bool from_moves, to_moves;
  };
  for (const Case c : {Case{WallEnds::from, true, false}, Case{WallEnds::to, false, true}, Case{WallEnds::both, true, true}}) {
    const TrackLayout moved = Edited(layout, MoveWallLine(layout, {1, 2}, 2, c.ends, -2.5));
    for (int s : {1, 2}) {
      // The expected wall starts from this section's own wall, not a shared one, so a taper
      // carried from section 1 into section 2 would fail.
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

TEST(WallEdits, WallsNamedByTheirPlace) {
  // Indices count from 0 and names from 1, so index 10 is the 11th. A negative index has no
  // ordinal and keeps its number, which the refusal messages quote.
  const std::pair<int, const char*> cases[] = {{0, "1st wall"},   {1, "2nd wall"},    {2, "3rd wall"},   {3, "4th wall"},
                                               {10, "11th wall"}, {11, "12th wall"},  {12, "13th wall"}, {20, "21st wall"},
                                               {21, "22nd wall"}, {110, "111th wall"}, {-1, "wall -1"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(WallName(index), name);
}

TEST(WallEdits, BadSetsAndMissingWallsAreRefused) {
  TrackLayout layout = ExampleLayout("oval.toml");
  // Section 2 is cut to two walls while the others keep six, so an index valid in section 1 can
  // fail in section 2, and the message must name section 2.
  layout = Edited(layout, SetWalls(layout, {2}, {Wall(0, 2048), Wall(1, 10)}));
  struct Case {
    EditResult result;
    const char* error;
  };
  // Moving to 6 is refused although inserting there is allowed, since a move needs an existing
  // place and the last of six is 5. The 2e5 m line is past what a 32-bit word holds: 2147483647 /
  // 19685 is about 109092 m.
  const Case cases[] = {
      {SetWalls(layout, {0, 4}, {}), "there is no section 4"},
      {SetWalls(layout, {-1, 2}, {}), "there is no section -1"},
      {SetWalls(layout, {}, {}), "no section is selected"},
      {RemoveWall(layout, {3, 1}, 0), "the sections of an edit go in ascending order, each once, not 3 then 1"},
      {RemoveWall(layout, {1, 1}, 0), "the sections of an edit go in ascending order, each once, not 1 then 1"},
      {SetWallField(layout, {0, 1, 2, 3}, 4, &LayoutWall::To, 0), "section 2 has no 5th wall (it has 2)"},
      {InsertWall(layout, {1, 2, 3}, 3, Wall(0, 1)), "section 2 has no 4th wall (it has 2)"},
      {RemoveWall(layout, {0}, -1), "section 0 has no wall -1 (it has 6)"},
      {MoveWall(layout, {0}, 0, 6), "section 0 has no 7th wall (it has 6)"},
      {CopyWalls(layout, 7, {0, 1}), "there is no section 7 to copy walls from"},
      {MoveWallLine(layout, {1, 2}, 3, WallEnds::both, 1), "section 2 has no 4th wall (it has 2)"},
      {MoveWallLine(layout, {0}, 0, WallEnds::to, 2e5), "a wall line must lie within 109092 m of the centre line"},
  };
  for (const Case& c : cases) {
    // Both halves are checked: a refusal carries no change to apply, and its message is compared
    // in full.
    EXPECT_FALSE(c.result.change.has_value()) << c.error;
    EXPECT_EQ(c.result.error, c.error);
  }
}

}  // namespace
}  // namespace trazo
