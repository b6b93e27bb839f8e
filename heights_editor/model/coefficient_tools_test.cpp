/*
 * Checks the tools that rewrite height coefficients over a range of sections and a set of traces.
 * The fixture tests load a track, keep a copy of it, run a tool, then compare cells with the copy
 * and check that section ends meet the next starts. The copy has to be taken before the tool runs,
 * because the tools change the track in place. The tests of GenerateFromPoints use a straight
 * track built in memory instead, with base points that go through a temporary file, LoadPoints and
 * ConvertPositions.
 */
#include "model/coefficient_tools.h"

#include <climits>

#include "model/height_math.h"
#include "model/model_test_support.h"

namespace elevo {
namespace {

using testing::FixtureTrack;
using testing::MakeTrack;

// Traces are numbered from 1, so trace t sits at index t - 1, and the entries not named stay
// false.
TraceSet Traces(std::initializer_list<int> traces) {
  TraceSet set{};
  for (int t : traces) set[t - 1] = true;
  return set;
}
const TraceSet kAll = [] {
  TraceSet set;
  set.fill(true);
  return set;
}();

// The cubic at u = 1, where every power of u is 1. Alt is widened to double first so that the sum
// cannot overflow a 32-bit word.
double EndHeight(const ElevationCell& c) { return static_cast<double>(c.Alt) + c.delta3 + c.delta2 + c.delta1; }

// Compares the four coefficients of each cell and nothing else of the track. Both tracks need the
// same shape, because the cell count is taken from a.
bool SameCoefficients(const Track& a, const Track& b) {
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    const ElevationCell& x = a.cells[i];
    const ElevationCell& y = b.cells[i];
    if (x.Alt != y.Alt || x.delta3 != y.delta3 || x.delta2 != y.delta2 || x.delta1 != y.delta1) return false;
  }
  return true;
}

// Every section s of trace t in the range ends where section s + 1 starts.
void ExpectJoined(const Track& track, int t, int from, int to) {
  // With to = NS - 1 the last step reads column NS, the closing column. Heights are compared here,
  // not slopes.
  for (int s = from; s <= to; ++s) {
    EXPECT_EQ(EndHeight(track.cell(s, t)), track.cell(s + 1, t).Alt) << "section " << s << " trace " << t;
  }
}

using ToolsTest = testing::TempDir;

TEST_F(ToolsTest, MergeOverOneSectionEqualsAJoin) {
  const Track loaded = LoadFixture(FixtureTrack());
  for (int s = 0; s < loaded.ns; ++s) {
    for (int t : {1, 2}) {  // trace 3 is reversed in section 1
      Track merged = loaded;
      Track joined = loaded;
      Merge(merged, s, s, Traces({t}));
      JoinWithTruncation(joined, t, s);
      // Fixture delta3 is 100 * section - (trace - 1), so among these cases only section 0 of
      // trace 2 is negative: its -1 becomes Fix(-0.5) = 0, the + 1 expected below.
      if (loaded.cell(s, t).delta3 >= 0) {
        EXPECT_TRUE(SameCoefficients(merged, joined)) << "section " << s << " trace " << t;
      } else {
        // The start slope is rebuilt as Fix(delta3 + 0.5), one less in size for a negative one.
        EXPECT_EQ(merged.cell(s, t).delta3, loaded.cell(s, t).delta3 + 1);
        EXPECT_EQ(merged.cell(s, t).Alt, loaded.cell(s, t).Alt);
        ExpectJoined(merged, t, s, s);
      }
    }
  }
}

TEST_F(ToolsTest, MergeMakesOneCurveFromTheRangeStartToTheNextSection) {
  Track track = LoadFixture(FixtureTrack());
  const Track before = track;
  Merge(track, 0, 2, Traces({1, 3}));
  for (int t : {1, 3}) {
    EXPECT_EQ(track.cell(0, t).Alt, before.cell(0, t).Alt);
    ExpectJoined(track, t, 0, 2);
    EXPECT_EQ(track.cell(3, t).Alt, before.cell(3, t).Alt) << "the section after the range stays";
  }
  // An inner section now starts on the merged curve; an unchanged Alt would mean that nothing was
  // merged.
  EXPECT_NE(track.cell(1, 1).Alt, before.cell(1, 1).Alt);
  // Runs to NS inclusive so that the closing column of the unchosen trace is covered too.
  for (int s = 0; s <= track.ns; ++s) {
    EXPECT_EQ(track.cell(s, 2).Alt, before.cell(s, 2).Alt) << "trace 2 was not chosen";
    EXPECT_EQ(track.cell(s, 2).delta1, before.cell(s, 2).delta1);
  }
}

TEST_F(ToolsTest, CopyFromTheLapStart) {
  Track track = LoadFixture(FixtureTrack());
  const Track before = track;
  CopyToOtherTraces(track, 0, 1, 2, Traces({1, 3}));
  for (int t : {1, 3}) {
    // Trace 2 starts section 0 at 40010, its neighbours at 40000 and 40020, so equality shows that
    // the copy took place.
    for (int s : {0, 1}) EXPECT_EQ(track.cell(s, t).Alt, before.cell(s, 2).Alt);
    EXPECT_EQ(track.cell(0, t).delta3, before.cell(0, 2).delta3);
    const ElevationCell& closing = track.cell(track.ns, t);
    EXPECT_EQ(closing.Alt, track.cell(0, t).Alt) << "column NS follows the new section 0";
    EXPECT_EQ(closing.delta3, track.cell(0, t).delta3);
    EXPECT_EQ(closing.delta2, track.cell(0, t).delta2);
    EXPECT_EQ(closing.delta1, track.cell(0, t).delta1);
    ExpectJoined(track, t, track.ns - 1, track.ns - 1);  // the section before the range
    EXPECT_EQ(track.cell(2, t).Alt, EndHeight(track.cell(1, t))) << "the section after starts at the range's end";
  }
}

TEST_F(ToolsTest, CopyToTheLapEndSetsTheStartOfSectionZero) {
  Track track = LoadFixture(FixtureTrack());
  const Track before = track;
  const int last = track.ns - 1;
  CopyToOtherTraces(track, 1, last, 1, Traces({2}));
  // Fixture delta1 is 3 on trace 1 and 4 on trace 2, so this cannot pass without the copy.
  for (int s = 1; s < last; ++s) EXPECT_EQ(track.cell(s, 2).delta1, before.cell(s, 1).delta1);
  // The source's last section ends at 43000 + 300 - 21 + 3 = 43282, which replaces the old start
  // of 40010.
  EXPECT_EQ(track.cell(0, 2).Alt, EndHeight(before.cell(last, 1)));
  EXPECT_NE(track.cell(0, 2).Alt, before.cell(0, 2).Alt);
  EXPECT_EQ(track.cell(track.ns, 2).Alt, track.cell(0, 2).Alt) << "section 0 and column NS stay one place";
  EXPECT_EQ(track.cell(track.ns, 2).delta3, track.cell(0, 2).delta3);
  ExpectJoined(track, 2, 0, 0);
}

TEST_F(ToolsTest, FixJoinsEverySectionAndASecondFixChangesNothing) {
  Track track = LoadFixture(FixtureTrack());
  // Before the fix, section 0 of trace 1 ends at 40003 while section 1 starts at 41000.
  FixMismatches(track, 0, track.ns - 1, kAll);
  for (int t = 1; t <= track.nt; ++t) ExpectJoined(track, t, 0, track.ns - 1);
  const Track once = track;
  FixMismatches(track, 0, track.ns - 1, kAll);
  EXPECT_TRUE(SameCoefficients(track, once));
}

TEST_F(ToolsTest, RangesThatNoToolAccepts) {
  const Track loaded = LoadFixture(FixtureTrack());
  Points none;
  for (Task task : {Task::Merge, Task::CopyToOtherTraces, Task::FixMismatches, Task::GenerateFromPoints}) {
    // In turn: a reversed range, one that starts before section 0, and one that starts past the
    // last section.
    for (auto [from, to] : {std::pair{2, 1}, {-1, 2}, {loaded.ns, loaded.ns + 3}}) {
      Track track = loaded;
      RunTask(task, track, none, from, to, 1, kAll);
      EXPECT_TRUE(SameCoefficients(track, loaded)) << static_cast<int>(task) << " " << from << ".." << to;
    }
  }
  // To beyond the last section is the last section.
  Track clamped = loaded;
  Track exact = loaded;
  FixMismatches(clamped, 1, 99, kAll);
  FixMismatches(exact, 1, loaded.ns - 1, kAll);
  EXPECT_TRUE(SameCoefficients(clamped, exact));
  // Without this check the comparison above would also pass if neither call did anything.
  EXPECT_FALSE(SameCoefficients(clamped, loaded));
  // A source trace that does not exist copies nothing.
  Track copied = loaded;
  CopyToOtherTraces(copied, 0, 1, 4, kAll);
  EXPECT_TRUE(SameCoefficients(copied, loaded));

  // Halves go to the even neighbour, so 2.5 reads as 2 and 3.5 as 4. Values too large for an int
  // stop at its limits.
  const struct {
    const char* text;
    int value;
  } fields[] = {{"3", 3}, {"", 0}, {"abc", 0}, {" 2.5", 2}, {"3.5x", 4}, {"-1", -1}, {"1e20", INT_MAX}, {"-1e20", INT_MIN}};
  for (const auto& f : fields) EXPECT_EQ(RangeField(f.text), f.value) << f.text;
}

TEST_F(ToolsTest, ZeroTraceLengthsAreSkippedNotWritten) {
  Track track = MakeTrack({0, 100}, {{10000}, {0}, {10000}, {10000}});
  // Each cell ends at 550 while the next starts at 500, so a join would show: between equal
  // lengths the arithmetic of JoinToNext turns delta2 = 7 and delta1 = 3 into -120 and 80.
  for (ElevationCell& c : track.cells) {
    c.Alt = 500;
    c.delta3 = 40;
    c.delta2 = 7;
    c.delta1 = 3;
  }
  const Track before = track;
  for (Task task : {Task::Merge, Task::CopyToOtherTraces, Task::FixMismatches}) {
    Track t = before;
    RunTask(task, t, Points(), 0, 3, 1, Traces({2}));
    // Section 0 cannot be joined to the zero-length section 1: its curve stays.
    EXPECT_EQ(t.cell(0, 2).delta2, 7) << static_cast<int>(task);
    EXPECT_EQ(t.cell(0, 2).delta1, 3) << static_cast<int>(task);
  }
  Track merged = before;
  Merge(merged, 1, 1, kAll);
  EXPECT_TRUE(SameCoefficients(merged, before)) << "no curve over a range of length 0";
}

// A straight track of ten 5.08 m sections with base points every 2 m on an incline of 5 %.
class GenerateTest : public testing::TempDir {
 protected:
  Track track = MakeTrack({-100000, 100000}, std::vector<testing::SectionShape>(10, {100000}));
  Points points;

  void LoadIncline(const std::string& assignment, int count) {
    // The assignment is the first line, followed by "distance;height" lines. A count of 26 reaches
    // from 0;1 to 50;3.5, almost the whole 50.8 m of track.
    std::string text = assignment + "\r\n";
    for (int i = 0; i < count; ++i) {
      // Appended one by one: GCC 12 at -O2 warns wrongly (-Wrestrict) about string + string.
      text += std::to_string(2 * i);
      text += ';';
      text += std::to_string(1 + 0.05 * 2 * i);
      text += "\r\n";
    }
    std::string warning;
    points = LoadPoints(Write("points.txt", text), &warning);
    ConvertPositions(points, track);
  }
};

TEST_F(GenerateTest, AStraightInclineGivesStraightRamps) {
  LoadIncline("0;-1", 26);
  const Track before = track;
  GenerateFromPoints(track, points, 2, 7, kAll);
  // Up to the rounding of the fit to whole length units (0.05 mm): a bend would be thousands.
  for (int s = 2; s <= 7; ++s) {
    const ElevationCell& c = track.cell(s, 1);
    // The tolerance of 1e-4 m is about two length units. Section 2, for example, starts at 10.16 m
    // and should lie at 1.508 m, with a delta3 of 0.05 * 100000 = 5000.
    EXPECT_NEAR(c.Alt * kUnit, 1 + 0.05 * track.sections[s].start, 1e-4) << s;
    EXPECT_NEAR(c.delta3, 0.05 * c.trace_length, 4) << s;
  }
  for (int s = 2; s <= 6; ++s) {
    EXPECT_NEAR(track.cell(s, 1).delta2, 0, 8) << s;
    EXPECT_NEAR(track.cell(s, 1).delta1, 0, 8) << s;
  }
  EXPECT_EQ(track.cell(7, 1).delta2, before.cell(7, 1).delta2) << "the range's last section keeps its curve";
  EXPECT_EQ(track.cell(1, 1).Alt, before.cell(1, 1).Alt);
  // Starts at section 1: it lies before the range and keeps its Alt, but its curve has to bend to
  // meet the new start of section 2.
  ExpectJoined(track, 1, 1, 6);
  for (int s = 0; s <= track.ns; ++s) EXPECT_EQ(track.cell(s, 2).Alt, before.cell(s, 2).Alt) << "trace 2 has no pair";
}

TEST_F(GenerateTest, SectionZeroIsCopiedIntoTheClosingColumn) {
  LoadIncline("0;0", 26);
  GenerateFromPoints(track, points, 0, 3, Traces({2}));
  EXPECT_EQ(track.cell(10, 2).Alt, track.cell(0, 2).Alt);
  EXPECT_EQ(track.cell(10, 2).delta3, track.cell(0, 2).delta3);
  // Section 9 lies outside the range 0..3, yet its end is the start of section 0 and has to follow
  // it.
  ExpectJoined(track, 2, 9, 9);
  EXPECT_EQ(track.cell(0, 1).Alt, 0) << "trace 1 was not chosen";
}

TEST_F(GenerateTest, UnusablePointsChangeNothing) {
  const Track before = track;
  GenerateFromPoints(track, points, 0, 9, kAll);
  EXPECT_TRUE(SameCoefficients(track, before)) << "no points file";
  LoadIncline("0;0", 3);
  GenerateFromPoints(track, points, 0, 9, kAll);
  EXPECT_TRUE(SameCoefficients(track, before)) << "three points are too few";
}

TEST_F(GenerateTest, PointsAtOneDistanceDoNotBreakTheFit) {
  std::string warning;
  // Three points share the distance 8 m, one of them 0.7 m above the others, so a slope taken
  // between them would divide by zero. The remaining points lie on an incline of 5 %.
  points = LoadPoints(Write("points.txt", "0\r\n2;1\r\n8;1.3\r\n8;1.3\r\n8;2\r\n14;1.6\r\n20;1.9\r\n26;2.2\r\n"
                                        "32;2.5\r\n40;2.9\r\n46;3.2\r\n"),
                      &warning);
  ConvertPositions(points, track);
  GenerateFromPoints(track, points, 0, 9, kAll);
  for (int s = 0; s < 10; ++s) {
    // The bounds are wide on purpose: the input heights run from 1 to 3.2 m, and a broken fit
    // would leave this band.
    EXPECT_GT(track.cell(s, 1).Alt * kUnit, 0.5) << s;
    EXPECT_LT(track.cell(s, 1).Alt * kUnit, 4) << s;
  }
}

}  // namespace
}  // namespace elevo
