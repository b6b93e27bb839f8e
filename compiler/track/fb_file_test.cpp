/*
 * Checks the FB reader through temporary files, comparing the whole printed output as well as the
 * list it fills. The expected entry count is tested apart from the reading, since it affects only
 * the opening message. A configuration with the lists switch on is put in scope where the log
 * itself is under test.
 */
#include "track/fb_file.h"

#include <limits>

#include <gtest/gtest.h>

#include "object/track3do.h"
#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchOn;
using testing::TempDir;
using testing::WriteText;

TEST(ReadFbTest, KeepsTheLengthsInTheOrderOfTheObjectFile) {
  TempDir dir;
  ScopedConfiguration config(SwitchOn(LogSwitch::lists));
  Track3DO track;
  const std::string file = WriteText(dir, "t.FB", "1 2 3 4\n0.5 -1.25 10 0.1\n");
  // 1500 m gives an expected 38, while the file holds only two lines: the two numbers are
  // independent, and a mismatch does not stop the reading.
  EXPECT_EQ(Printed([&] { ReadFb(track, file, ExpectedFbCount(1500)); }),
            "Adding 38 FB's\n"
            "Adding FB id    0. F=  1.0000, B=  2.0000, BlF=   3.000, FlB=  4.0000\n"
            "Adding FB id    1. F=  0.5000, B= -1.2500, BlF=  10.000, FlB=  0.1000\n"
            "Added 2 FB's\n"
            "FB file loaded.\n");
  ASSERT_EQ(track.fb_list.size(), 2u);
  EXPECT_DOUBLE_EQ(track.fb_list[0].f, 1);
  EXPECT_DOUBLE_EQ(track.fb_list[0].blf, 3);
  EXPECT_DOUBLE_EQ(track.fb_list[0].b, 2);
  EXPECT_DOUBLE_EQ(track.fb_list[0].flb, 4);
  // Exact equality holds because the value was scanned as a float and then widened; 0.1 as a
  // double would differ.
  EXPECT_EQ(track.fb_list[1].flb, static_cast<double>(0.1f));
}

TEST(ReadFbTest, MissingOrBadFileKeepsTheMessagesAroundTheReading) {
  TempDir dir;
  const std::string missing = dir.File("none.FB");
  const std::string bad = WriteText(dir, "t.FB", "1 2 3 4\n1 2 x 4\n");
  Track3DO track;
  EXPECT_EQ(Printed([&] { ReadFb(track, missing, 3); }), "Error opening FB file: '" + missing + "'\nFB file loaded.\n");
  // The first line was complete before the bad one, so it is kept without any log while the lists
  // switch is off.
  EXPECT_EQ(Printed([&] { ReadFb(track, bad, 3); }),
            "Stopped reading '" + bad + "' at line 2: expected a number, found 'x'.\nFB file loaded.\n");
  EXPECT_EQ(track.fb_list.size(), 1u);
  ScopedConfiguration config(SwitchOn(LogSwitch::lists));
  // The list still holds one entry from the bad file, yet the message says 0 because it counts
  // this call's additions only.
  EXPECT_EQ(Printed([&] { ReadFb(track, missing, 3); }),
            "Adding 3 FB's\nError opening FB file: '" + missing + "'\nAdded 0 FB's\nFB file loaded.\n");
}

TEST(ReadFbTest, ExpectedCountIsTheLengthInFeetOver128) {
  EXPECT_EQ(ExpectedFbCount(1500), 38);
  // 128 feet are 39.0144 m, so these two lengths lie just below and just above the first whole
  // entry.
  EXPECT_EQ(ExpectedFbCount(39.01), 0);
  EXPECT_EQ(ExpectedFbCount(39.02), 1);
  EXPECT_EQ(ExpectedFbCount(-100), 0);
  EXPECT_EQ(ExpectedFbCount(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(ExpectedFbCount(1e300), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace kurvex
