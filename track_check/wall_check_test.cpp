// The wall layout kurvex's wall check demands, on .GTK fixtures: a finding wherever kurvex counts
// an error, one per cause, and located by section and the wall's place in it.

#include <random>

#include <gtest/gtest.h>

#include "track/track_test_util.h"
#include "track/track_validation.h"
#include "track_check/checks.h"
#include "track_check/track_check.h"

namespace trackcheck {
namespace {

using kurvex::FixtureWall;
using kurvex::TrackFixture;
using kurvex::testing::AddCheckedWalls;

// A closed square of four straights and left-hand corners (sections 0 to 7), every section with
// the four walls kurvex's wall check asks for, inside the traces; flat heights.
TrackFixture Square() {
  TrackFixture f({-8, 0, 8});
  for (int k = 0; k < 4; ++k) {
    f.AddStraight(100);
    f.AddCorner(10, 90);
  }
  for (int s = 0; s < f.SectionCount(); ++s) AddCheckedWalls(f, s);
  return f;
}

kurvex::TrackLayout LayoutOf(const TrackFixture& f) { return kurvex::LayoutOfRecords(f.Records()); }

std::string Text(const kurvex::TrackLayout& layout) { return CheckReportText(CheckTrack(layout), "t.GTK"); }

std::string Summary(int errors, int warnings) {
  return "'t.GTK': " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning\n" : " warnings\n");
}

// The error count kurvex's own wall check prints.
int KurvexWallErrors(const kurvex::TrackDescription& td) {
  const std::string printed = kurvex::testing::Printed([&] { kurvex::CheckWalls(td); });
  const std::string key = "Number of errors=";
  const std::size_t at = printed.rfind(key);
  EXPECT_NE(at, std::string::npos) << printed;
  return at == std::string::npos ? -1 : std::stoi(printed.substr(at + key.size()));
}

TEST(WallLayout, ClosedSquareWithCheckedWallsPasses) {
  EXPECT_EQ(Text(LayoutOf(Square())), Summary(0, 0));
}

// Each spoiled layout of section 0 gives one finding per cause where kurvex counts its errors.
TEST(WallLayout, OneLocatedFindingPerCause) {
  const std::string band = " (each edge of the road needs a wall surface and a height above 0)\n";
  struct Case {
    const char* name;
    void (*spoil)(std::vector<FixtureWall>&);
    int kurvex_errors;
    std::string lines;
  };
  const Case cases[] = {
      {"1st surface", [](auto& w) { w[0].Surface = 2047; }, 1,
       "error: section 0, wall 1 of 4: the 1st wall is no wall band: its surface 2047 is below 2048" + band},
      {"1st surface and height", [](auto& w) { w[0].Surface = 1, w[0].Height = 0; }, 2,
       "error: section 0, wall 1 of 4: the 1st wall is no wall band: its surface 1 is below 2048 and its height is 0.000 m" +
           band},
      {"1st thickness at both ends", [](auto& w) { w[1].From = w[1].To = -8; }, 1,
       "error: section 0, wall 1 of 4: the 1st wall has no thickness: it starts and ends where wall 2 of 4 does (-8.000 m, "
       "-8.000 m)\n"},
      {"last-but-one height", [](auto& w) { w[2].Height = -1; }, 1,
       "error: section 0, wall 3 of 4: the last-but-one wall is no wall band: its height is -1.000 m" + band},
      {"last-but-one thickness at the end", [](auto& w) { w[3].To = 7; }, 1,
       "error: section 0, wall 3 of 4: the last-but-one wall has no thickness: it ends where wall 4 of 4 does (7.000 m)\n"},
      {"closing wall's surface", [](auto& w) { w[3].Surface = 11; }, 1,
       "error: section 0, wall 4 of 4: section 0 has no closing wall (surface 10) as its last wall\n"},
      // kurvex counts the missing surface 10 and the road taken for the last wall band twice.
      {"no closing wall", [](auto& w) { w.pop_back(); }, 3,
       "warning: section 0: 3 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"
       "error: section 0, wall 3 of 3: section 0 has no closing wall (surface 10) as its last wall\n"},
      {"a band and its closing wall", [](auto& w) { w.erase(w.begin() + 1, w.begin() + 3); }, 0,
       "warning: section 0: 2 walls, fewer than 4 (a wall band and the wall that gives it thickness at each edge)\n"},
      {"one wall", [](auto& w) { w.erase(w.begin(), w.begin() + 3); }, 3,
       "error: section 0: section 0 has 1 wall: a section needs a wall band and its closing wall at least, and gets no "
       "road without them\n"},
  };
  for (const Case& c : cases) {
    TrackFixture f = Square();
    c.spoil(f.Section(0).walls);
    const kurvex::TrackLayout layout = LayoutOf(f);
    const CheckReport r = CheckTrack(layout);
    EXPECT_EQ(KurvexWallErrors(tracktext::DescriptionOf(layout)), c.kurvex_errors) << c.name;
    EXPECT_EQ(CheckReportText(r, "t.GTK"), c.lines + Summary(r.errors, r.warnings)) << c.name;
    ASSERT_FALSE(r.findings.empty()) << c.name;
    EXPECT_EQ(r.findings.back().section, 0) << c.name;
  }
}

TEST(WallLayout, TheLastSectionGivesWarningsKurvexDoesNotCount) {
  TrackFixture f = Square();
  f.Section(7).walls[0].Surface = 5;
  f.Section(7).walls[3].Surface = 0;
  const kurvex::TrackLayout layout = LayoutOf(f);
  EXPECT_EQ(KurvexWallErrors(tracktext::DescriptionOf(layout)), 0);
  const std::string note = "; kurvex does not check the last section, but the compile relies on it\n";
  EXPECT_EQ(Text(layout),
            "warning: section 7, wall 1 of 4: the 1st wall is no wall band: its surface 5 is below 2048 (each edge of the "
            "road needs a wall surface and a height above 0)" + note +
                "warning: section 7, wall 4 of 4: section 7 has no closing wall (surface 10) as its last wall" + note +
                Summary(0, 2));
}

// A WallIdx of the file that is not where the section's walls are stored: kurvex reads other
// walls, and the findings say which.
TEST(WallLayout, WallsTakenFromElsewhereAreNamed) {
  TrackFixture f = Square();
  f.Section(3).walls[0].Height = 0;
  kurvex::TrackLayout layout = LayoutOf(f);
  layout.sections[2].WallIdx += 4;
  layout.sections[5].WallIdx = 1000;
  EXPECT_EQ(Text(layout),
            "warning: section 2: kurvex takes its walls from wall_idx 12 on, but the walls written with it start at 8: it is "
            "drawn with walls written for other sections\n"
            "error: section 2, wall 1 of 4 (stored as section 3's wall 1 of 4): the 1st wall is no wall band: its height is "
            "0.000 m (each edge of the road needs a wall surface and a height above 0)\n"
            "error: section 3, wall 1 of 4: the 1st wall is no wall band: its height is 0.000 m (each edge of the road needs "
            "a wall surface and a height above 0)\n"
            "error: section 5: its walls lie beyond the track's: it names 4 walls from wall_idx 1000, and the track has 32\n" +
                Summary(3, 1));
}

// Random layouts, some with wall indices that do not match the wall list: an error wherever
// kurvex counts one, and none where it counts none but for a checked section without walls
// (kurvex then reads its neighbours' walls and may pass it).
TEST(WallLayout, ErrorsWhereKurvexCountsThemOnRandomLayouts) {
  kurvex::TrackLayout layout = LayoutOf(Square());
  std::mt19937 random(7);
  auto pick = [&](auto... values) {
    const std::vector<std::int32_t> list = {std::int32_t(values)...};
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  const std::int32_t m = 19685;  // about a metre in length units
  for (int round = 0; round < 400; ++round) {
    std::int32_t next = 0;
    bool empty_checked_section = false;
    for (std::size_t s = 0; s < layout.sections.size(); ++s) {
      kurvex::LayoutSection& section = layout.sections[s];
      section.walls.resize(std::size_t(pick(0, 1, 2, 3, 4, 4, 4, 5, 6)));
      empty_checked_section = empty_checked_section || (section.walls.empty() && s + 1 < layout.sections.size());
      for (kurvex::LayoutWall& w : section.walls) {
        w = {pick(-8, -7, 7, 8) * m, pick(-8, -7, 7, 8) * m, pick(0, 10, 10, 2047, 2048, 2048, 3000), 0, pick(-1, 0, 1, 1) * m};
      }
      section.WallIdx = next + (pick(0, 0, 0, 1) == 1 ? pick(-3, -1, 1, 3) : 0);
      next += std::int32_t(section.walls.size());
    }
    const kurvex::TrackDescription td = tracktext::DescriptionOf(layout);
    Findings out(td, nullptr, "t.GTK");
    CheckWallLayout(td, out);
    const int ours = out.Take().errors;
    const int kurvex = KurvexWallErrors(td);
    ASSERT_EQ(ours > 0, kurvex > 0 || empty_checked_section) << "round " << round << ": " << ours << " vs " << kurvex;
  }
}

}  // namespace
}  // namespace trackcheck
