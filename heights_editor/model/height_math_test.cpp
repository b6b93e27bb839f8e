/*
 * Checks the height formulas on small tracks built in memory, with coefficients set by hand so
 * that the expected figures can be worked out on paper. The local EndHeight and EndSlope recompute
 * the end of a section independently of the code under test. The tests of JoinToNext and
 * ApplyTyped compare those ends with the start of the following cell, including the wrap from the
 * last section to the closing column.
 */
#include "model/height_math.h"

#include "model/model_test_support.h"

namespace elevo {
namespace {

using testing::MakeTrack;

void SetCoefficients(ElevationCell& c, std::int32_t alt, std::int32_t delta3, std::int32_t delta2,
                     std::int32_t delta1) {
  c.Alt = alt;
  c.delta3 = delta3;
  c.delta2 = delta2;
  c.delta1 = delta1;
}

double EndHeight(const ElevationCell& c) { return static_cast<double>(c.Alt) + c.delta3 + c.delta2 + c.delta1; }
double EndSlope(const ElevationCell& c) { return c.delta3 + 2.0 * c.delta2 + 3.0 * c.delta1; }

TEST(InfoPanel, FiguresOfACell) {
  Track track = MakeTrack({-40000, 0, 40000}, {{60000}, {100000}, {80000}});
  // The end slope is 1000 - 800 + 300 = 500 and the end height 25700 units, or 1.30556 m. The bend
  // 2 delta2 + 6 delta1 u runs from -800 to -200, so the change of gradient is largest at the
  // start.
  SetCoefficients(track.cell(1, 2), 25000, 1000, -400, 100);
  track.cell(1, 1).Alt = 20000;
  track.cell(1, 3).Alt = 31000;
  const InfoFigures f = InfoPanel(track, 1, 2);
  EXPECT_EQ(f.height, " 1.27");
  EXPECT_EQ(f.steepness, " 0.01");
  EXPECT_EQ(f.start_gradient, "0.57294 deg");
  EXPECT_EQ(f.end_gradient, "0.28648 deg");
  EXPECT_EQ(f.start_height, "1.27 m");
  EXPECT_EQ(f.end_height, "1.3056 m");
  // Trace 2 lies 5000 units above trace 1 over a run of 40000, and -atan(0.125) is -7.125 degrees:
  // a rise toward the higher trace number counts as negative.
  EXPECT_EQ(f.camber_right, "-7.125 deg");
  EXPECT_EQ(f.camber_left, "-8.531 deg");
  EXPECT_EQ(f.max_steepness_grad, "-5.4092 min/meter") << "cut toward minus infinity, sign of the largest change";

  EXPECT_EQ(InfoPanel(track, 1, 1).camber_right, "1st trace");
  EXPECT_EQ(InfoPanel(track, 1, 1).camber_left, "-7.125 deg");
  EXPECT_EQ(InfoPanel(track, 1, 3).camber_left, "Last trace");
  EXPECT_EQ(InfoPanel(track, 1, 3).camber_right, "-8.531 deg");
  EXPECT_EQ(InfoPanel(track, 0, 1).height, " 0");

  // With a single trace both ends apply at once, and no neighbouring cell may be read.
  const Track single = MakeTrack({0}, {{1000}});
  EXPECT_EQ(InfoPanel(single, 0, 1).camber_right, "1st trace");
  EXPECT_EQ(InfoPanel(single, 0, 1).camber_left, "Last trace");
}

TEST(InfoPanel, AStraightRampHasNoChangeOfGradient) {
  Track track = MakeTrack({0}, {{100000}});
  SetCoefficients(track.cell(0, 1), -5000, -1000, 0, 0);
  const InfoFigures f = InfoPanel(track, 0, 1);
  EXPECT_EQ(f.max_steepness_grad, "0 min/meter");
  EXPECT_EQ(f.start_gradient, "-0.57294 deg");
  EXPECT_EQ(f.end_gradient, f.start_gradient);
  EXPECT_EQ(f.height, "-0.254");
}

TEST(InfoPanel, ZeroTraceLengthLeavesTheSlopeFiguresEmpty) {
  Track track = MakeTrack({-100, 100}, {{0}, {1000}});
  SetCoefficients(track.cell(0, 1), 1000, 50, 5, 1);
  const InfoFigures f = InfoPanel(track, 0, 1);
  EXPECT_EQ(f.steepness, "");
  EXPECT_EQ(f.start_gradient, "");
  EXPECT_EQ(f.end_gradient, "");
  EXPECT_EQ(f.max_steepness_grad, "");
  // Heights need no division by the length, so they are still shown: 1000 units are 0.0508 m.
  EXPECT_EQ(f.start_height, "0.0508 m");
  // Two traces at one position have no camber between them.
  track.Traces[1] = track.Traces[0];
  EXPECT_EQ(InfoPanel(track, 0, 1).camber_left, "");
}

TEST(JoinToNext, MeetsTheNextCellInHeightAndSteepness) {
  Track track = MakeTrack({0}, {{100000}, {60000}, {3}});
  // The old 77 and -33 must not influence the result, since only Alt and delta3 are inputs of the
  // join.
  SetCoefficients(track.cell(0, 1), 1000, 500, 77, -33);
  SetCoefficients(track.cell(1, 1), 3000, -600, 0, 0);
  JoinToNext(track, 1, 0);
  const ElevationCell& c = track.cell(0, 1);
  EXPECT_EQ(c.Alt, 1000);
  EXPECT_EQ(c.delta3, 500);
  EXPECT_EQ(EndHeight(c), 3000);
  EXPECT_EQ(EndSlope(c), -1000);  // -600 / 60000 * 100000

  // The required end slope rounds toward minus infinity: -7 / 3 * 60000 + 0.5 = -139999.5.
  SetCoefficients(track.cell(2, 1), 0, -7, 0, 0);
  JoinToNext(track, 1, 1);
  EXPECT_EQ(EndSlope(track.cell(1, 1)), -140000);
}

TEST(JoinToNext, TheLastSectionJoinsTheClosingColumn) {
  Track track = MakeTrack({0}, {{1000}, {1000}, {2000}});
  // A steepness of 0.25 over a length of 1000 gives the delta3 of 250 expected below.
  EXPECT_TRUE(ApplyTyped(track, 0, 1, 10, 0.25)) << "10 m widens the height range";
  EXPECT_EQ(track.cell(3, 1).Alt, track.cell(0, 1).Alt) << "section 0's start is copied into column NS";
  EXPECT_EQ(track.cell(3, 1).delta3, 250);
  EXPECT_EQ(EndHeight(track.cell(2, 1)), track.cell(0, 1).Alt) << "the last section is rejoined to the new start";
  EXPECT_EQ(EndSlope(track.cell(2, 1)), 500);  // 250 / 1000 * 2000

  // Column NS is changed on its own here, so that it differs from section 0 and the join shows
  // which of the two it reads.
  SetCoefficients(track.cell(3, 1), 777, 0, 0, 0);
  JoinToNext(track, 1, -1);
  EXPECT_EQ(EndHeight(track.cell(2, 1)), 777) << "-1 names section NS - 1";
  JoinToNext(track, 1, 3);
  EXPECT_EQ(EndHeight(track.cell(0, 1)), track.cell(1, 1).Alt) << "NS names section 0";
}

TEST(JoinToNext, AZeroTraceLengthLeavesTheCellAlone) {
  Track track = MakeTrack({0}, {{1000}, {0}});
  SetCoefficients(track.cell(0, 1), 10, 20, 30, 40);
  SetCoefficients(track.cell(1, 1), 50, 60, 0, 0);
  // 60 / 0 is infinite, which ToWord refuses before anything is stored.
  JoinToNext(track, 1, 0);
  EXPECT_EQ(track.cell(0, 1).delta2, 30);
  EXPECT_EQ(track.cell(0, 1).delta1, 40);
}

TEST(ApplyTyped, RoundsTowardZeroAfterAddingAHalf) {
  Track track = MakeTrack({0}, {{4}, {4}});
  const struct {
    double height;
    double steepness;
    std::int32_t alt;
    std::int32_t delta3;
  } cases[] = {
      {-0.00004, 0.375, 0, 2},   // -0.787 + 0.5 truncated; 1.5 + 0.5
      {-0.0001, -0.375, -1, -1},  // -1.47 truncated; -1.5 + 0.5
      {1.0, -0.125, 19685, 0},    // 19685.04 + 0.5; -0.5 + 0.5
      {-1.0, 0.1, -19684, 0},     // -19685.04 + 0.5; 0.4 + 0.5
  };
  for (const auto& c : cases) {
    ApplyTyped(track, 1, 1, c.height, c.steepness);
    EXPECT_EQ(track.cell(1, 1).Alt, c.alt) << c.height;
    EXPECT_EQ(track.cell(1, 1).delta3, c.delta3) << c.steepness;
    // Holds for each case because ApplyTyped also rejoins section s - 1.
    EXPECT_EQ(EndHeight(track.cell(0, 1)), c.alt) << "the previous section meets the new start";
  }
}

TEST(ApplyTyped, WidensTheHeightRangeOnly) {
  Track track = MakeTrack({0}, {{1000}, {1000}});
  // A height of 0 needs a maximum of exactly 5, which the track already has, and an equal limit
  // does not count as widening.
  EXPECT_FALSE(ApplyTyped(track, 1, 1, 0, 0));
  EXPECT_DOUBLE_EQ(track.height_max, 5);
  EXPECT_TRUE(ApplyTyped(track, 1, 1, -20, 0));
  // Alt holds whole length units, so the limit follows the rounded height and can miss -25 by a
  // fraction of 0.1 mm.
  EXPECT_NEAR(track.height_min, -25, 1e-4);
  EXPECT_DOUBLE_EQ(track.height_max, 5);
  // -19 needs only -24, and the range does not shrink back.
  EXPECT_FALSE(ApplyTyped(track, 1, 1, -19, 0));
  EXPECT_NEAR(track.height_min, -25, 1e-4);
  EXPECT_TRUE(ApplyTyped(track, 1, 1, 2, 0));
  EXPECT_NEAR(track.height_max, 7, 1e-4);
}

TEST(HeightAt, FollowsTheCubicAlongTheTrace) {
  Track track = MakeTrack({0}, {{100000}, {100000}});
  SetCoefficients(track.cell(1, 1), 10000, 2000, -300, 40);
  const double start = track.cell(1, 1).trace_start;
  const double end = track.cell(2, 1).trace_start;
  EXPECT_DOUBLE_EQ(start, 5.08);
  EXPECT_DOUBLE_EQ(HeightAt(track, 1, 1, start), 10000 * kUnit);
  // At u = 1 the terms add up to 10000 + 2000 - 300 + 40 = 11740.
  EXPECT_DOUBLE_EQ(HeightAt(track, 1, 1, end), 11740 * kUnit);
  // At u = 1/2 the terms weigh 1/2, 1/4 and 1/8: 1000, -75 and 5.
  EXPECT_DOUBLE_EQ(HeightAt(track, 1, 1, (start + end) / 2), (10000 + 1000 - 75 + 5) * kUnit);
}

}  // namespace
}  // namespace elevo
