/*
 * Checks the splitting of corners, the surface blend and the slice end points against values
 * worked out by hand. Fixtures are built in memory, loaded through a temporary directory and split
 * under a scoped configuration, because BuildSluList takes MAX_ERROR and the log switches from
 * there. The log text is compared whole, so a changed format or line order fails here.
 */
#include "mesh/slu.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "track/track_test_util.h"

namespace kurvex {
namespace {

using testing::Course;
using testing::Loaded;
using testing::Printed;
using testing::TempDir;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The configuration starts from its defaults; just the tolerance and one log switch are set.
Configuration Tuned(double max_error, LogSwitch log = LogSwitch::nodes) {
  Configuration c;
  c.tuning.MAX_ERROR = max_error;
  c.switches[static_cast<int>(log)] = 1;  // `nodes` enables nothing
  return c;
}

// A tuning file's 0.05, read as a single-precision value.
const double kMaxError = static_cast<double>(0.05f);

// The straight comes first, so the corner is section 1 and its pieces start at index 1 of the SLU
// list. With a radius of 100 and traces at -5 and 5 the outermost radii are 105 and 95.
TrackFixture Corner(double arc) {
  TrackFixture f({-5, 5});
  f.AddStraight(10);
  f.AddCorner(100, arc);
  return f;
}

TEST(SluListTest, NinetyDegreesAtRadius100SplitsIntoSixOf15Degrees) {
  TempDir dir;
  const TrackDescription td = Loaded(Corner(90), dir);
  const Section& corner = td.sections[1];
  EXPECT_NEAR(CornerCentreRadius(td, corner), 100, 1e-4);
  // 90 / 14.495 is 6.2, which truncates to the six pieces expected below.
  EXPECT_NEAR(8 * ChordHalfAngle(100, 0.05), 14.495, 5e-4);

  ScopedConfiguration config(Tuned(kMaxError, LogSwitch::slusetup));
  SluList list;
  // The list is filled by the same call whose output is captured, so text and SLUs come from one
  // run.
  EXPECT_EQ(Printed([&] { list = BuildSluList(td); }),
            "Lhand corner\n"
            "MinTrace:      5.000\n"
            "MaxTrace:      5.000\n"
            "MaxR:    105.000, MinR:     95.000\n"
            "CentreR:    100.000\n"
            "Curvature:   90.000\370. Angle:   14.495\370 Np:   6. NAngle:   15.000\370\n");
  ASSERT_EQ(list.Count(), 7);
  const Slu& straight = list.slus[0];
  EXPECT_EQ(straight.type, 1);
  EXPECT_EQ(straight.angle, 0);
  EXPECT_EQ(straight.end, td.sections[0].end);
  EXPECT_EQ(straight.section, &td.sections[0]);
  for (int k = 0; k < 6; ++k) {
    const Slu& slu = list.slus[1 + k];
    EXPECT_EQ(slu.id, 1 + k);
    EXPECT_EQ(slu.sid, 1);
    EXPECT_EQ(slu.type, 2);
    EXPECT_NEAR(slu.angle, 15, 1e-9);
    EXPECT_NEAR(slu.start_angle, corner.start_angle + 15 * k, 1e-9);
    EXPECT_NEAR(slu.end_angle, corner.start_angle + 15 * (k + 1), 1e-9);
    EXPECT_DOUBLE_EQ(slu.length, corner.length / 6);
    EXPECT_DOUBLE_EQ(slu.start, corner.start + k * (corner.length / 6));
    // Exact equality holds because end is stored as this very sum; the last SLU's end against the
    // section's end is checked only to a tolerance, since dividing and multiplying the length may
    // round.
    EXPECT_EQ(slu.end, slu.start + slu.length);
  }
  EXPECT_NEAR(list.slus.back().end, corner.end, 1e-9);
}

TEST(SluListTest, RightHandCornerTurnsTheAnglesBackAndSwapsTheLabels) {
  TempDir dir;
  const TrackDescription td = Loaded(Corner(-90), dir);
  const Section& corner = td.sections[1];
  ScopedConfiguration config(Tuned(kMaxError, LogSwitch::slusetup));
  SluList list;
  EXPECT_EQ(Printed([&] { list = BuildSluList(td); }),
            "Rhand corner\n"
            "MaxTrace:      5.000\n"
            "MinTrace:      5.000\n"
            "MaxR:    105.000, MinR:     95.000\n"
            "CentreR:    100.000\n"
            "Curvature:  -90.000\370. Angle:   14.495\370 Np:   6. NAngle:   15.000\370\n");
  ASSERT_EQ(list.Count(), 7);
  // Index 2 is the second piece of the corner, one step of 15 degrees back from the start; angle
  // itself stays positive.
  EXPECT_NEAR(list.slus[2].start_angle, corner.start_angle - 15, 1e-9);
  EXPECT_NEAR(list.slus[6].end_angle, corner.end_angle, 1e-9);
  EXPECT_NEAR(list.slus[6].angle, 15, 1e-9);
}

// A corner turning less than one SLU may is one SLU; so is every corner when MAX_ERROR lets
// any chord pass or is undefined. A MAX_ERROR of 0 or below would ask for infinitely many: the
// count stops at kMaxSlusPerCorner, with a message.
TEST(SluListTest, CornerCountsForSmallArcsAndUnusableTolerances) {
  struct Case {
    double arc, max_error;
    int slus;
    bool capped;
  };
  // At radius 100 an arc of 14.4 is just under the 14.495 allowed, so the quotient truncates to 0
  // and is raised to 1. A tolerance of 200 is twice the radius and gives a half-angle of 180;
  // 1e-300 vanishes in the subtraction and acts like 0.
  const Case cases[] = {
      {10, kMaxError, 1, false}, {14.4, kMaxError, 1, false}, {-10, kMaxError, 1, false},
      {90, 200, 1, false},       {90, 1e9, 1, false},         {90, kNaN, 1, false},
      {90, 0, kMaxSlusPerCorner, true}, {90, -1, kMaxSlusPerCorner, true},
      {90, 1e-300, kMaxSlusPerCorner, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const TrackDescription td = Loaded(Corner(c.arc), dir);
    ScopedConfiguration config(Tuned(c.max_error));
    SluList list;
    const std::string out = Printed([&] { list = BuildSluList(td); });
    // The extra one is the straight. This must stop the case on failure, as the next check reads
    // index 1.
    ASSERT_EQ(list.Count(), 1 + c.slus) << c.arc << " " << c.max_error;
    EXPECT_NEAR(list.slus[1].angle * c.slus, std::fabs(c.arc), 1e-3) << c.arc << " " << c.max_error;
    if (c.capped) {
      // std::to_string prints six decimals just as the message's %f does, so 1e-300 appears as
      // 0.000000 in both.
      EXPECT_EQ(out, "Corner of section 1: MAX_ERROR " + std::to_string(c.max_error) +
                         " asks for too many SLUs; split into 3600.\n");
    } else {
      EXPECT_EQ(out, "");  // slusetup is off
    }
    // Ids count from 0 over the whole track, so with one straight ahead the last id equals the
    // number of corner pieces.
    EXPECT_EQ(list.slus.back().id, c.slus);
  }
}

TEST(SluListTest, ChordAngleAndCountAtTheirLimits) {
  EXPECT_EQ(ChordHalfAngle(0, 0.05), 180);
  EXPECT_EQ(ChordHalfAngle(-10, 0.05), 180);
  // This 180 is computed through acos and needs a tolerance, while those above are returned as
  // constants.
  EXPECT_NEAR(ChordHalfAngle(10, 20), 180, 1e-9);
  EXPECT_EQ(ChordHalfAngle(10, 0), 0);
  EXPECT_EQ(CornerSluCount(0, 14.5), 1);  // a corner of no arc
  // 0 / 0 is a NaN, which counts as one SLU, unlike a non-zero arc over 0, which reaches the cap.
  EXPECT_EQ(CornerSluCount(0, 0), 1);
  EXPECT_EQ(CornerSluCount(kNaN, 14.5), 1);
  EXPECT_EQ(CornerSluCount(29, 14.5), 2);
  EXPECT_EQ(CornerSluCount(-29, 14.5), 2);
  EXPECT_EQ(CornerSluCount(std::numeric_limits<double>::infinity(), 14.5), kMaxSlusPerCorner);
}

// Heights of the five traces of the course's first straight: trace k is k + (k+1) t - t^2 + 0.5 k t^3.
TrackDescription SlopedCourse(const TempDir& dir) {
  TrackFixture f = Course();
  // The coefficients go in from the cubic term down to the constant, so at t = 1 trace 4 is at 2 -
  // 1 + 5 + 4 = 10.
  for (int k = 0; k < 5; ++k) f.SetHeights(0, k, {0.5 * k, -1, k + 1.0, double(k)});
  return Loaded(f, dir);
}

TEST(SurfaceTest, LateralsHeightsAndSlopes) {
  TempDir dir;
  const TrackDescription td = SlopedCourse(dir);  // traces -5, -1, 0, 3, 5
  const Section& s = td.sections[0];
  // A lat has to equal the loaded trace position exactly to select one trace for both indices, so
  // the cases use the loaded values and not the literals.
  const auto& tr = td.Traces;  // as loaded: -5, -1, 0, 3 and 5 to within a word
  struct Case {
    double lat;
    int lower, upper;
  };
  const Case cases[] = {
      {tr[1], 1, 1}, {tr[2], 2, 2}, {tr[4], 4, 4}, {tr[0], 0, 0}, {-3, 0, 1},   {-4, 0, 1},
      {2, 2, 3},     {4, 3, 4},     {-9, 0, 0},    {9, 4, 4},     {-0.25, 1, 2},
  };
  for (const Case& c : cases) {
    const ChosenLaterals l = ChooseLaterals(td, c.lat);
    EXPECT_EQ(l.lower, c.lower) << c.lat;
    EXPECT_EQ(l.upper, c.upper) << c.lat;
    // The expected share of the lower trace, worked out apart from the code under test: for lat 2
    // between 0 and 3 it is 1/3.
    const double w = c.lower == c.upper ? 1 : (tr[c.upper] - c.lat) / (tr[c.upper] - tr[c.lower]);
    for (double t : {0.0, 0.3, 1.0}) {
      const Elevation& lo = td.ElevationAt(0, c.lower);
      const Elevation& up = td.ElevationAt(0, c.upper);
      const double h = SurfaceHeight(td, s, t, c.lat, l.lower, l.upper);
      EXPECT_NEAR(h, w * lo.HeightAt(t) + (1 - w) * up.HeightAt(t), 1e-12) << c.lat << " " << t;
      // The slope is the derivative of the height along t.
      const double step = 1e-6;
      // A central difference; at t = 0 and t = 1 it evaluates the height slightly outside the
      // section.
      const double numeric = (SurfaceHeight(td, s, t + step, c.lat, l.lower, l.upper) -
                              SurfaceHeight(td, s, t - step, c.lat, l.lower, l.upper)) / (2 * step);
      EXPECT_NEAR(SurfaceSlope(td, s, t, c.lat, l.lower, l.upper), numeric, 1e-6) << c.lat << " " << t;
    }
  }
  // Outside the traces the outermost trace's height (the track lookup gives 0 there).
  EXPECT_NEAR(SurfaceHeight(td, s, 0.5, -9, 0, 0), 0 + 0.5 - 0.25, 1e-3);
  EXPECT_NEAR(SurfaceHeight(td, s, 1, 9, 4, 4), 4 + 5 - 1 + 2, 1e-3);
}

// ClipR and ClipL settle on different traces of the pair, so lower is the greater index. The
// weight is 0 / 0 there, and the fallback must give trace 2's height of 2, not trace 1's height of
// 1.
TEST(SurfaceTest, TwoTracesAtOnePositionGiveTheLowerOnesHeight) {
  TempDir dir;
  TrackFixture f({-5, 0, 0, 5});
  f.AddStraight(50);
  for (int k = 0; k < 4; ++k) f.SetHeights(0, k, {0, 0, 0, double(k)});
  const TrackDescription td = Loaded(f, dir);
  const ChosenLaterals l = ChooseLaterals(td, 0);
  EXPECT_EQ(l.lower, 2);
  EXPECT_EQ(l.upper, 1);
  EXPECT_NEAR(SurfaceHeight(td, td.sections[0], 0.5, 0, l.lower, l.upper), 2, 1e-3);
  EXPECT_NEAR(SurfaceSlope(td, td.sections[0], 0.5, 0, l.lower, l.upper), 0, 1e-9);
}

// Keeps the track together with the SLUs, whose section pointers refer to it.
struct Built {
  TrackDescription td;
  SluList slus;
};

Built CourseSlus(const TempDir& dir) {
  Built b{SlopedCourse(dir), {}};
  ScopedConfiguration config(Tuned(kMaxError));
  // Built from b.td, not from a track local to this function, so that the pointers refer to the
  // track being returned.
  b.slus = BuildSluList(b.td);
  return b;
}

TEST(SliceEndPointsTest, AStraightIsAlwaysTakenWhole) {
  TempDir dir;
  const Built b = CourseSlus(dir);
  const Slu& straight = b.slus.slus[0];  // 100 m east from the origin
  const SliceEnds whole = SliceEndPoints(b.td, straight, -4, 2, 1);
  EXPECT_NEAR(whole.V1.x, 0, 1e-3);
  EXPECT_NEAR(whole.V1.y, -4, 1e-3);
  EXPECT_NEAR(whole.V1.z, 0.75 * 0 + 0.25 * 1, 1e-3);
  EXPECT_NEAR(whole.V2.x, 100, 1e-3);
  EXPECT_NEAR(whole.V2.y, 2, 1e-3);
  // At the end lat 2 lies between the traces at 0 and 3: a third of trace 2's height 5 plus two
  // thirds of trace 3's 7.5.
  EXPECT_NEAR(whole.V2.z, (2 + 3 - 1 + 1) / 3.0 + (2 / 3.0) * (3 + 4 - 1 + 1.5), 1e-3);
  for (int res = 2; res <= 7; ++res) {
    const SliceEnds e = SliceEndPoints(b.td, straight, -4, 2, res);
    EXPECT_EQ(e.V1.x, whole.V1.x) << res;
    EXPECT_EQ(e.V1.y, whole.V1.y) << res;
    EXPECT_EQ(e.V1.z, whole.V1.z) << res;
    EXPECT_EQ(e.V2.x, whole.V2.x) << res;
    EXPECT_EQ(e.V2.y, whole.V2.y) << res;
    EXPECT_EQ(e.V2.z, whole.V2.z) << res;
  }
}

// The course's left-hand corner (radius 50, 90 degrees) is four SLUs of 22.5 degrees. Slices
// meet where their fractions meet; every point lies on its radius vector at R - lat.
TEST(SliceEndPointsTest, CornerSlicesFollowTheArc) {
  TempDir dir;
  const Built b = CourseSlus(dir);
  const Section& corner = b.td.sections[1];
  // At radius 50 an SLU may turn through about 20.5 degrees, so 90 gives 4; at radius 20 about
  // 32.4, which gives 2.
  ASSERT_EQ(b.slus.Count(), 1 + 4 + 1 + 2);  // the radius-20 corner: two of 45 degrees
  const Slu& slu = b.slus.slus[2];
  ASSERT_NEAR(slu.start_angle, 292.5, 1e-9);

  SliceEnds r[8];
  for (int res = 1; res <= 7; ++res) r[res] = SliceEndPoints(b.td, slu, -4, 2, res);
  // Compares bits' worth of equality, not nearness: slices of different resolution must share
  // their end points exactly, or cracks would open between them.
  auto same = [](const Point3& p, const Point3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  EXPECT_TRUE(same(r[2].V1, r[1].V1));
  EXPECT_TRUE(same(r[3].V2, r[1].V2));
  EXPECT_TRUE(same(r[2].V2, r[3].V1));
  EXPECT_TRUE(same(r[4].V1, r[1].V1));
  EXPECT_TRUE(same(r[4].V2, r[5].V1));
  EXPECT_TRUE(same(r[5].V2, r[2].V2));
  EXPECT_TRUE(same(r[6].V1, r[3].V1));
  EXPECT_TRUE(same(r[6].V2, r[7].V1));
  EXPECT_TRUE(same(r[7].V2, r[1].V2));

  // Row 0 is a filler so that res can index the table directly.
  const double fractions[8][2] = {{}, {0, 1}, {0, .5}, {.5, 1}, {0, .25}, {.25, .5}, {.5, .75}, {.75, 1}};
  for (int res = 1; res <= 7; ++res) {
    for (int end = 0; end < 2; ++end) {
      const Point3& p = end ? r[res].V2 : r[res].V1;
      const double f = fractions[res][end];
      const double angle = slu.start_angle + f * 22.5;
      // The lateral follows the fraction of the whole corner. The second SLU starts at t = 0.25,
      // so lat is -4 + 1.5 = -2.5 and the radius 52.5.
      const double t = (slu.start + f * slu.length - corner.start) / corner.length;
      const double lat = -4 + 6 * t;
      const double radius = 50 - lat;
      EXPECT_NEAR(p.x, 100 + radius * std::cos(angle * std::numbers::pi / 180), 1e-3) << res;
      EXPECT_NEAR(p.y, 50 + radius * std::sin(angle * std::numbers::pi / 180), 1e-3) << res;
      EXPECT_EQ(p.z, 0) << res;  // the corner is flat
    }
  }
}

// The straight with a line beyond the outermost traces on both sides, and the second SLU of
// the left-hand corner.
TEST(SliceEndPointsTest, Messages) {
  struct Case {
    int slu;
    double from, to;
    int res;
    const char* out;
  };
  // In the corner case the ends fall between different traces, -2.4 between 0 and 1 and -0.8
  // between 1 and 2, which shows that laterals are chosen per end.
  const Case cases[] = {
      {0, -9, 9, 3,
       "Unsplit section: From     -9.000, To      9.000\n"
       "Split SLU      : From     -9.000, To:      9.000\n"
       "Chosen laterals: Fr/l  0 (    -3.000) &  0 (     4.000)\n"
       "                 Tr/l  4 (     4.000) &  4 (    -3.000)\n"
       "V1: (  -0.000,   -9.000,    0.000),  V2: ( 100.000,    9.000,   10.000)\n"},
      {2, -4, 2.4, 1,
       "res: 1\n"
       "S: ( 119.134,   3.806) @  292.500\370\n"
       "E: ( 135.355,  14.645) @  315.000\370\n"
       "From:   -2.400, To:   -0.800\n"
       "S   :   19.635, E :   39.270\n"
       "Chosen laterals: Fr/l  0 (     2.600) &  1 (     1.400)\n"
       "                 Tr/l  1 (     0.200) &  2 (     0.800)\n"
       "V1: ( 120.053,    1.589,    0.000),  V2: ( 135.921,   14.079,    0.000)\n"},
  };
  TempDir dir;
  const Built b = CourseSlus(dir);
  ScopedConfiguration config(Tuned(kMaxError, LogSwitch::trackmanic));
  for (const Case& c : cases) {
    EXPECT_EQ(Printed([&] { SliceEndPoints(b.td, b.slus.slus[c.slu], c.from, c.to, c.res); }), c.out);
  }
  // Without the switch nothing is printed.
  ScopedConfiguration quiet(Tuned(kMaxError));
  EXPECT_EQ(Printed([&] { SliceEndPoints(b.td, b.slus.slus[2], -4, 2.4, 1); }), "");
}

}  // namespace
}  // namespace kurvex
