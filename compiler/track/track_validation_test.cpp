/*
 * Tests the wall, altitude and closing-gap checks on small tracks that are built as fixtures,
 * written to a temporary folder and loaded back; empty descriptions are passed in directly. The
 * wall and altitude tests compare the whole printed text, so a changed word, order or count in a
 * message fails them. They share ThreeStraights as their starting point and spoil a fresh copy of
 * it before loading.
 */
#include "track/track_validation.h"

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "track/track_test_util.h"

namespace kurvex {
namespace {

using testing::AddCheckedWalls;
using testing::Loaded;
using testing::Printed;
using testing::TempDir;

const char* const kFirst = "Checking TRK......\n";

// Returns a std::string so that kFirst, a plain pointer, can be joined to it with +.
std::string Last(int errors) {
  return "Finished checking TRK.  Number of errors=" + std::to_string(errors) + ".\n";
}

TrackFixture ThreeStraights() {
  TrackFixture f({-6, 0, 6});
  for (int s = 0; s < 3; ++s) {
    f.AddStraight(50);
    AddCheckedWalls(f, s);
  }
  return f;
}

// Runs CheckWalls and returns (output, result).
std::pair<std::string, bool> Walls(const TrackDescription& td) {
  bool ok = false;
  // The track is already loaded when the capture starts, so the text holds only what CheckWalls
  // prints; the result comes out through ok, because Printed returns the text alone.
  std::string out = Printed([&] { ok = CheckWalls(td); });
  return {out, ok};
}

TEST(CheckWallsTest, ValidTrackPasses) {
  TempDir dir;
  EXPECT_EQ(Walls(Loaded(ThreeStraights(), dir)), std::make_pair(kFirst + Last(0), true));
  TrackDescription empty;
  EXPECT_EQ(Walls(empty), std::make_pair(kFirst + Last(0), true));
  TrackFixture one({0});
  one.AddStraight(10);  // no walls at all, but the only section is the last one
  EXPECT_EQ(Walls(Loaded(one, dir)), std::make_pair(kFirst + Last(0), true));
}

TEST(CheckWallsTest, EachFindingIsReportedAndCounted) {
  struct Case {
    const char* name;
    // Index 0 is the right band, 1 the line that gives it thickness, 2 the left band and 3 the
    // closing wall, which is also the left band's thickness line. So w[3].To = 7, equal to
    // w[2].To, is a thickness error.
    void (*spoil)(std::vector<FixtureWall>&);
    std::string lines;
    int errors;
  };
  const Case cases[] = {
      {"1st surface", [](auto& w) { w[0].Surface = 2047; },
       "1st wall of section 0 does not have surface type >= 2048.\n", 1},
      {"1st height", [](auto& w) { w[0].Height = 0; }, "1st wall of section 0 has <=0 height.\n", 1},
      {"1st thickness at the start only", [](auto& w) { w[1].From = -8; },
       "1st wall of section 0 has no thickness.\n", 1},
      {"1st thickness at both ends", [](auto& w) { w[1].From = w[1].To = -8; },
       "1st wall of section 0 has no thickness.\n", 1},
      {"closing surface", [](auto& w) { w[3].Surface = 11; }, "Last wall of section 0 is not surface type=10.\n", 1},
      {"last-but-one surface", [](auto& w) { w[2].Surface = 5; },
       "Last-but-one wall of section 0 does not have surface type >=2048.\n", 1},
      {"last-but-one height", [](auto& w) { w[2].Height = -1; },
       "last-but-one wall wall of section 0 has <=0 height.\n", 1},
      {"last-but-one thickness", [](auto& w) { w[3].To = 7; },
       "last-but-one wall wall of section 0 has no thickness.\n", 1},
      {"everything at once",
       [](auto& w) {
         w[0].Surface = 0;
         w[0].Height = 0;
         w[3].Surface = 0;
       },
       "1st wall of section 0 does not have surface type >= 2048.\n1st wall of section 0 has <=0 height.\n"
       "Last wall of section 0 is not surface type=10.\n",
       3},
      {"three walls",
       [](auto& w) { w.erase(w.begin() + 1); },
       "Section 0 does not have enough sections to be valid.\n", 0},
      {"three walls with overlapping findings",
       [](auto& w) {
         // After the erase, index 1 is the left band and serves both edges: as the first edge's
         // thickness line and as the last edge's band. Only a band's surface is tested, so the
         // value 1 is reported once.
         w.erase(w.begin() + 1);
         w[1].Surface = 1;
       },
       "Section 0 does not have enough sections to be valid.\n"
       "Last-but-one wall of section 0 does not have surface type >=2048.\n",
       1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TrackFixture f = ThreeStraights();
    c.spoil(f.Section(0).walls);
    EXPECT_EQ(Walls(Loaded(f, dir)), std::make_pair(kFirst + c.lines + Last(c.errors), c.errors == 0)) << c.name;
  }
}

TEST(CheckWallsTest, MissingWallsAndTheUncheckedLastSection) {
  TempDir dir;
  TrackFixture f = ThreeStraights();
  f.Section(0).walls.resize(1);  // first pair borrows the next section's wall; the last has none
  f.Section(2).walls.clear();     // the last section is never checked
  // With one wall, section 0 takes walls 0 and 1 for its first edge; wall 1 belongs to section 1
  // and also starts at -8, hence no thickness. The last edge asks for wall 0 + 1 - 2 = -1, which
  // does not exist. That makes two errors.
  EXPECT_EQ(Walls(Loaded(f, dir)),
            std::make_pair(kFirst + std::string("Section 0 does not have enough sections to be valid.\n"
                                                "1st wall of section 0 has no thickness.\n"
                                                "Error in retrieving walls.\n") +
                               Last(2),
                           false));
}

TEST(CheckAltitudesTest, ReportsGapsOnlyUnderTrk) {
  TempDir dir;
  TrackFixture f = ThreeStraights();
  f.Elevation(0, 1)[gtk::kDelta3] = 50;       // section 0 ends 50 units high on trace 1
  f.Elevation(2, 0)[gtk::kAlt] = 7;           // last section is not compared with the first
  f.Elevation(1, 2)[gtk::kDelta1] = -2000000; // large negative gap into section 2
  const TrackDescription td = Loaded(f, dir);
  EXPECT_EQ(Printed([&] { CheckAltitudes(td); }), "");
  Configuration trk;
  trk.switches[static_cast<int>(LogSwitch::trk)] = 1;
  ScopedConfiguration on(trk);
  // Lines come by section, then by trace. A gap is the end height minus the next start height: 50
  // - 0 = 50 and 0 - 7 = -7.
  EXPECT_EQ(Printed([&] { CheckAltitudes(td); }),
            "Alt:   0.    1 !=   1.    1.  Gap=      50\n"
            "Alt:   1.    0 !=   2.    0.  Gap=      -7\n"
            "Alt:   1.    2 !=   2.    2.  Gap=-2000000\n");
}

}  // namespace
}  // namespace kurvex

namespace kurvex {
namespace {

// A square of four straights joined by left-hand corners closes; cutting the last straight
// short or turning the last corner less leaves a gap of that length or angle.
TEST(ClosingGapTest, MeasuresTheDistanceAndTurnBetweenTheEnds) {
  testing::TempDir dir;
  // The four corners turn through 360 degrees in all, so the closed case also needs ClosingGap to
  // compare headings modulo 360.
  auto square = [](double last_length, double last_turn) {
    TrackFixture f({-5, 0, 5});
    f.SetStart(10, 20, 90);
    for (int s = 0; s < 3; ++s) {
      f.AddCorner(10, 90);
      f.AddStraight(100);
    }
    f.AddCorner(10, last_turn);
    f.AddStraight(last_length);
    return f;
  };
  const LoopGap closed = ClosingGap(testing::Loaded(square(100, 90), dir));
  EXPECT_NEAR(closed.metres, 0, 1e-3);
  EXPECT_NEAR(closed.degrees, 0, 1e-6);
  EXPECT_TRUE(IsClosed(closed));

  const LoopGap short_by_2m = ClosingGap(testing::Loaded(square(98, 90), dir));
  EXPECT_NEAR(short_by_2m.metres, 2, 1e-3);
  EXPECT_FALSE(IsClosed(short_by_2m));

  // The corners add up to only 350 degrees, so 10 more are needed to face the starting heading
  // again; the result must be 10, not -350.
  const LoopGap turned = ClosingGap(testing::Loaded(square(100, 80), dir));
  EXPECT_NEAR(turned.degrees, 10, 1e-6);
  EXPECT_FALSE(IsClosed(turned));

  EXPECT_EQ(ClosingGap(TrackDescription{}).metres, 0);
}

}  // namespace
}  // namespace kurvex
