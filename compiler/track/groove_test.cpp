/*
 * Checks the groove index on entries added by hand, then the file reader that fills it. The lookup
 * tests fix which entries answer a lon: those of its own 10 m bucket, never a neighbour's, with
 * defaults where there are none. The reader tests compare the complete printed output and the
 * number of entries kept, so a change in a message or in the choice between stopping and skipping
 * shows up. Logging stays off unless a test puts a configuration with the trackgroove switch in
 * scope.
 */
#include "track/groove.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchOn;
using testing::TempDir;
using testing::WriteText;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 100 m track (12 buckets, lon 0 to 120): two entries in bucket 0, one in bucket 1, none in
// bucket 2, two in bucket 3.
GrooveIndex SampleIndex() {
  // ceil(100 / 10) + 2 gives the 12 buckets, so entries up to just below 120 m are accepted on a
  // 100 m track.
  GrooveIndex index(100);
  for (const GrooveEntry& e : {GrooveEntry{0, 1, 0.2, 2, 1}, GrooveEntry{1, 3, 0.6, 6, 3},
                               GrooveEntry{2, -2, 0.5, 15, 2.5}, GrooveEntry{3, 0, 1, 30, 2},
                               GrooveEntry{4, 5, 0, 35, 4}}) {
    EXPECT_TRUE(index.Add(e));
  }
  return index;
}

TEST(GrooveIndexTest, LookupsStayInTheBucketOfTheLon) {
  const GrooveIndex index = SampleIndex();
  EXPECT_EQ(index.BucketCount(), 12);
  const struct {
    double lon;
    bool interpolated;
    double lateral, opacity, width;
  } cases[] = {
      {4, true, 2, 0.4, 2},           // between the two entries of bucket 0
      {0, true, 0, 0, 0},             // before the first: extrapolated from the first two
      {8, false, 3, 0.6, 3},          // past the last entry of bucket 0: its values
      {9.999, false, 3, 0.6, 3},
      {10, false, -2, 0.5, 2.5},      // bucket boundary: bucket 1 only, never bucket 0
      {12, false, -2, 0.5, 2.5},      // a one-entry bucket answers its entry everywhere
      {19.5, false, -2, 0.5, 2.5},
      {25, false, 0, 0, 2.0},         // empty bucket: the defaults
      {30, true, 0, 1, 2},
      {39, false, 5, 0, 4},
      // outside the buckets, or not a position: the empty-bucket answer
      {-0.5, false, 0, 0, 2.0},
      {120, false, 0, 0, 2.0},
      {1e300, false, 0, 0, 2.0},
      {kNaN, false, 0, 0, 2.0},
      {kInf, false, 0, 0, 2.0},
      {-kInf, false, 0, 0, 2.0},
  };
  // At lon 4 the lateral is 3 + (1 - 3) * (6 - 4) / (6 - 2) = 2. At lon 0 the same line gives 3 -
  // 2 * 6 / 4 = 0, a true extrapolation that happens to equal the default, so only the
  // interpolated flag tells the two apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lon);
    EXPECT_DOUBLE_EQ(index.GrooveLateral(c.lon), c.lateral);
    EXPECT_DOUBLE_EQ(index.GrooveOpacity(c.lon), c.opacity);
    EXPECT_DOUBLE_EQ(index.GrooveWidth(c.lon), c.width);
    // The pair lookup must agree with the single ones; it alone reports whether two entries were
    // used.
    const GrooveSample pair = index.GrooveLateralAndOpacity(c.lon);
    EXPECT_EQ(pair.interpolated, c.interpolated);
    EXPECT_DOUBLE_EQ(pair.lateral, c.lateral);
    EXPECT_DOUBLE_EQ(pair.opacity, c.opacity);
  }
}

TEST(GrooveIndexTest, EntriesWithoutAPlaceAreRefused) {
  GrooveIndex index(100);
  // The first four entries fail on their lon, the last three on another value at a valid lon of 5,
  // so both conditions of Add are exercised.
  for (const GrooveEntry& e : {GrooveEntry{0, 0, 0, -0.5, 1}, GrooveEntry{0, 0, 0, 120, 1},
                               GrooveEntry{0, 0, 0, kNaN, 1}, GrooveEntry{0, 0, 0, kInf, 1},
                               GrooveEntry{0, kNaN, 0, 5, 1}, GrooveEntry{0, 0, kInf, 5, 1},
                               GrooveEntry{0, 0, 0, 5, kNaN}}) {
    EXPECT_FALSE(index.Add(e));
  }
  // A refused entry must not raise the count.
  EXPECT_EQ(index.Count(), 0);
  // 119.99 falls in bucket 11, the last one, whereas 120 would need bucket 12.
  EXPECT_TRUE(index.Add({0, 0, 0, 119.99, 1}));
  // A track length that is not a number, or negative, leaves no bucket at all.
  for (double length : {kNaN, -100.0, -kInf}) {
    // For -100 the formula gives -10 + 2 = -8, which becomes 0 buckets; NaN fails the same
    // comparison.
    GrooveIndex none(length);
    EXPECT_EQ(none.BucketCount(), 0);
    EXPECT_FALSE(none.Add({0, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(none.GrooveWidth(0), 2.0);
  }
}

// Far along a very long track the buckets are kept by key, with the same answers.
TEST(GrooveIndexTest, BucketsFarAlongAVeryLongTrackAnswerAlike) {
  GrooveIndex index(3e7);
  // 1000 m lies in bucket 100, held in the array; 1.5e7 m lies in bucket 1,500,000, beyond the
  // array limit of 1,048,576, and is held by key.
  for (double base : {1000.0, 1.5e7}) {
    EXPECT_TRUE(index.Add({0, 1, 0.2, base + 2, 1}));
    EXPECT_TRUE(index.Add({1, 3, 0.6, base + 6, 3}));
    SCOPED_TRACE(base);
    EXPECT_DOUBLE_EQ(index.GrooveLateral(base + 4), 2);
    EXPECT_DOUBLE_EQ(index.GrooveWidth(base + 9), 3);
    // This lon is in the next bucket, where nothing was added: the array does not reach that far
    // and the key is not found, so the default answers.
    EXPECT_DOUBLE_EQ(index.GrooveOpacity(base + 15), 0);
  }
}

// Near and far buckets in ascending lon, each bucket's entries in the order they were added.
TEST(GrooveIndexTest, EveryEntryIsVisitedInLonOrder) {
  GrooveIndex index(3e7);
  // The two far entries are added in descending lon, so their order in the result depends on the
  // keys being sorted. Lon 4 is added before lon 3 in the same bucket and must stay first, as
  // entries within a bucket are not sorted.
  for (const double lon : {2.5e7, 30.0, 1.5e7, 4.0, 3.0}) EXPECT_TRUE(index.Add({int(lon), 0, 1, lon, 2}));
  std::vector<int> ids;
  index.ForEachEntry([&](const GrooveEntry& e) { ids.push_back(e.id); });
  EXPECT_EQ(ids, (std::vector<int>{4, 3, 30, 15000000, 25000000}));
}

TEST(GrooveIndexTest, TwoEntriesAtOneLonGiveTheLaterValueNotANaN) {
  GrooveIndex index(100);
  index.Add({0, 1, 0.25, 5, 1});
  index.Add({1, 3, 0.75, 5, 2});
  // With both entries at lon 5 the divisor is 0. Asking for 0 divides a nonzero number by it and
  // gives an infinity, asking for 5 gives 0 / 0, which is NaN; both must fall back to the later
  // entry.
  for (double lon : {0.0, 5.0}) {
    EXPECT_DOUBLE_EQ(index.GrooveLateral(lon), 3);
    EXPECT_DOUBLE_EQ(index.GrooveOpacity(lon), 0.75);
    EXPECT_DOUBLE_EQ(index.GrooveWidth(lon), 2);
  }
}

TEST(ReadGrooveTest, LogsEveryLineUnderItsSwitch) {
  TempDir dir;
  const std::string file = WriteText(dir, "t.GRV", "GROOVE\n7 1.5 0.25 2 2.5\n8 -1.5 0.5 6 3\n");
  ScopedConfiguration config(SwitchOn(LogSwitch::trackgroove));
  GrooveIndex index(100);
  EXPECT_EQ(Printed([&] { ReadGroove(index, file); }),
            "1st Line: 'GROOVE'\n"
            "7,      1.5000,      1.5000,      0.2500,      0.2500,      2.0000,      2.5000\n"
            "8,     -1.5000,     -1.5000,      0.5000,      0.5000,      6.0000,      3.0000\n"
            "Finished loading from groove file\n"
            "Groove file closed\n");
  EXPECT_EQ(index.Count(), 2);
  // Halfway between lon 2 and lon 6, laterals 1.5 and -1.5 average to 0.
  EXPECT_DOUBLE_EQ(index.GrooveLateral(4), 0);
  // %f reads single precision.
  GrooveIndex tenth(100);
  Printed([&] { ReadGroove(tenth, WriteText(dir, "p.GRV", "G\n1 0.1 0 3 1\n")); });
  // A single entry is answered without interpolation, so the float's widened value comes back
  // unchanged and can be compared exactly.
  EXPECT_EQ(tenth.GrooveLateral(3), static_cast<double>(0.1f));
}

TEST(ReadGrooveTest, BadInputIsReportedAndTheCompileGoesOn) {
  TempDir dir;
  const struct {
    std::string text;
    int kept;
    std::string printed;
  } cases[] = {
      {"G\n1 0 0.5 2 1\n2 0 0.5 abc 1\n3 0 0.5 4 1\n", 1,
       "Stopped reading '%F' at line 3: expected a number, found 'abc'.\n"},
      {"G\n1 0 0.5 2 1\n2 0 0.5\n", 1, "Stopped reading '%F' at line 4: expected a number, found the end of the file.\n"},
      {"G\n1 0 0.5 -3 1\n2 0 0.5 500 1\n3 0 nan 5 1\n4 0 0.5 6 1\n", 1,
       "Skipped the groove entry at line 2 of '%F': lon -3.000000 lies outside 0 to 120 m.\n"
       "Skipped the groove entry at line 3 of '%F': lon 500.000000 lies outside 0 to 120 m.\n"
       "Skipped the groove entry at line 4 of '%F': a value is not a finite number.\n"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const std::string file = WriteText(dir, "t.GRV", c.text);
    std::string expected = c.printed;
    // %F stands for the temporary file's path, which is known only at run time and may occur
    // several times in one text.
    for (std::size_t at; (at = expected.find("%F")) != std::string::npos;) expected.replace(at, 2, file);
    GrooveIndex index(100);
    EXPECT_EQ(Printed([&] { ReadGroove(index, file); }), expected) << c.text;
    EXPECT_EQ(index.Count(), c.kept) << c.text;
  }
}

TEST(ReadGrooveTest, MissingFileGivesAnEmptyIndex) {
  TempDir dir;
  const std::string file = dir.File("none.GRV");
  GrooveIndex index(100);
  EXPECT_EQ(Printed([&] { ReadGroove(index, file); }), "Error opening groove file: '" + file + "'\n");
  ScopedConfiguration config(SwitchOn(LogSwitch::trackgroove));
  // The two closing log lines are printed even though the file could not be opened.
  EXPECT_EQ(Printed([&] { ReadGroove(index, file); }), "Error opening groove file: '" + file +
                                                           "'\nFinished loading from groove file\nGroove file closed\n");
  EXPECT_EQ(index.Count(), 0);
}

TEST(ReadGrooveTest, AFileThatCannotBeReadSaysWhy) {
  TempDir dir;
  const std::string folder = dir.File("t.GRV");
  std::filesystem::create_directory(folder);
  GrooveIndex index(100);
  // A folder under the file's name exists but cannot be read as a file, which reaches a failure
  // other than a missing file.
  const std::string printed = Printed([&] { ReadGroove(index, folder); });
#ifdef _WIN32
  const std::string what = "cannot open";  // Windows refuses to open a folder as a file
#else
  const std::string what = "cannot read";  // a POSIX system opens it, and reading fails
#endif
  // rfind from position 0 succeeds only for a prefix, so the text after the last colon is left
  // unchecked.
  EXPECT_EQ(printed.rfind("Error opening groove file: '" + folder + "'\n  (" + what + " '" + folder + "': ", 0), 0u)
      << printed;
  EXPECT_EQ(index.Count(), 0);
}

}  // namespace
}  // namespace kurvex
