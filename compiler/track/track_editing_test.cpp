/*
 * Checks the track rewriting operations against geometry, walls and height cubics worked out by
 * hand. Each test describes a small course with TrackFixture, loads it as a TrackDescription and
 * edits that. The reversal tests call ReverseTrack first and run the in-place steps on its result
 * in a fixed order, because the trace points and radii expected later use the positions mirrored
 * earlier. Printed captures the progress output, to compare it or to keep it out of the way.
 */
#include "track/track_editing.h"

#include <cmath>

#include <gtest/gtest.h>

#include "track/gtk_records.h"
#include "track/track_test_util.h"
#include "track/track_validation.h"

namespace kurvex {
namespace {

using testing::AddCheckedWalls;
using testing::Loaded;
using testing::Printed;
using testing::TempDir;

constexpr double kTol = 2e-3;

// The test course (ending with a right-hand corner that heads east), each section with the
// checked wall layout and distinct wall values.
TrackFixture Course() {
  TrackFixture f = testing::Course();
  for (int s = 0; s < 4; ++s) {
    AddCheckedWalls(f, s);
    // Unknown1 and Zero2 act as labels that show which old section a wall came from after a
    // reversal. Wall 1 is the middle of the three bands before the closing wall, so it keeps its
    // index when the bands are reversed.
    f.Section(s).walls[1].Unknown1 = s + 1;
    f.Section(s).walls[1].Zero2 = 100 + s;
  }
  return f;
}

// Also checks that the derived values agree with the coefficients: delta4 is three times delta1 in
// units, delta5 twice delta2 in metres. The 64-bit products cannot overflow.
void ExpectCubic(const Elevation& e, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t alt) {
  EXPECT_EQ(e.units.delta1, d1);
  EXPECT_EQ(e.units.delta2, d2);
  EXPECT_EQ(e.units.delta3, d3);
  EXPECT_EQ(e.units.Alt, alt);
  EXPECT_EQ(e.units.delta4, 3 * std::int64_t(d1));
  EXPECT_DOUBLE_EQ(e.delta5, 2 * std::int64_t(d2) * gtk::kMetresPerUnit);
}

std::int64_t EndHeight(const Elevation& e) {
  return std::int64_t(e.units.Alt) + e.units.delta1 + e.units.delta2 + e.units.delta3;
}

TEST(ReverseTrackTest, SectionsRunBackwardsOverTheSameGround) {
  TempDir dir;
  const TrackDescription td = Loaded(Course(), dir);
  const TrackDescription r = ReverseTrack(td);
  ASSERT_EQ(r.SectionCount(), 4);
  ASSERT_EQ(r.WallCount(), 16);
  ASSERT_EQ(r.ElevationCount(), 20);
  // The old track ends heading east after a right-hand corner, so the reversed one starts west.
  struct Expect { double heading, curvature, ex, ey; };
  // A reversed section starts at the old end heading plus 180 degrees and turns the other way. Old
  // section 1 turned left from 0 to 90, so new section 2 starts at 270, written -90, has curvature
  // -90 and ends at (100, 0), where the old one began.
  const Expect expect[] = {{180, 90, 150, 90}, {-90, 0, 150, 50}, {-90, -90, 100, 0}, {180, 0, 0, 0}};
  std::int64_t start_units = 0;
  for (int i = 0; i < 4; ++i) {
    const Section& n = r.sections[i];
    const Section& o = td.sections[3 - i];
    EXPECT_EQ(n.index, i);
    EXPECT_EQ(n.kind, o.kind);
    EXPECT_NEAR(n.Orientation, expect[i].heading, 1e-6) << i;
    if (!n.IsStraight()) {
      EXPECT_NEAR(n.Curvature, expect[i].curvature, 1e-6) << i;
    }
    EXPECT_NEAR(n.EndXY.x, expect[i].ex, kTol) << i;
    EXPECT_NEAR(n.EndXY.y, expect[i].ey, kTol) << i;
    EXPECT_EQ(n.TraceIdx, 5 * i);
    EXPECT_EQ(n.WallIdx, 4 * i);
    EXPECT_EQ(n.start_units, start_units);
    EXPECT_EQ(n.length_units, gtk::MetresToWord(o.length));  // lengths pass through metres again
    start_units += n.length_units;
    EXPECT_EQ(r.walls[4 * i + 1].Unknown1, 4 - i);
    EXPECT_EQ(r.walls[4 * i + 1].section, i);
    EXPECT_EQ(r.elevations[5 * i].section, i);
    EXPECT_EQ(r.elevations[5 * i + 4].index, 5 * i + 4);
  }
  // The reversed corners' centres are the old ones.
  EXPECT_NEAR(r.sections[0].centre_x, 170, kTol);
  EXPECT_NEAR(r.sections[0].centre_y, 90, kTol);
  EXPECT_NEAR(r.sections[2].centre_x, 100, kTol);
  EXPECT_NEAR(r.sections[2].centre_y, 50, kTol);
  // A straight gets the fixed corner values of its new heading.
  EXPECT_NEAR(r.sections[1].centre_y, -54546.084659418186, 1e-3);
}

TEST(ReverseTrackTest, TracesElevationsAndWallsAreMirrored) {
  TempDir dir;
  TrackFixture f = Course();
  // This cubic climbs from 3 to 4.25 m, with slope 1 at the start and 1 + 2 * -0.25 + 3 * 0.5 = 2
  // at the end. Mirrored, it must fall from 4.25 to 3 with slopes -2 and -1.
  f.SetHeights(0, 0, {0.5, -0.25, 1, 3});
  TrackDescription td = ReverseTrack(Loaded(f, dir));

  EXPECT_EQ(Printed([&] { ReverseTraces(td); }), "Reversing Traces...\n--Finished.\n");
  const double traces[] = {-5, -3, 0, 1, 5};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(td.Traces[k], traces[k], 1e-4) << k;
  EXPECT_EQ(td.Traces[5], 0);

  // Old section 0, trace 0 is now section 3, trace 0 (until the order is reversed).
  const Elevation before = td.ElevationAt(3, 0);
  ReverseElevations(td);
  const Elevation after = td.ElevationAt(3, 0);
  EXPECT_EQ(after.units.Alt, EndHeight(before));
  // The coefficients are whole units, so the mirrored cubic may miss the old start height and
  // slopes by a few units.
  EXPECT_NEAR(static_cast<double>(EndHeight(after)), before.units.Alt, 3);
  EXPECT_NEAR(after.units.delta3, -(before.units.delta3 + 2.0 * before.units.delta2 + 3.0 * before.units.delta1), 3);
  EXPECT_NEAR(after.units.delta3 + 2.0 * after.units.delta2 + 3.0 * after.units.delta1, -before.units.delta3, 3);
  EXPECT_EQ(after.units.delta4, 3 * std::int64_t(after.units.delta1));

  ReverseElevationOrder(td);
  EXPECT_EQ(td.ElevationAt(3, 4).units.Alt, after.units.Alt);  // trace 0 moved to trace 4
  EXPECT_EQ(td.ElevationAt(3, 4).index, 19);
  // Straight (new section 3, heading west from (100, 0)): trace points across the new left.
  EXPECT_NEAR(td.ElevationAt(3, 1).x_or_radius, 100, kTol);
  // Trace 1 now lies at -3, right of the driving direction. Heading west, right is north, so y is
  // +3.
  EXPECT_NEAR(td.ElevationAt(3, 1).y, 3, kTol);
  // Left-hand corner (new section 0, radius 20): radius minus the trace position.
  EXPECT_NEAR(td.ElevationAt(0, 3).x_or_radius, 20 - 1, kTol);
  EXPECT_EQ(td.ElevationAt(0, 3).y, 5989.374);
  // Right-hand corner (new section 2, radius 50): minus (radius plus the trace position).
  EXPECT_NEAR(td.ElevationAt(2, 1).x_or_radius, -(50 - 3), kTol);

  EXPECT_EQ(Printed([&] { ReverseWallOrder(td); }),
            "Reversing walls of section   0\nReversing walls of section   1\n"
            "Reversing walls of section   2\nReversing walls of section   3\n");
  // A wall record holds a line and the band after it, and the two mirror differently: new wall j
  // takes its line from old wall 3 - j, but for the bands its surface from old wall 2 - j. The
  // band between 7 and 8 so becomes the one between -8 and -7.
  for (int s = 0; s < 4; ++s) {
    const Wall* w = &td.walls[4 * s];
    EXPECT_EQ(w[0].Surface, 2049);  // the old last-but-one band comes first
    EXPECT_NEAR(w[0].Height, 2, 1e-4);
    EXPECT_NEAR(w[0].From, -8, 1e-4);
    EXPECT_EQ(w[1].Surface, 1);
    EXPECT_NEAR(w[1].From, -7, 1e-4);
    EXPECT_EQ(w[1].Zero2, 100 + 3 - s);
    EXPECT_EQ(w[2].Surface, 2048);
    EXPECT_NEAR(w[2].To, 7, 1e-4);
    EXPECT_EQ(w[3].Surface, 10);  // the closing wall stays last
    EXPECT_NEAR(w[3].From, 8, 1e-4);
    EXPECT_EQ(w[3].index, 4 * s + 3);
  }
  EXPECT_TRUE(Printed([&] { EXPECT_TRUE(CheckWalls(td)); }).find("errors=0") != std::string::npos);
}

TEST(ReverseTrackTest, ReversedFileLoadsAndReversingTwiceComesBack) {
  TempDir dir;
  TrackDescription r = ReverseTrack(Loaded(Course(), dir));
  Printed([&] {
    ReverseTraces(r);
    ReverseElevations(r);
    ReverseElevationOrder(r);
    ReverseWallOrder(r);
  });
  std::string err;
  ASSERT_TRUE(WriteGk2(r, dir.File("r.GK2"), cipher::kDefaultKey, &err)) << err;
  TrackDescription back;
  ASSERT_EQ(LoadGtk(dir.File("r.GK2"), cipher::kDefaultKey, &back), LoadResult::kLoaded);
  EXPECT_NEAR(back.sections[0].StartXY.x, 170, 0.01);
  EXPECT_NEAR(back.sections[0].StartXY.y, 110, 0.01);
  EXPECT_NEAR(back.sections[3].EndXY.x, 0, 0.01);
  EXPECT_NEAR(back.sections[3].EndXY.y, 0, 0.01);
  // Only section headings and end points are compared below, so the second reversal needs none of
  // the in-place steps.
  const TrackDescription twice = ReverseTrack(back);
  EXPECT_NEAR(twice.sections[0].Orientation, 0, 1e-6);
  EXPECT_NEAR(twice.sections[3].EndXY.x, 170, 0.01);
  EXPECT_NEAR(twice.sections[3].EndXY.y, 110, 0.01);
}

TEST(ReverseTrackTest, SectionsWithManyWallsAreReversedWhole) {
  TempDir dir;
  TrackFixture f({-80, 80});
  f.AddStraight(10);
  constexpr int kWalls = 150;
  for (int i = 0; i < kWalls; ++i) {
    f.AddWall(0, {-75.0 + i, -74.5 + i, i == kWalls - 1 ? 10 : 2048 + i, 0, 1, 0, 0, 0});
  }
  TrackDescription td = Loaded(f, dir);
  Printed([&] { ReverseWallOrder(td); });
  ASSERT_EQ(td.WallCount(), kWalls);
  EXPECT_EQ(td.walls[0].Surface, 2048 + kWalls - 2);
  // The last old line ended at -74.5 + 149 = 74.5. Driven backwards, its end is the new start, so
  // the first From is -74.5, while the surface comes from old wall 148, the last before the
  // closing one.
  EXPECT_NEAR(td.walls[0].From, -(-74.5 + kWalls - 1), 1e-4);
  EXPECT_EQ(td.walls[kWalls - 2].Surface, 2048);
  EXPECT_EQ(td.walls[kWalls - 1].Surface, 10);
  EXPECT_NEAR(td.walls[kWalls - 1].To, 75, 1e-4);
}

// One trace, two sections of 1000 units: slopes in units per section.
TrackDescription TwoSlopes(const TempDir& dir) {
  TrackFixture f({0});
  f.AddStraight(0);
  f.AddStraight(0);
  GtkRecords raw = f.Records();
  // The lengths are set as raw words to get exactly 1000 units without a conversion from metres,
  // so a rise of 1000 is a slope of 1. Section 0 ends at 1000, 10 units below the start of section
  // 1.
  raw.sections[0].a[3] = raw.sections[1].a[3] = 1000;
  raw.elevations[0][gtk::kDelta3] = 1000;  // 45 degrees up, all the way
  raw.elevations[0][gtk::kAlt] = 0;
  raw.elevations[1][gtk::kDelta3] = 0;     // flat, starting 10 units higher
  raw.elevations[1][gtk::kAlt] = 1010;
  std::string err;
  EXPECT_TRUE(TrackFixture::WriteRecords(dir.File("s.GTK"), raw, &err)) << err;
  TrackDescription td;
  EXPECT_EQ(LoadGtk(dir.File("s.GTK"), cipher::kDefaultKey, &td), LoadResult::kLoaded);
  return td;
}

TEST(AngleDiscontinuityTest, ListsTheJumps) {
  TempDir dir;
  const TrackDescription td = TwoSlopes(dir);
  char expect[200];
  // The one inner boundary is listed twice, once from each side, both times with 45 degrees
  // against 0. The step from the end of section 1 back to section 0 is not listed, so the
  // comparison does not wrap around.
  std::snprintf(expect, sizeof expect, "[  0\xB7 0] cn%10.4f\xB0 \n\xB7\xB7\xB7\n[  1\xB7 0] pc%10.4f\xB0 \n\xB7\xB7\xB7\n",
                45.0, 45.0);
  EXPECT_EQ(Printed([&] { FindAngleDiscontinuities(td); }), expect);
}

TEST(AngleDiscontinuityTest, FixRefitsToTheNextSectionAndLeavesTheLastAlone) {
  TempDir dir;
  TrackDescription td = TwoSlopes(dir);
  const Elevation last = td.ElevationAt(1, 0);
  EXPECT_EQ(Printed([&] { FixAngleDiscontinuity(td, 1, 0); }), "");
  ExpectCubic(td.ElevationAt(1, 0), last.units.delta1, last.units.delta2, last.units.delta3, last.units.Alt);

  char expect[600];
  // With start slope 999, end slope 0 and a rise of 1010, d1 + d2 = 11 and 3 d1 + 2 d2 = -999,
  // which gives d1 = -999 - 22 = -1021 and d2 = 1032. The slope is 999, not 1000, because it
  // passes through an angle and is then truncated.
  std::snprintf(expect, sizeof expect,
                "curd3=      1000, nextd3=         0\ncurle=      1000, nextle=      1000\n"
                "angStart=%10.4f\xB0, angEnd=%10.4f\xB0\nheightStart=    0.0000, heightEnd= 1010.0000\n"
                "length=      1000\nnlength=      1000\nsgrad=       999, egrad=         0\n"
                "nd1=     -1021, nd2=      1032, nd3=       999\n",
                45.0, 0.0);
  EXPECT_EQ(Printed([&] { FixAngleDiscontinuity(td, 0, 0); }), expect);
  // Start height and (truncated) start slope kept; ends at the next start height, flat.
  ExpectCubic(td.ElevationAt(0, 0), -1021, 1032, 999, 0);
  EXPECT_EQ(EndHeight(td.ElevationAt(0, 0)), 1010);
  const ElevationUnits& fixed = td.ElevationAt(0, 0).units;
  EXPECT_EQ(fixed.delta3 + 2 * fixed.delta2 + 3 * fixed.delta1, 0);
}

TEST(WallAndHeightEditingTest, ClearFlattenAndRecalculate) {
  TempDir dir;
  TrackFixture f = Course();
  f.Section(1).walls[0].Unknown2 = 77;
  f.Section(1).walls[0].Zero1 = 5;
  f.SetHeights(1, 1, {0.1, 0.2, 0.3, 4});
  TrackDescription td = Loaded(f, dir);
  const TrackDescription original = td;

  ClearWallValues(td);
  for (int i = 0; i < td.WallCount(); ++i) {
    const Wall& w = td.walls[i];
    const Wall& o = original.walls[i];
    EXPECT_EQ(w.Unknown1, 0);
    EXPECT_EQ(w.Unknown1_metres, 0);
    EXPECT_EQ(w.Unknown2, 0);
    EXPECT_EQ(w.Unknown2_metres, 0);
    EXPECT_EQ(w.Zero1, 0);
    EXPECT_EQ(w.Zero2, 0);
    EXPECT_EQ(w.From, o.From);
    EXPECT_EQ(w.To, o.To);
    EXPECT_EQ(w.Height, o.Height);
    EXPECT_EQ(w.Surface, o.Surface);
  }

  // Record 6 is section 1, trace 1 (5 * 1 + 1). Its cubic is not flat, so a recalculation that did
  // nothing would show.
  td.elevations[6].units.delta4 = 0;
  td.elevations[6].delta5 = 0;
  RecalculateDeltas(td);
  EXPECT_EQ(td.elevations[6].units.delta4, 3 * std::int64_t(td.elevations[6].units.delta1));
  EXPECT_DOUBLE_EQ(td.elevations[6].delta5, original.elevations[6].delta5);

  FlattenAltitudes(td);
  for (int i = 0; i < td.ElevationCount(); ++i) {
    ExpectCubic(td.elevations[i], 0, 0, 0, 0);
    EXPECT_EQ(td.elevations[i].x_or_radius, original.elevations[i].x_or_radius);
    EXPECT_EQ(td.elevations[i].y, original.elevations[i].y);
  }
  EXPECT_EQ(td.WallCount(), original.WallCount());
}

TEST(SmoothieTest, WrapsAroundAndKeepsTheSectionsJoined) {
  TempDir dir;
  TrackFixture f({-1, 1});
  for (int s = 0; s < 3; ++s) f.AddStraight(20);
  // A climb over the lap: section s starts at s metres on trace 0, with bumpy cubics.
  const FixtureCubic cubics[] = {{0.3, -0.3, 1, 0}, {0, 0.5, 0.5, 1}, {0.2, 0, -2.2, 2}};
  for (int s = 0; s < 3; ++s) {
    f.SetHeights(s, 0, cubics[s]);
    f.SetHeights(s, 1, cubics[s]);
  }
  TrackDescription td = Loaded(f, dir);
  const TrackDescription before = td;
  EXPECT_EQ(Printed([&] { Smoothie(td); }), "Section    0/   3\nSection    1/   3\nSection    2/   3\n");
  for (int s = 0; s < 3; ++s) {
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(td.ElevationAt(s, t).units.Alt, before.ElevationAt(s, t).units.Alt);
      EXPECT_EQ(EndHeight(td.ElevationAt(s, t)), td.ElevationAt((s + 1) % 3, t).units.Alt) << s << " " << t;
    }
  }
  // Section 0's start gradient is the mean of its own and the last section's mean angle.
  auto mean_angle = [&](const Elevation& e, const Section& s) {
    return AtanDeg((double(e.units.delta1) + e.units.delta2 + e.units.delta3) / s.length_units);
  };
  const double cp = mean_angle(before.ElevationAt(0, 0), before.sections[0]);
  const double cq = mean_angle(before.ElevationAt(2, 0), before.sections[2]);
  // Section 0 climbs 1 m in 20 and section 2 falls 2 m in 20, about 2.86 and -5.71 degrees with a
  // mean of -1.42. That slope over 20 m gives a gradient of about -0.5 m.
  const double sgrad = std::trunc(before.sections[0].length_units * TanDeg((cp + cq) / 2));
  // SetHeights converts each coefficient on its own, so a cubic can end slightly off the next
  // start height. The refit is expected to take this gap off delta3.
  const std::int64_t gap = EndHeight(before.ElevationAt(0, 0)) - before.ElevationAt(1, 0).units.Alt;
  EXPECT_EQ(td.ElevationAt(0, 0).units.delta3, static_cast<std::int64_t>(sgrad) - gap);

  // A track of one section is its own neighbour on both sides.
  TrackFixture single({0});
  single.AddStraight(20);
  // The cubic climbs from 2 to 3 m, but the next section is this one, so the smoothed cubic must
  // return to 2 m.
  single.SetHeights(0, 0, {0, 1, 0, 2});
  TrackDescription one = Loaded(single, dir, "one.GTK");
  Printed([&] { Smoothie(one); });
  EXPECT_EQ(EndHeight(one.elevations[0]), one.elevations[0].units.Alt);
}

}  // namespace
}  // namespace kurvex
