// The side files beside a track that do not fit it: one warning each, naming the file.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "track_check/check_test_util.h"
#include "track_check/track_check.h"

namespace trackcheck {
namespace {

using testing::CheckedFiles;
using testing::Oval;

// The stall lines of a settings file: twenty pit stalls right of the road, then twenty grid boxes
// on it; `stall` and `box` move one of each to a lateral position.
std::string Settings(int stall, double stall_lat, int box, double box_lat) {
  const auto line = [](int n, int x, const std::string& y) {
    return "stall_" + std::to_string(n) + " = " + std::to_string(x) + " " + y + "\n";
  };
  std::string text = "[pit_stalls]\n";
  for (int n = 0; n < 20; ++n) text += line(n, 10 + 10 * n, n == stall ? std::to_string(stall_lat) : "-7.5");
  text += "[grid]\n";
  for (int n = 0; n < 20; ++n) text += line(n, 90 - 4 * n, n == box ? std::to_string(box_lat) : "3");
  return text;
}

// Every texture lookup of the oval but the left barrier's top.
const char* const kTextures =
    "0 0 0 45 45 ground.mip\n1 0 0 20 16 road.mip\n2048 0 0 10 1 wall.mip\n2048 0 1 10 1 wall.mip\n"
    "2048 0 2 10 1 wall.mip\n2049 0 0 10 1 wall.mip\n2049 0 1 10 1 wall.mip\n"
    "4001 0 0 1.5 16 sfline.mip\n4001 0 2 1.5 16 sfline.mip\n4002 0 0 0.5 2 gridbox.mip\n4002 0 2 0.5 2 gridbox.mip\n"
    "4003 0 0 10 3.5 groove.mip\n4003 0 2 10 3.5 groove.mip\n";

TEST(SideFiles, EachMisfitIsAWarningOnItsFile) {
  struct Case {
    const char* file;
    std::string text;
    std::string lines;
  };
  const Case cases[] = {
      {"t.SHW", "3\n0 1 1 a\n1 1 1 b\n2 1 1 c\n",
       "warning: t.SHW: it shades 3 sections, and the track has 4: one line per section\n"},
      {"t.TEX", kTextures,
       "warning: t.TEX: surface 2049 has no texture line for its raised top (side 2): the compile gives it the default "
       "texture 'ground.mip'\n"},
      {"t.INI", Settings(3, -20, 5, 9),
       "warning: t.INI: pit stall 3 of 20 lies off the road: stall_3 at lon 40.000 m, lat -20.000 m, lies outside the walls, "
       "which run from -8.000 m to 8.000 m there\n"
       "warning: t.INI: grid box 5 of 20 lies off the road: box 5 at lon 71.500 m, lat 9.000 m, lies outside the walls, which "
       "run from -8.000 m to 8.000 m there\n"},
      {"t.FB", "50 50 25 25\n50 50 25 25\n50 50 25 25\n",
       "warning: t.FB: its 3 entries, one per 128 feet, stand for 117.043 m of track, and the track is 388.495 m long (9 "
       "entries)\n"},
      {"t.GRV", "GROOVE\n0 0 0.5 10 2\n1 0 0.5 400 2\n2 20 0.5 50 2\n",
       "warning: t.GRV: 1 entry lies beyond the end of the track (388.495 m); the first, id 1 at lon 400.000 m\n"
       "warning: t.GRV: 1 entry lies off the road; the first, id 2 at lon 50.000 m, lateral 20.000 m, lies outside the walls, "
       "which run from -8.000 m to 8.000 m there\n"},
  };
  for (const Case& c : cases) {
    CheckedFiles files;
    files.Write("t.toml", Oval());
    files.Write(c.file, c.text);
    const auto warnings = std::count(c.lines.begin(), c.lines.end(), '\n');
    EXPECT_EQ(files.Report(),
              c.lines + "'t.toml': 0 errors, " + std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n"))
        << c.file;
  }
}

// Side files that fit give nothing; one that cannot be read says so.
TEST(SideFiles, FittingOnesPassAndUnreadableOnesAreNamed) {
  CheckedFiles files;
  files.Write("t.toml", Oval());
  std::string fb;
  for (int n = 0; n < 8; ++n) fb += "50 50 25 25\n";  // the 388 m ask for 9: near enough
  files.Write("t.FB", fb);
  files.Write("t.INI", Settings(-1, 0, -1, 0));
  files.Write("t.SHW", "4\n0 1 1 a\n1 1 1 b\n2 1 1 c\n3 1 1 d\n");
  EXPECT_EQ(files.Report(), "'t.toml': 0 errors, 0 warnings\n");
  std::filesystem::create_directory(files.Path("t.GRV"));
  const std::string report = files.Report();
  EXPECT_EQ(report.rfind("warning: t.GRV: it cannot be read: ", 0), 0u) << report;
}

}  // namespace
}  // namespace trackcheck
