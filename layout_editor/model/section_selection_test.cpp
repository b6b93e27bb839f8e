#include <gtest/gtest.h>

#include "layout_editor/model/section_selection.h"

namespace trazo {
namespace {

// Clicks as the list and the plan pass them on: plain, Ctrl (toggle), Shift (extend).
TEST(SectionSelection, ClicksToggleAndExtend) {
  SectionSelection selection;
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(selection.current(), -1);
  selection.SelectOnly(2);
  selection.Toggle(7);
  EXPECT_EQ(selection.sections(), (SectionSet{2, 7}));
  EXPECT_EQ(selection.current(), 7);
  EXPECT_FALSE(selection.Contains(4));

  selection.ExtendTo(4);  // from the anchor, 7
  EXPECT_EQ(selection.sections(), (SectionSet{4, 5, 6, 7}));
  EXPECT_EQ(selection.current(), 4);
  selection.ExtendTo(9);  // the anchor stays
  EXPECT_EQ(selection.sections(), (SectionSet{7, 8, 9}));

  selection.Toggle(9);  // the current one out: the nearest before it takes over
  EXPECT_EQ(selection.sections(), (SectionSet{7, 8}));
  EXPECT_EQ(selection.current(), 8);
  selection.Toggle(7);
  selection.Toggle(8);  // the last one left stays
  EXPECT_EQ(selection.sections(), (SectionSet{8}));

  selection.Add({3, 1});
  EXPECT_EQ(selection.sections(), (SectionSet{1, 3, 8}));
  EXPECT_EQ(selection.current(), 1);
  selection.Set({5, 2, 5}, 9);  // a current outside the set gives way to the last
  EXPECT_EQ(selection.sections(), (SectionSet{2, 5}));
  EXPECT_EQ(selection.current(), 5);
}

TEST(SectionSelection, KeptWithinAShorterTrack) {
  SectionSelection selection;
  selection.Set({1, 6, 8}, 8);
  selection.Keep(7);
  EXPECT_EQ(selection.sections(), (SectionSet{1, 6}));
  EXPECT_EQ(selection.current(), 6);
  selection.Keep(1);  // none left: the last section of the track
  EXPECT_EQ(selection.sections(), (SectionSet{0}));
  selection.Keep(0);
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(selection.current(), -1);
}

}  // namespace
}  // namespace trazo
