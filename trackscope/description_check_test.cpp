/*
 * Holds the description check against kurvex itself: tracks are built as fixtures, spoiled in one
 * place or at random, loaded and checked, and the number of errors is compared with the count
 * kurvex's own wall check prints. The wording, order and section of the findings are compared with
 * literal text. Most tests start from the same closed square, which gives no findings, so whatever
 * is reported comes from the change a test made. The last tests run the programs on files and look
 * at exit statuses and output.
 */
#include "trackscope/description_check.h"

#include <random>

#include <gtest/gtest.h>

#include "track/track_test_util.h"
#include "track/track_validation.h"
#include "trackscope/object_file.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using kurvex::FixtureWall;
using kurvex::TrackDescription;
using kurvex::TrackFixture;
using kurvex::testing::AddCheckedWalls;
using kurvex::testing::Loaded;
using kurvex::testing::TempDir;

// A closed square of four straights and left-hand corners (sections 0 to 7), every section with
// the four walls kurvex's wall check asks for (walls 4s to 4s+3), flat heights. A first straight
// shorter than 100 m leaves the loop open by the difference.
TrackFixture Square(double first_length = 100) {
  TrackFixture f({-5, 0, 5});
  // Round k adds sections 2k (straight) and 2k + 1 (corner). The four corners turn 4 * 90 = 360
  // degrees, so the heading closes whatever the first length is; only the position can miss,
  // because section 4 still runs back the full 100 m.
  for (int k = 0; k < 4; ++k) {
    f.AddStraight(k == 0 ? first_length : 100);
    f.AddCorner(10, 90);
  }
  // Walls are added section by section in index order, which is what makes wall k of section s
  // number 4s + k in the expected texts.
  for (int s = 0; s < f.SectionCount(); ++s) AddCheckedWalls(f, s);
  return f;
}

std::string Text(const CheckReport& r) { return CheckReportText(r, "t.GTK"); }

// Mirrors the report's closing line, where only a count of exactly 1 takes the singular: "1 error,
// 0 warnings".
std::string Summary(int errors, int warnings) {
  return "'t.GTK': " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning\n" : " warnings\n");
}

// The error count kurvex's own wall check prints.
int KurvexWallErrors(const TrackDescription& td) {
  // CheckWalls reports by printing, so its output is captured and the number read from the text.
  // The last occurrence of the key is used, and std::stoi stops at the full stop that follows the
  // digits.
  const std::string printed = kurvex::testing::Printed([&] { kurvex::CheckWalls(td); });
  const std::string key = "Number of errors=";
  const std::size_t at = printed.rfind(key);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The -1
  // below then matches no error count, so the caller's comparison fails too.
  EXPECT_NE(at, std::string::npos) << printed;
  return at == std::string::npos ? -1 : std::stoi(printed.substr(at + key.size()));
}

TEST(CheckDescription, ClosedSquareWithCheckedWallsPasses) {
  TempDir dir;
  const CheckReport r = CheckDescription(Loaded(Square(), dir));
  EXPECT_EQ(Text(r), Summary(0, 0));
  // A description without sections must pass through without a finding: the loop check returns
  // before it takes the first and last section, and the boundary loop never reaches its modulo by
  // the section count.
  EXPECT_EQ(CheckDescription(TrackDescription{}).findings.size(), 0u);
}

// Each spoiled layout of section 0 gives its findings, and exactly as many errors as kurvex
// counts for it.
TEST(CheckDescription, SpoiledWallLayoutsGiveLocatedFindings) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*spoil)(std::vector<FixtureWall>&);
    // Holds the findings only; the summary line is appended from the report's own counts, which
    // the comparison with kurvex covers.
    std::string lines;
  };
  // In the square, wall 0 starts at -8 m and wall 2 ends at 7 m, so giving the wall after it the
  // same value takes away the band's thickness. Surface 2047 lies just below the limit of 2048.
  // With three walls, the middle one is both the line of the first edge and the band of the last:
  // 0 + 3 - 2 = 1.
  const Case cases[] = {
      {"1st surface", [](auto& w) { w[0].Surface = 2047; },
       "error: section 0, wall 0: the 1st wall has surface 2047, below 2048: the band at this edge of the road must be a wall\n"},
      {"1st height", [](auto& w) { w[0].Height = 0; },
       "error: section 0, wall 0: the 1st wall has height 0.000 m: the wall at this edge needs a height above 0\n"},
      {"1st thickness at the start", [](auto& w) { w[1].From = -8; },
       "error: section 0, wall 0: the 1st wall has no thickness: it starts where wall 1 does (-8.000 m)\n"},
      {"1st thickness at both ends", [](auto& w) { w[1].From = w[1].To = -8; },
       "error: section 0, wall 0: the 1st wall has no thickness: it starts and ends where wall 1 does (-8.000 m, -8.000 m)\n"},
      {"closing surface", [](auto& w) { w[3].Surface = 11; },
       "error: section 0, wall 3: the last wall has surface 11, not the surface 10 that closes a section\n"},
      {"last-but-one surface", [](auto& w) { w[2].Surface = 5; },
       "error: section 0, wall 2: the last-but-one wall has surface 5, below 2048: the band at this edge of the road must be a wall\n"},
      {"last-but-one height", [](auto& w) { w[2].Height = -1; },
       "error: section 0, wall 2: the last-but-one wall has height -1.000 m: the wall at this edge needs a height above 0\n"},
      {"last-but-one thickness at the end", [](auto& w) { w[3].To = 7; },
       "error: section 0, wall 2: the last-but-one wall has no thickness: it ends where wall 3 does (7.000 m)\n"},
      {"everything at once",
       [](auto& w) {
         // Findings come edge by edge: surface and height of the first band, then the closing wall
         // of the last edge. Each fault counts by itself, so wall 0 alone gives two errors.
         w[0].Surface = 0;
         w[0].Height = 0;
         w[3].Surface = 0;
       },
       "error: section 0, wall 0: the 1st wall has surface 0, below 2048: the band at this edge of the road must be a wall\n"
       "error: section 0, wall 0: the 1st wall has height 0.000 m: the wall at this edge needs a height above 0\n"
       "error: section 0, wall 3: the last wall has surface 0, not the surface 10 that closes a section\n"},
      {"three walls", [](auto& w) { w.erase(w.begin() + 1); },
       "warning: section 0: 3 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"},
      {"three walls sharing a spoiled band",
       [](auto& w) {
         // After the erase, index 1 is the former wall 2. Its bad surface is reported once,
         // because the first edge looks only at the position of the wall after its band.
         w.erase(w.begin() + 1);
         w[1].Surface = 1;
       },
       "warning: section 0: 3 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"
       "error: section 0, wall 1: the last-but-one wall has surface 1, below 2048: the band at this edge of the road must be a wall\n"},
      // The first edge borrows section 1's walls; the last edge lies before the first wall.
      {"no walls", [](auto& w) { w.clear(); },
       "warning: section 0: 0 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"
       "error: section 0: walls missing: its last-but-one wall and the wall after it would be walls -2 and -1, but the "
       "track has walls 0 to 27\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A fresh square for each case, so that no spoiled wall carries over into the next one.
    TrackFixture f = Square();
    c.spoil(f.Section(0).walls);
    const TrackDescription td = Loaded(f, dir);
    const CheckReport r = CheckDescription(td);
    // Equal counts show that nothing kurvex counts is missed and nothing is added, whatever the
    // wording.
    EXPECT_EQ(r.errors, KurvexWallErrors(td)) << c.name;
    EXPECT_EQ(Text(r), c.lines + Summary(r.errors, r.warnings)) << c.name;
  }
}

TEST(CheckDescription, TheLastSectionGivesWarningsKurvexDoesNotCount) {
  TempDir dir;
  TrackFixture f = Square();
  // Section 7 starts at wall 4 * 7 = 28, so these are walls 28 and 31 in the report.
  f.Section(7).walls[0].Surface = 5;
  f.Section(7).walls[3].Surface = 0;
  const TrackDescription td = Loaded(f, dir);
  EXPECT_EQ(KurvexWallErrors(td), 0);
  const std::string note = "; kurvex does not check the last section, but the compile relies on it\n";
  EXPECT_EQ(Text(CheckDescription(td)),
            "warning: section 7, wall 28: the 1st wall has surface 5, below 2048: the band at this edge of the road must be a wall" +
                note + "warning: section 7, wall 31: the last wall has surface 0, not the surface 10 that closes a section" + note +
                Summary(0, 2));

  // With no walls left in section 7, the list ends at 27 and the first edge asks for walls 28 and
  // 29. The last edge asks for 28 + 0 - 2 = 26 and 27, the intact pair of section 6, and so adds
  // no finding.
  f.Section(7).walls.clear();  // the first edge runs past the end of the wall list
  EXPECT_EQ(Text(CheckDescription(Loaded(f, dir))),
            "warning: section 7: 0 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"
            "warning: section 7: walls missing: its 1st wall and the wall after it would be walls 28 and 29, but the track "
            "has walls 0 to 27" + note + Summary(0, 2));
}

// Random layouts, some with wall indices that do not match the wall list: an error wherever
// kurvex counts one, and as many.
TEST(CheckDescription, CountsTheErrorsKurvexCountsOnRandomLayouts) {
  TempDir dir;
  // Loaded once; the rounds replace only the walls. The geometry stays that of the closed square,
  // so no loop error can enter r.errors, which kurvex's wall count would not include.
  TrackDescription td = Loaded(Square(), dir);
  // A fixed seed, so a failing round can be run again.
  std::mt19937 random(7);
  // Values listed more than once are drawn more often: 4 walls come up in 3 of 9 draws.
  auto pick = [&](auto... values) {
    const std::vector<double> list = {double(values)...};
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  for (int round = 0; round < 400; ++round) {
    td.walls.clear();
    for (kurvex::Section& s : td.sections) {
      // Taken before the section's walls are appended, so it is the index of the first of them.
      s.WallIdx = td.WallCount();
      s.WallCount = static_cast<std::int32_t>(pick(0, 1, 2, 3, 4, 4, 4, 5, 6));
      for (int k = 0; k < s.WallCount; ++k) {
        kurvex::Wall w;
        // Only four positions to choose from, so bands without thickness turn up often.
        w.From = pick(-8, -7, 7, 8);
        w.To = pick(-8, -7, 7, 8);
        // 2047 and 2048 lie on either side of the wall limit, and 10 is the closing surface.
        w.Surface = static_cast<std::int32_t>(pick(0, 10, 10, 2047, 2048, 2048, 3000));
        w.Height = pick(-1, 0, 1, 1);
        td.walls.push_back(w);
      }
      // About one section in four gets a shifted index. It may then borrow a neighbour's walls or
      // point outside the list: section 0 moved by -3 asks for walls -3 and -2.
      if (pick(0, 0, 0, 1) == 1) s.WallIdx += static_cast<std::int32_t>(pick(-3, -1, 1, 3));
    }
    const CheckReport r = CheckDescription(td);
    // Stops at the first round that differs, since its findings are enough to trace the cause.
    ASSERT_EQ(r.errors, KurvexWallErrors(td)) << "round " << round << "\n" << Text(r);
  }
}

TEST(CheckDescription, ALoopThatDoesNotCloseIsAnError) {
  TempDir dir;
  // The first straight covers 90 m and the opposite one comes back 100 m, so the track ends 10 m
  // behind its start. The heading still agrees, but a gap in metres alone leaves the loop open.
  EXPECT_EQ(Text(CheckDescription(Loaded(Square(90), dir))),
            "error: loop: the track does not close: end of section 7 at (-10.000, 0.000) heading 0.000 vs start of "
            "section 0 at (0.000, 0.000) heading 0.000: gap 10.000 m and 0.000 degrees (closed within 0.010 m and "
            "0.010 degrees)\n" +
                Summary(1, 0));
}

// Each finding names the section a click in an editor should select: the section of a wall
// finding, the last one for the loop, the one that ends at a boundary.
TEST(CheckDescription, FindingsCarryTheirSection) {
  TempDir dir;
  TrackFixture f = Square(90);
  f.Section(2).walls[0].Height = 0;
  f.Section(5).walls.erase(f.Section(5).walls.begin() + 1);  // still a valid pair at each edge
  // Lifts the whole of section 3 on trace 1, so the trace steps up at its start and down at its
  // end. That gives two warnings, each filed under the section that ends at the boundary: 2 and 3.
  f.Elevation(3, 1)[kurvex::gtk::kAlt] = 9;
  std::vector<std::pair<std::string, int>> located;
  for (const Finding& x : CheckDescription(Loaded(f, dir)).findings) located.emplace_back(x.where, x.section);
  const std::vector<std::pair<std::string, int>> expected = {
      {"section 2, wall 8", 2}, {"section 5", 5}, {"loop", 7}, {"sections 2 and 3, trace 1", 2},
      {"sections 3 and 4, trace 1", 3}};
  // The order is part of the test: walls by section, then the loop, then the boundaries.
  EXPECT_EQ(located, expected);
}

// Heights compared in length units as kurvex does, the last section against section 0 too;
// slope angles as kurvex -f lists them.
TEST(CheckDescription, HeightStepsAndSlopeJumpsAreWarnings) {
  TempDir dir;
  TrackFixture f = Square();
  // The end is then 50 units above section 1's start, a step of -50. The change of slope stays
  // within kSlopeJumpDegrees, so this boundary gives one warning and not two.
  f.Elevation(0, 1)[kurvex::gtk::kDelta3] = 50;  // ends 50 units high, too little to tilt it
  // Gives two steps, +7 units on entering section 7 and -7 on leaving it for section 0. At three
  // decimals 7 units read as 0.000 m, so the step itself is printed with four decimals and in
  // units.
  f.Elevation(7, 2)[kurvex::gtk::kAlt] = 7;      // starts 7 units high and stays there
  // The height is u - u * u metres for u from 0 to 1, zero at both ends, so no step is reported.
  // The slope runs from +1 to -1 m over 100 m, and atan(0.01) is 0.573 degrees. Both jumps are
  // positive: from 0 to 0.573 and from -0.573 to 0.
  f.SetHeights(2, 0, {0, -1, 1, 0});             // rises and falls back over the straight
  EXPECT_EQ(Text(CheckDescription(Loaded(f, dir))),
            "warning: sections 0 and 1, trace 1: height steps by -0.0025 m (-50 length units): the trace ends section "
            "0 at 0.003 m and starts section 1 at 0.000 m\n"
            "warning: sections 1 and 2, trace 0: slope angle jumps by 0.573 degrees: the trace ends section 1 at 0.000 "
            "degrees and starts section 2 at 0.573 degrees\n"
            "warning: sections 2 and 3, trace 0: slope angle jumps by 0.573 degrees: the trace ends section 2 at "
            "-0.573 degrees and starts section 3 at 0.000 degrees\n"
            "warning: sections 6 and 7, trace 2: height steps by 0.0004 m (7 length units): the trace ends section 6 "
            "at 0.000 m and starts section 7 at 0.000 m\n"
            "warning: sections 7 and 0, trace 2: height steps by -0.0004 m (-7 length units): the trace ends section "
            "7 at 0.000 m and starts section 0 at 0.000 m\n" +
                Summary(0, 5));
}

TEST(CheckDescription, ExampleTrackHasNoErrors) {
  TrackDescription td;
  std::string err;
  ASSERT_TRUE(ReadTrackDescription(EXAMPLE_GTK, &td, &err)) << err;
  const CheckReport r = CheckDescription(td);
  // Only errors are ruled out; the example may have warnings.
  EXPECT_EQ(r.errors, 0) << CheckReportText(r, EXAMPLE_GTK);
}

// End to end: the real program on track descriptions in a temporary folder.
class CheckGtk : public test::Programs {
 protected:
  void WriteFixture(const std::string& name, const TrackFixture& f) {
    std::string err;
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(f.WriteTo(Path(name), &err)) << err;
  }
};

TEST_F(CheckGtk, ExitStatusesAndReports) {
  WriteFixture("good.GTK", Square());
  TrackFixture bad = Square();
  bad.Section(1).walls[0].Height = 0;
  WriteFixture("bad.GTK", bad);
  TrackFixture stepped = Square();
  // Section 3 is raised as a whole, so both of its boundaries step: two warnings and no error.
  stepped.Elevation(3, 0)[kurvex::gtk::kAlt] = 100;
  WriteFixture("stepped.GTK", stepped);
  // The bytes end after nine, so the file can be opened but not read as a track description.
  Write("garbage.GTK", {'G', 'T', 'R', 'K', 1, 0, 0, 0, 5});

  std::string out;
  // The exit status is 0 without errors, 1 with errors, or with warnings under --strict, and 2
  // when the file cannot be read.
  EXPECT_EQ(Run({"check", "good.GTK", "--strict"}, &out), 0) << Stderr();
  EXPECT_EQ(out, "'good.GTK': 0 errors, 0 warnings\n");
  EXPECT_EQ(Run({"check", "bad.GTK"}, &out), 1) << Stderr();
  EXPECT_EQ(out,
            "error: section 1, wall 4: the 1st wall has height 0.000 m: the wall at this edge needs a height above 0\n"
            "'bad.GTK': 1 error, 0 warnings\n");
  EXPECT_EQ(Run({"check", "bad.GTK", "--json"}, &out), 1);
  // rfind with position 0 can match only at the start, so this tests how the output begins.
  EXPECT_EQ(out.rfind("{\"file\":\"bad.GTK\",\"errors\":1,\"warnings\":0,", 0), 0u) << out;
  EXPECT_NE(out.find("\"where\":\"section 1, wall 4\""), std::string::npos) << out;
  EXPECT_EQ(Run({"check", "stepped.GTK"}, &out), 0);
  EXPECT_NE(out.find("'stepped.GTK': 0 errors, 2 warnings\n"), std::string::npos) << out;
  EXPECT_EQ(Run({"check", "stepped.GTK", "--strict"}), 1);
  EXPECT_EQ(Run({"check", "garbage.GTK"}), 2);
  EXPECT_NE(Stderr().find("'garbage.GTK' is not a readable track description"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"check", "missing.GTK"}), 2);
  EXPECT_NE(Stderr().find("missing.GTK"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"check", test::Absolute(EXAMPLE_GTK)}, &out), 0) << out << Stderr();
}

// kurvex stops at the wall error found here, and goes past the last section's, which are warnings.
TEST_F(CheckGtk, KurvexStopsWhereTheCheckFindsWallErrors) {
  TrackFixture bad = Square();
  // Surface 9 instead of 10 on the closing wall is an error in section 2; the same change in
  // section 7 below is only a warning.
  bad.Section(2).walls[3].Surface = 9;
  WriteFixture("bad.GTK", bad);
  TrackFixture last = Square();
  last.Section(7).walls[3].Surface = 9;
  WriteFixture("last.GTK", last);
  std::string out;
  EXPECT_EQ(Run({"check", "bad.GTK"}, &out), 1);
  // The warning alone is enough for status 1 under --strict, and without it the same file gives 0.
  EXPECT_EQ(Run({"check", "last.GTK", "--strict"}, &out), 1);
  EXPECT_EQ(Run({"check", "last.GTK"}, &out), 0);
  EXPECT_EQ(Kurvex({"-t", "bad"}, &out), 4) << out;
  EXPECT_NE(out.find("Errors in GTK.  Aborting."), std::string::npos) << out;
  // The exit status is not compared here; what counts is that the wall check prints no errors and
  // kurvex does not abort over them.
  Kurvex({"-t", "last"}, &out);
  EXPECT_NE(out.find("Number of errors=0."), std::string::npos) << out;
  EXPECT_EQ(out.find("Errors in GTK"), std::string::npos) << out;
}

}  // namespace
}  // namespace trackscope
