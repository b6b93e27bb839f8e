#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_editor/model/model_test_util.h"
#include "track/gtk_records.h"

namespace trazo {
namespace {

using ::testing::HasSubstr;

TEST(CloseLoop, TheExampleIsClosedAndOpensByAKnownAmount) {
  const TrackLayout example = ExampleLayout("example.toml");
  EXPECT_TRUE(kurvex::IsClosed(GapOf(example)));
  const TrackLayout open = Edited(example, SetStraightLength(example, 0, 257.5));
  EXPECT_NEAR(GapOf(open).metres, 7.5, 1e-3);
  EXPECT_NEAR(GapOf(open).degrees, 0, 1e-6);
}

// Section 0 is 7.5 m longer, so the end lies 7.5 m east of the start. The last corner turns from
// south to east: 7.5 m less radius takes the end 7.5 m west and 7.5 m north, which the straight
// before it, 7.5 m longer, takes back south.
TEST(CloseLoop, TheLastStraightAndCornerTakeUpAGap) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout open = Edited(example, SetStraightLength(example, 0, 257.5));
  const EditResult result = CloseLoop(open, 7, 8);
  ASSERT_TRUE(result.change) << result.error;
  EXPECT_EQ(result.change->first, 7);
  TrackLayout closed = open;
  Apply(closed, *result.change);
  EXPECT_TRUE(kurvex::IsClosed(GapOf(closed))) << GapOf(closed).metres;
  EXPECT_NEAR(LengthMetres(closed.sections[7]), LengthMetres(example.sections[7]) + 7.5, 0.01);
  EXPECT_NEAR(ShapeOf(closed.sections[8]).radius, 72.5, 0.01);
  EXPECT_EQ(closed.sections[8].Curvature, example.sections[8].Curvature);
  Revert(closed, *result.change);
  EXPECT_TRUE(closed == open);
}

// The compiler measures the closed loop to the word: the end within a length word of the start
// and its heading within an arc word of the start's.
TEST(CloseLoop, TheGapEndsWithinAWord) {
  const TrackLayout example = ExampleLayout("example.toml");
  struct Case {
    EditResult opened;
    int a, b;
  };
  const Case cases[] = {{SetStraightLength(example, 0, 257.5), 7, 8},
                        {SetStraightLength(example, 2, 71.3), 5, 6},
                        {SetCorner(example, 1, 100, 95), 6, 8},
                        {SetCorner(example, 4, 72.25, 148), 0, 3}};
  for (const Case& c : cases) {
    const TrackLayout open = Edited(example, c.opened);
    const TrackLayout closed = Edited(open, CloseLoop(open, c.a, c.b));
    const kurvex::LoopGap gap = GapOf(closed);
    EXPECT_LE(gap.metres, kurvex::gtk::kMetresPerUnit * (1 + 1e-6)) << c.a << ", " << c.b;
    EXPECT_LE(std::fabs(gap.degrees), kurvex::gtk::kDegreesPerArcUnit * (1 + 1e-6)) << c.a << ", " << c.b;
  }
}

TEST(CloseLoop, TwoCornersShareTheHeadingGap) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout open = Edited(example, SetCorner(example, 1, 100, 95));
  ASSERT_NEAR(GapOf(open).degrees, -5, 1e-6);
  const TrackLayout closed = Edited(open, CloseLoop(open, 6, 8));
  EXPECT_TRUE(kurvex::IsClosed(GapOf(closed))) << GapOf(closed).metres << " m, " << GapOf(closed).degrees << " degrees";
  EXPECT_NEAR(ShapeOf(closed.sections[6]).arc, 87.5, 1e-6);
  EXPECT_NEAR(ShapeOf(closed.sections[8]).arc, 87.5, 1e-6);
}

TEST(CloseLoop, OneCornerTakesTheWholeHeadingGap) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout open = Edited(example, SetCorner(example, 1, 100, 95));
  const TrackLayout closed = Edited(open, CloseLoop(open, 7, 8));
  EXPECT_TRUE(kurvex::IsClosed(GapOf(closed)));
  EXPECT_NEAR(ShapeOf(closed.sections[8]).arc, 85, 1e-6);
}

TEST(CloseLoop, RefusedWithTheReasonWhenNoValuesExist) {
  const TrackLayout example = ExampleLayout("example.toml");
  const TrackLayout longer = Edited(example, SetStraightLength(example, 0, 257.5));
  const TrackLayout turned = Edited(example, SetCorner(example, 1, 100, 95));
  const TrackLayout far = Edited(example, SetStraightLength(example, 0, 350));
  struct Case {
    EditResult result;
    std::string error;
  };
  const Case cases[] = {
      {CloseLoop(longer, 0, 5),
       "section 0 and section 5 move the end of the track along the same line (for example two parallel straights), so "
       "together they cannot close a gap across it"},
      {CloseLoop(turned, 2, 7),
       "the end of the track points -5.000 degrees away from the start's heading, and neither section 2 nor section 7 is "
       "a corner that could turn it"},
      // 100 m more to the east would need the last corner's radius at -20 m.
      {CloseLoop(far, 7, 8), "closing the loop would need section 8's radius to be -"},
      {CloseLoop(turned, 1, 1), "closing the loop needs two different sections"},
      {CloseLoop(turned, 1, 9), "there is no section 9"},
      // 190 degrees more to the right: the gap reads as 170 degrees to the left, too much for it.
      {CloseLoop(Edited(example, SetCorner(example, 3, 50, -250)), 3, 7),
       "turning the end to the start's heading would give section 3 an arc of -420.000 degrees"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.change.has_value()) << c.error;
    EXPECT_THAT(c.result.error, HasSubstr(c.error));
  }
}

}  // namespace
}  // namespace trazo
