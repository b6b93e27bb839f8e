// Each fault in the smallest hand-written text that shows it: its finding, located at
// FILE:LINE:COLUMN and by section and wall.

#include "track_check/track_check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "track/gtk_records.h"
#include "track_check/check_test_util.h"
#include "track_check/track_file.h"

namespace trackcheck {
namespace {

using testing::CheckedFiles;
using testing::Corner;
using testing::Head;
using testing::Oval;
using testing::Straight;

// The oval with every value a hand-written text may leave out given, as a converted text has
// them; `length2` is section 2's length.
std::string ExplicitOval(const std::string& length2) {
  // The values given twice over agree with each other: radii 38 and 22 are the 30 m centre line
  // plus and minus 8 m, and 94.2478 is its half circle, 30 times pi. Only length2 can break this:
  // "100" ends section 2 at x = 100 - 100 = 0, where section 3 starts, while "200" ends it at x =
  // -100 and leaves a gap of 100 m.
  return Head() +
         "[[section]]\nkind = \"straight\"\nlength = 100\nheading = 0\npoints = [[0, -8], [0, 8]]\n"
         "[[section]]\nkind = \"corner\"\nheading = 0\narc = 180\ncentre = [100, 30]\nradii = [38, 22]\nlength = 94.2478\n"
         "[[section]]\nkind = \"straight\"\nlength = " +
         length2 +
         "\nheading = 180\npoints = [[100, 68], [100, 52]]\n"
         "[[section]]\nkind = \"corner\"\nheading = 180\narc = 180\ncentre = [0, 30]\nradii = [38, 22]\nlength = 94.2478\n";
}

// A figure eight: two straights of 60 m crossing at their middles, joined by loops of 270
// degrees; `raise` lifts the second straight onto a bridge of that height.
std::string FigureEight(double raise) {
  // A cubic that leaves `from` and reaches `to` with slope 0 at both ends, so no section boundary
  // shows a step in height or slope. From 0 to 6 the row is [0, 0, 18, -12]: 0 + 18 - 12 = 6 at
  // the end, and the slope there is 2 * 18 - 3 * 12 = 0.
  const auto heights = [](double from, double to) {
    char row[96];
    std::snprintf(row, sizeof row, "[%g, 0, %g, %g]", from, 3 * (to - from), -2 * (to - from));
    return std::string("heights = [") + row + ", " + row + "]\n";
  };
  // The lengths make the figure close: the first straight ends at (42.43, 42.43), the left loop
  // brings the road to (0, 42.43) heading -45, the second straight ends at (42.43, 0), and the
  // right loop returns to (0, 0) heading 45. Both straights have their middle at (21.21, 21.21).
  // The loops carry the whole climb and descent, so the second straight is level at `raise`.
  return Head("[-8, 8]\nstart = { x = 0, y = 0, heading = 45 }") + Straight(60) + Corner(30, 270, heights(0, raise)) +
         Straight(60, heights(raise, raise)) + Corner(30, -270, heights(raise, 0));
}

// The lines at 7 and -7 have changed places. `at` sets both ends of a line, so the finding names
// the start and the end; the last line, at 8, is in order after -7, which keeps it to one finding.
const std::string kWallsOutOfOrder =
    "walls = [{ at = -8, surface = 2048, height = 1 }, { at = 7, surface = 1 }, { at = -7, surface = 2049, height = 1 }, "
    "{ at = 8, surface = \"closing\" }]\n";
// Wall 3 starts at 7, left of wall 2's -7, but ends at 6 where wall 2 ends at 7, so only the end
// is out of order.
const std::string kWallOutOfOrderAtTheEnd =
    "walls = [{ at = -8, surface = 2048, height = 1 }, { from = -7, to = 7, surface = 1 }, "
    "{ from = 7, to = 6, surface = 2049, height = 1 }, { at = 8, surface = \"closing\" }]\n";
// The line at 800 must count as one mistake. The order, trace and fold checks skip far lines;
// without that, this left corner of 30 m radius would also be reported as folded, 30 - 800 being
// below 0.
const std::string kFarWall =
    "walls = [{ at = -8, surface = 2048, height = 1 }, { at = -7, surface = 1 }, { at = 7, surface = 2049, height = 1 }, "
    "{ at = 800, surface = \"closing\" }]\n";
// The last wall is a wall band instead of the closing surface. The layout check stops at that
// finding; going on, it would also report wall 3, whose surface 4 is below 2048, for the same
// cause.
const std::string kNoClosingWall =
    "walls = [{ at = -8, surface = 2048, height = 1 }, { at = -7, surface = 1 }, { at = 7, surface = 4 }, "
    "{ at = 8, surface = 2049, height = 1 }]\n";

TEST(CheckTrack, EachFaultGivesItsLocatedFinding) {
  struct Case {
    const char* name;
    std::string text;
    std::string line;  // "" for a track that must pass
    // Exact totals, so a second finding from the same cause fails the case even when the expected
    // line is there.
    int errors;
    int warnings;
  };
  // Some numbers behind the expected lines: with traces [8, -8] the check for walls beyond the
  // traces does not run, which leaves one error. The last corner of 170 degrees stops 10 degrees
  // short on a 30 m radius, a gap of 2 * 30 * sin(5 degrees) = 5.229 m. In the tight corners the
  // wall line at 8 passes the centre, 5 - 8 = -3, once in each of two corners, and the overlap
  // makes the third error.
  const Case cases[] = {
      {"the oval", Oval(), "", 0, 0},
      {"every value given", ExplicitOval("100"), "", 0, 0},
      {"a bridge with clearance", FigureEight(6), "", 0, 0},
      {"traces from left to right", Oval({}, "[8, -8]"),
       "t.toml:2:10: error: traces: the traces go from left to right (8.000 m first, -8.000 m last): they must go from "
       "right to left, the rightmost first, or the compile makes no road\n",
       1, 0},
      {"walls out of order at both ends", Oval({{1, kWallsOutOfOrder}}),
       "t.toml:12:76: error: section 1, wall 3 of 4: its line lies right of the line of wall 2 of 4 at the section's start "
       "(-7.000 m against 7.000 m) and end (-7.000 m against 7.000 m): a section's walls go from right to left\n",
       1, 0},
      {"a wall out of order at the end", Oval({{2, kWallOutOfOrderAtTheEnd}}),
       "t.toml:15:87: error: section 2, wall 3 of 4: its line lies right of the line of wall 2 of 4 at the section's end "
       "(6.000 m against 7.000 m): a section's walls go from right to left\n",
       1, 0},
      {"a wall 800 m out", Oval({{1, kFarWall}}),
       "t.toml:12:117: error: section 1, wall 4 of 4: its line lies more than 100 m from the centre line at the section's "
       "start (800.000 m) and end (800.000 m): a typing mistake?\n",
       1, 0},
      {"walls beyond the traces", Oval({}, "[-6, 6]"),
       "t.toml:4:10: warning: section 0, wall 1 of 4: its line (-8.000 m) lies right of the rightmost trace (-6.000 m), as "
       "do walls of 4 sections in all: the compile draws the ground only as far as the outermost traces\n",
       0, 1},
      {"no closing wall", Oval({{1, kNoClosingWall}}),
       "t.toml:12:102: error: section 1, wall 4 of 4: section 1 has no closing wall (surface 10) as its last wall\n", 1, 0},
      // The longer straight also runs over the corner after it.
      {"a section made 100 m longer", ExplicitOval("200"),
       "t.toml:22:1: error: section 3: it does not start where section 2 ends: it starts at (0.000, 60.000) heading "
       "180.000, 100.000 m and 0.000 degrees from the end of section 2 at (-100.000, 60.000) heading 180.000 (sections "
       "meet within 0.010 m and 0.010 degrees)\n",
       2, 0},
      {"a straight too long", Head() + Straight(100) + Corner(30, 180) + Straight(107.5) + Corner(30, 180),
       "t.toml:15:1: error: section 3: the track does not close: the end of section 3 at (-7.500, 0.000) heading 0.000 lies "
       "7.500 m and 0.000 degrees from the start of section 0 at (0.000, 0.000) heading 0.000 (closed within 0.010 m and "
       "0.010 degrees); making section 2 7.500 m shorter (100.000 m instead of 107.500 m) closes it\n",
       1, 0},
      {"a corner turning short", Head() + Straight(100) + Corner(30, 180) + Straight(100) + Corner(30, 170),
       "t.toml:15:1: error: section 3: the track does not close: the end of section 3 at (-5.209, 0.456) heading -10.000 "
       "lies 5.229 m and 10.000 degrees from the start of section 0 at (0.000, 0.000) heading 0.000 (closed within 0.010 m "
       "and 0.010 degrees); trackscope close t.toml 2 3 closes it\n",
       1, 0},
      // The half circles of 5 m fold under the 16 m road, and the straights beside them overlap.
      {"corners tighter than the road", Head() + Straight(100) + Corner(5, 180) + Straight(100) + Corner(5, 180),
       "t.toml:4:117: error: section 1, wall 4 of 4: the corner's centre lies 5.000 m to the left of its centre line, and "
       "this wall line reaches 8.000 m to the left: the inside of the corner folds over its centre\n",
       3, 0},
      {"a crossing without a bridge", FigureEight(0),
       "t.toml:14:1: error: section 2: its road crosses section 0's at (15.910, 21.213) with 0.000 m between them: roads "
       "that cross need 4.000 m between them (a bridge)\n",
       1, 0},
  };
  for (const Case& c : cases) {
    CheckedFiles files;
    files.Write("t.toml", c.text);
    const std::string report = files.Report();
    const CheckReport r = files.Checked();
    EXPECT_EQ(r.errors, c.errors) << c.name << "\n" << report;
    EXPECT_EQ(r.warnings, c.warnings) << c.name << "\n" << report;
    if (!c.line.empty()) {
      // Searched for anywhere in the report, because cases with two or three errors print other
      // lines too.
      EXPECT_NE(report.find(c.line), std::string::npos) << c.name << "\n" << report;
    }
  }
}

TEST(CheckTrack, ExampleTrackPassesInBothForms) {
  // The .GTK is enciphered, so this test also needs its key in the environment.
  for (const char* file : {"/example.toml", "/example.GTK", "/oval.toml"}) {
    CheckReport r;
    std::string err;
    ASSERT_TRUE(CheckTrackFile(std::string(EXAMPLE_DIR) + file, &r, &err)) << err;
    // Warnings count as well, so a side file next to an example has to fit its track.
    EXPECT_EQ(r.errors + r.warnings, 0) << CheckReportText(r, file);
  }
}

// Thousands of sections, each with a finding: a circle of short corners whose first wall has no
// height. Checked and printed in the normal time of a test.
TEST(CheckTrack, ThousandsOfFindings) {
  // Each corner turns 360 / 3000 = 0.12 degrees, so together they make one full circle.
  constexpr int kSections = 3000;
  std::string text =
      "[track]\ntraces = [-8, 8]\n[defaults]\n"
      "walls = [{ at = -8, surface = 2048 }, { at = -7, surface = 1 }, { at = 7, surface = 2049, height = 1 }, "
      "{ at = 8, surface = \"closing\" }]\n";
  for (int s = 0; s < kSections; ++s) text += Corner(1000, 360.0 / kSections);
  CheckedFiles files;
  files.Write("t.toml", text);
  const CheckReport r = files.Checked();
  // One less than the sections: kurvex does not check the last one, where the same fault is a
  // warning.
  EXPECT_GE(r.errors, kSections - 1);
  // The layout check walks the sections in order and finds one fault in each, so a finding's index
  // is its section.
  EXPECT_EQ(r.findings[1234].where, "section 1234, wall 1 of 4");
  // All sections take their walls from [defaults], so their findings point at its `walls` line,
  // the fourth of the text.
  EXPECT_EQ(r.findings[1234].line, 4);
  // At least 100 characters for each section: the report is not cut short.
  EXPECT_GE(files.Report().size(), std::size_t(kSections) * 100);
}

// Seeds of the fuzz target: the examples and the faults above as text (first byte even), the
// example's records plain (first byte odd).
TEST(CheckTrack, WritesFuzzSeeds) {
  const char* root = std::getenv("FUZZ_SEED_DIR");
  if (root == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "track_check_fuzzer";
  std::filesystem::create_directories(dir);
  std::vector<std::string> seeds = {FigureEight(0), ExplicitOval("200"), Oval({{1, kNoClosingWall}, {2, kWallsOutOfOrder}})};
  for (const char* file : {"/example.toml", "/oval.toml"}) {
    std::ifstream in(std::string(EXAMPLE_DIR) + file, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  kurvex::GtkRecords records;
  std::string err;
  ASSERT_TRUE(ReadGtkRecords(std::string(EXAMPLE_DIR) + "/example.GTK", &records, &err)) << err;
  // Written back unciphered, the form the fuzz target decodes for an odd first byte; it has no
  // key.
  const std::vector<std::uint8_t> plain = kurvex::EncodePlainGtk(records);
  // One turn more than there are texts: five texts become seed0 to seed4, and the last turn writes
  // the records as seed5.
  for (std::size_t i = 0; i <= seeds.size(); ++i) {
    std::ofstream out(dir / ("seed" + std::to_string(i)), std::ios::binary);
    if (i < seeds.size()) {
      // The zero is a char, so it is written as a byte; as a string literal it would write
      // nothing.
      out << '\0' << seeds[i];
    } else {
      out << '\1';
      out.write(reinterpret_cast<const char*>(plain.data()), std::streamsize(plain.size()));
    }
    EXPECT_TRUE(out.good());
  }
}

}  // namespace
}  // namespace trackcheck
