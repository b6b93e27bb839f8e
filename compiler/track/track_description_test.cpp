/*
 * Checks the derived geometry and the lookups of a loaded track, mostly on one course of four
 * sections: a straight, a left-hand corner, a straight and a right-hand corner. Tests that need
 * other data change the fixture before loading it, because geometry is derived from the stored
 * records. Lookup results are compared with positions worked out by hand, and diagnostic output is
 * captured with Printed, with and without the log switch that enables it.
 */
#include "track/track_description.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "track/track_test_util.h"

namespace kurvex {
namespace {

using testing::Course;
using testing::Loaded;
using testing::Printed;
using testing::TempDir;

constexpr double kTol = 2e-3;  // positions pass through 1/500-inch words

Configuration WithSwitch(LogSwitch s) {
  Configuration c;
  c.switches[static_cast<int>(s)] = 1;
  return c;
}

TEST(TrackGeometryTest, SectionsChainAlongTheCourse) {
  TempDir dir;
  const TrackDescription td = Loaded(Course(), dir);
  ASSERT_EQ(td.SectionCount(), 4);
  EXPECT_NEAR(td.start_point.x, 0, kTol);
  EXPECT_NEAR(td.start_point.y, 0, kTol);
  struct Expect { double sx, sy, ex, ey; };
  // Start and end points of each section. The corners have centres (100, 50) and (170, 90) with
  // radii 50 and 20, and every section starts where the one before it ends.
  const Expect expect[] = {{0, 0, 100, 0}, {100, 0, 150, 50}, {150, 50, 150, 90}, {150, 90, 170, 110}};
  for (int s = 0; s < 4; ++s) {
    const Section& sec = td.sections[s];
    EXPECT_NEAR(sec.StartXY.x, expect[s].sx, kTol) << s;
    EXPECT_NEAR(sec.StartXY.y, expect[s].sy, kTol) << s;
    EXPECT_NEAR(sec.EndXY.x, expect[s].ex, kTol) << s;
    EXPECT_NEAR(sec.EndXY.y, expect[s].ey, kTol) << s;
  }
  // Left-hand: radius vector from 270 to 360 degrees; right-hand from 180 to 90.
  EXPECT_NEAR(td.sections[1].start_angle, 270, 1e-6);
  EXPECT_NEAR(td.sections[1].end_angle, 360, 1e-6);
  EXPECT_NEAR(td.sections[3].start_angle, 180, 1e-6);
  EXPECT_NEAR(td.sections[3].end_angle, 90, 1e-6);
  // A straight keeps fixed corner fields: centre 2^30 units along its heading.
  EXPECT_NEAR(td.sections[2].centre_y, 54546.084659418186, 1e-3);
  EXPECT_NEAR(td.sections[2].Curvature, -54546.084659418186, 1e-3);
  EXPECT_EQ(td.sections[2].end_angle, 6.0);
}

TEST(TrackGeometryTest, StraightEndChainsFromThePreviousEndNotItsOwnStart) {
  TempDir dir;
  TrackFixture f = Course();
  // Move the straight's trace points 1 m sideways: its StartXY follows, its EndXY does not.
  for (int t = 0; t < f.TraceCount(); ++t) f.Elevation(2, t)[gtk::kXOrRadius] += gtk::MetresToWord(1);
  // The fixture must be changed before this call, since loading is what derives StartXY and EndXY.
  // This straight heads along +y, so a shift in X is a sideways one.
  const TrackDescription td = Loaded(f, dir);
  EXPECT_NEAR(td.sections[2].StartXY.x, 151, kTol);
  EXPECT_NEAR(td.sections[2].EndXY.x, 150, kTol);
  EXPECT_NEAR(td.sections[2].EndXY.y, 90, kTol);
}

// A section's walls as far as they lie among the track's: a malformed file may name walls
// before the first or beyond the last, or counts whose sum does not fit a word.
TEST(TrackLookupTest, WallsOfASectionStayWithinTheList) {
  TrackDescription td;
  td.walls.resize(10);
  struct Case {
    int wall_idx, wall_count, first, end;
  };
  // With ten walls, {8, 4} is cut from 12 to 10, and {-3, 5} ends at 2 because the end is summed
  // from the stored index before the start is raised to 0. {-3, 2} would end at -1 and is raised
  // to the start, giving an empty range; the last case sums to 4294967294 and needs 64 bits.
  for (const Case& c : {Case{2, 4, 2, 6}, Case{8, 4, 8, 10}, Case{-3, 5, 0, 2}, Case{-3, 2, 0, 0}, Case{12, 3, 10, 10},
                        Case{5, 0, 5, 5}, Case{5, -4, 5, 5}, Case{2147483647, 2147483647, 10, 10}}) {
    Section s;
    s.WallIdx = c.wall_idx;
    s.WallCount = c.wall_count;
    const TrackDescription::WallRange range = td.WallsOf(s);
    EXPECT_EQ(range.first, c.first) << c.wall_idx << " " << c.wall_count;
    EXPECT_EQ(range.end, c.end) << c.wall_idx << " " << c.wall_count;
  }
}

TEST(TrackLookupTest, SectionAtLonAndClips) {
  TempDir dir;
  const TrackDescription td = Loaded(Course(), dir);
  const double first_end = td.sections[0].end;
  EXPECT_EQ(td.SectionAtLon(0)->index, 0);
  // Sections are half-open, so a shared boundary belongs to the later section, and the total
  // length already lies outside the track.
  EXPECT_EQ(td.SectionAtLon(first_end)->index, 1);
  EXPECT_EQ(td.SectionAtLon(-0.001), nullptr);
  EXPECT_EQ(td.SectionAtLon(td.total_length), nullptr);
  EXPECT_EQ(td.SectionByIndex(4), nullptr);
  EXPECT_EQ(td.WallByIndex(-1), nullptr);

  struct Case { double lat; int left, right; };
  // The loaded value is used instead of 3 because only an exact match with the stored position
  // makes both clips return the same trace.
  const double t3 = td.Traces[3];
  // Beyond either edge both clips settle on the outermost trace; between traces the left clip is
  // one index above the right, as for -0.5 between traces 1 and 2.
  for (Case c : {Case{-9, 0, 0}, {td.Traces[0], 0, 0}, {-0.5, 2, 1}, {t3, 3, 3}, {4, 4, 3}, {9, 4, 4}}) {
    const TraceRef l = td.ClipL(td.sections[1], c.lat);
    const TraceRef r = td.ClipR(td.sections[1], c.lat);
    EXPECT_EQ(l.trace, c.left) << c.lat;
    EXPECT_EQ(r.trace, c.right) << c.lat;
    EXPECT_EQ(l.record, &td.ElevationAt(1, c.left));
  }
}

TEST(TrackLookupTest, LonLatToXyzOnStraightsAndCorners) {
  TempDir dir;
  TrackFixture f = Course();
  f.SetHeights(0, 1, {0, 0, 2, 1});   // trace at -1: 1 m rising by 2 m over the section
  f.SetHeights(0, 2, {0, 0, 0, 2});   // centre trace: 2 m
  f.SetHeights(1, 3, {1, 0, 0, 4});   // trace at 3 in the corner: 4 m + u^3
  const TrackDescription td = Loaded(f, dir);
  XYZ p;
  ASSERT_EQ(td.LonLatToXyz(50, -0.5, &p), 1);
  EXPECT_NEAR(p.x, 50, kTol);
  EXPECT_NEAR(p.y, -0.5, kTol);
  EXPECT_NEAR(p.z, 0.5 * 2 + 0.5 * 2, kTol);  // halfway between 2 m (trace -1 at u 0.5) and 2 m
  ASSERT_EQ(td.LonLatToXyz(25, -0.75, &p), 1);
  // At u = 0.25 the trace at -1 stands at 1 + 2 * 0.25 = 1.5 m. Lat is three quarters of the way
  // towards it from the centre trace, so the height is 1.625 m.
  EXPECT_NEAR(p.z, 0.75 * 1.5 + 0.25 * 2, kTol);
  ASSERT_EQ(td.LonLatToXyz(25, 7, &p), 1);  // outside the outermost traces
  EXPECT_NEAR(p.y, 7, kTol);
  // Only the height depends on being between the outermost traces; the plane position is still
  // offset by the full 7 m.
  EXPECT_EQ(p.z, 0);

  // Halfway round the left-hand corner, 3 m left of the centre line: radius 47 at 315 degrees.
  const Section& corner = td.sections[1];
  // Taking lat from Traces[3] puts the point exactly on a trace, so its height comes from one
  // record: 4 + 0.5^3 = 4.125 m.
  ASSERT_EQ(td.LonLatToXyz(corner.start + corner.length / 2, td.Traces[3], &p), 1);
  EXPECT_NEAR(p.x, 100 + 47 * std::cos(-std::numbers::pi / 4), kTol);
  EXPECT_NEAR(p.y, 50 + 47 * std::sin(-std::numbers::pi / 4), kTol);
  EXPECT_NEAR(p.z, 4 + 0.125, kTol);
  // Right-hand corner: lat to the left lies further from the centre (150 + 20, 90)... at its start.
  const Section& right = td.sections[3];
  // The radius is 20 + 2 = 22 at 180 degrees from the centre, so x is 170 - 22 = 148.
  ASSERT_EQ(td.LonLatToXyz(right.start, 2, &p), 1);
  EXPECT_NEAR(p.x, 148, kTol);
  EXPECT_NEAR(p.y, 90, kTol);

  // Filled with a marker value to show that a failed lookup leaves the output as it was.
  p = {9, 9, 9};
  EXPECT_EQ(td.LonLatToXyz(td.total_length, 0, &p), -1);
  EXPECT_EQ(p.x, 9);
}

TEST(TrackLookupTest, ZeroArcCornerIsRightHandForPositionsAndLeftHandForItsEnd) {
  TempDir dir;
  TrackFixture f({-2, 2});
  f.AddStraight(10);
  FixtureSection flat;
  flat.kind = gtk::kCorner;
  flat.length = 10;
  flat.centre_x = 10;
  flat.centre_y = 30;
  flat.elevations = {GtkRecord{}, GtkRecord{}};
  // Signed radii of 32 at lat -2 and 28 at lat 2 average to 30 on the centre line, which puts the
  // corner start at (10, 0).
  flat.elevations[0][gtk::kXOrRadius] = gtk::MetresToWord(32);
  flat.elevations[1][gtk::kXOrRadius] = gtk::MetresToWord(28);
  f.AddSection(flat);
  const TrackDescription td = Loaded(f, dir);
  const Section& s = td.sections[1];
  // The end angle takes the left-hand branch, 0 + 0 + 270, while the position below uses the
  // right-hand rule: radius 31 at 270 degrees gives y = -1.
  EXPECT_NEAR(s.end_angle, 270, 1e-9);
  XYZ p;
  ASSERT_EQ(td.LonLatToXyz(s.start, 1, &p), 1);
  EXPECT_NEAR(p.y, 30 - 31, kTol);  // r = R + lat
}

TEST(TrackLookupTest, CornerInterpolationMessagesUnderTrk) {
  TempDir dir;
  const TrackDescription td = Loaded(Course(), dir);
  const double lon = td.sections[1].start + 1;
  XYZ p;
  // Run before the switch is set, to show that the same lookup is silent by default. Lat 1 falls
  // between traces 2 and 3, so it does interpolate.
  EXPECT_EQ(Printed([&] { td.LonLatToXyz(lon, 1, &p); }), "");
  ScopedConfiguration trk(WithSwitch(LogSwitch::trk));
  char expect[200];
  std::snprintf(expect, sizeof expect, "ClipL, R: 3, 2\nTraces[ClipL]: %18.5f, Traces[ClipR]: %18.5f\n",
                td.Traces[3], td.Traces[2]);
  EXPECT_EQ(Printed([&] { td.LonLatToXyz(lon, 1, &p); }), expect);
  EXPECT_EQ(Printed([&] { td.LonLatToXyz(1, 1, &p); }), "");  // straights print nothing
}

TEST(TrackLookupTest, LongToRotWithItsMessages) {
  TempDir dir;
  const TrackDescription td = Loaded(Course(), dir);
  const Section& corner = td.sections[1];
  const double lon = corner.start + corner.length / 4;
  double angle = 0;
  EXPECT_EQ(Printed([&] { angle = td.LongToRot(lon); }), "");
  EXPECT_NEAR(angle, 22.5 - 90, 1e-6);
  EXPECT_NEAR(td.LongToRot(10), -90, 1e-6);
  // A lon before the track yields 0, and the message that explains it appears only under the tso
  // switch below.
  EXPECT_EQ(td.LongToRot(-1), 0);

  ScopedConfiguration tso(WithSwitch(LogSwitch::tso));
  char expect[400];
  std::snprintf(expect, sizeof expect,
                "Long 2 Rot (lon=%10.4f\nSection is a corner.\nt=0.250\n"
                "Orientation:     0.0000, Curvature:    90.0000, fraction of Curvature=   22.5000\n"
                "angle=  -67.5000\n",
                lon);
  EXPECT_EQ(Printed([&] { td.LongToRot(lon); }), expect);
  EXPECT_EQ(Printed([&] { td.LongToRot(10); }),
            "Long 2 Rot (lon=   10.0000\nSection is a straight, Orientation=    0.0000, angle=  -90.0000\n");
  EXPECT_EQ(Printed([&] { td.LongToRot(-1); }),
            "Long 2 Rot (lon=   -1.0000\nCannot find tksec.  check longitude is in range for the track\n");
}

}  // namespace
}  // namespace kurvex
