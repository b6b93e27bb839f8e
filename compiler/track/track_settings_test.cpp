/*
 * Feeds small settings files to ReadStalls and checks both the grid boxes and the printed text.
 * StallBlock supplies the complete first block that arms the reading, so only lines written after
 * it can make boxes. The list of boxes is printed only in the test that switches trackgrid on.
 */
#include "track/track_settings.h"

#include <gtest/gtest.h>

#include "object/track3do.h"
#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchOn;
using testing::TempDir;
using testing::WriteText;

// One block of the twenty stall lines, stall n at (x0 + 10 n, y).
std::string StallBlock(double x0, double y) {
  std::string block;
  for (int n = 0; n < 20; ++n) {
    block += "stall_" + std::to_string(n) + " = " + std::to_string(x0 + 10 * n) + " " + std::to_string(y) + "\n";
  }
  return block;
}

TEST(ReadStallsTest, OnlyTheSecondStallBlockMakesGridBoxes) {
  TempDir dir;
  ScopedConfiguration config(SwitchOn(LogSwitch::trackgrid));
  const std::string head = "[track]\nname = t\n\n[pits]\n";
  {
    Track3DO track;
    const std::string file = WriteText(dir, "one.INI", head + StallBlock(100, -5));
    EXPECT_EQ(Printed([&] { ReadStalls(track, file); }), "0 Gridboxes: \nIni file loaded\n");
    EXPECT_TRUE(track.grid_boxes.empty());
  }
  Track3DO track;
  std::string two = head + StallBlock(100, -5) + "[grid]\n   stall_0 = 20 -3 comment\n stall_1 = 12.25 3\n";
  // None of the first three lines makes a box: 20 is out of range, 01 has a leading zero, and the
  // third line's first word is "x". The closing stall_19 does make one, at 2 + 1.5 = 3.5, since
  // the reading was armed by the first block.
  two += "stall_20 = 1 1\nstall_01 = 1 1\nx stall_2 = 1 1\nstall_19 = 2 -3\n";
  EXPECT_EQ(Printed([&] { ReadStalls(track, WriteText(dir, "two.INI", two)); }),
            "3 Gridboxes: \n"
            "[  0]:     21.500,     -3.000\n"
            "[  1]:     13.750,      3.000\n"
            "[  2]:      3.500,     -3.000\n"
            "Ini file loaded\n");
  ASSERT_EQ(track.grid_boxes.size(), 3u);
  EXPECT_EQ(track.grid_boxes[2].id, 2);
  EXPECT_DOUBLE_EQ(track.grid_boxes[1].lon, 13.75);
}

TEST(ReadStallsTest, AStallLineWithoutNumbersStopsTheReading) {
  TempDir dir;
  Track3DO track;
  const std::string file =
      WriteText(dir, "t.INI", StallBlock(0, 0) + "stall_0 = 5 1\nstall_1 = five 1\nstall_2 = 7 1\n");
  EXPECT_EQ(Printed([&] { ReadStalls(track, file); }),
            "Stopped reading '" + file + "' at line 22: expected a number, found 'five'.\nIni file loaded\n");
  ASSERT_EQ(track.grid_boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(track.grid_boxes[0].lon, 6.5);
}

TEST(ReadStallsTest, MissingFileIsReportedAndTheListPrinted) {
  TempDir dir;
  Track3DO track;
  AddGridBox(track, 1, 2);
  const std::string file = dir.File("none.INI");
  // The box added beforehand must survive the failed load. It does not appear in the output,
  // because trackgrid is not switched on here.
  EXPECT_EQ(Printed([&] { ReadStalls(track, file); }),
            "Could not load .ini file - '" + file + "' - quite a big problem!\nIni file loaded\n");
  EXPECT_EQ(track.grid_boxes.size(), 1u);
}

}  // namespace
}  // namespace kurvex
