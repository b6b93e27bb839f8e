// trackscope fit end to end: a real circuit's line becomes a track that builds, checks and
// compiles; bad lines are refused and nothing is written.

#include <filesystem>

#include <gtest/gtest.h>

#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using test::Absolute;
using test::Bytes;

// Gives these tests their own suite name; the program runners and file helpers come from the base
// fixture.
class Fit : public test::Programs {};

// Each step reads what an earlier one wrote: fit makes spa.toml, which gtk and check read, and the
// compiler leaves the spa.N3D that the last check opens. ASSERT guards the steps whose output is
// needed later.
TEST_F(Fit, ARealCircuitCompiles) {
  std::string out;
  ASSERT_EQ(Run({"fit", Absolute(EXAMPLE_DIR "/circuits/Spa.csv"), "spa.toml"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("sections: "), std::string::npos) << out;
  EXPECT_NE(out.find("wrote 'spa.toml'\n"), std::string::npos) << out;
  ASSERT_EQ(Run({"gtk", "spa.toml", "spa.GTK", "--starter"}, &out), 0) << Stderr();
  EXPECT_EQ(Run({"check", "spa.toml", "--strict"}, &out), 0) << out;
  ASSERT_EQ(Kurvex({"-t", "spa"}, &out), 0) << out;
  EXPECT_EQ(Run({"check", "spa.N3D"}, &out), 0) << out;

  // The line drawn over the plan changes the picture; --json reports for tools.
  ASSERT_EQ(Run({"plan", "spa.toml", "plain.png", "--size", "256"}), 0) << Stderr();
  ASSERT_EQ(Run({"plan", "spa.toml", "over.png", "--size", "256", "--overlay", Absolute(EXAMPLE_DIR "/circuits/Spa.csv")}), 0)
      << Stderr();
  // Track and size are the same in both runs, so only the overlay accounts for different bytes.
  EXPECT_NE(Read("plain.png"), Read("over.png"));
  ASSERT_EQ(Run({"fit", Absolute(EXAMPLE_DIR "/circuits/Spa.csv"), "again.toml", "--json", "--tolerance", "2"}, &out), 0) << Stderr();
  // rfind with position 0 is a starts-with test: no text may come before the JSON.
  EXPECT_EQ(out.rfind("{\"input\":", 0), 0u) << out;
  EXPECT_NE(out.find("\"tolerance\":2.0"), std::string::npos) << out;
}

TEST_F(Fit, BadLinesAndOptionsWriteNothing) {
  // Two points, well under the minimum of eight. The option cases reuse this file, so their
  // messages also show that a bad option is reported before the short line.
  Write("short.csv", {'0', ',', '0', '\n', '1', ',', '0', '\n'});
  Write("line.gpx", {'{', '}'});
  // line.txt is never created, yet the expected message is about its type, so the extension is
  // judged before the file is opened.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"fit", "short.csv", "out.toml"}, "trackscope: short.csv: only 2 distinct points (a circuit needs at least 8)\n"},
      {{"fit", "line.txt", "out.toml"}, "trackscope: line.txt: not a line this reads (.csv, .gpx, .kml, .geojson or .json)\n"},
      {{"fit", "missing.csv", "out.toml"}, "trackscope: cannot open 'missing.csv'"},
      {{"fit", "short.csv", "out.toml", "--tolerance", "0"}, "trackscope: --tolerance takes a number from 0.05 to 20, not '0'\n"},
      {{"fit", "short.csv", "out.toml", "--start", "north"}, "trackscope: --start takes X,Y (or LAT,LON for a geographic line), not 'north'\n"},
      {{"fit", "short.csv", "out.toml", "--walls", "none.toml"}, "trackscope: cannot open 'none.toml'"},
#ifdef TRACK_FIT_GEOGRAPHIC
      {{"fit", "line.gpx", "out.toml"}, "trackscope: line.gpx: not an XML file"},
#endif
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Run(args), 2) << args[1];
    // Only the start of the error output is compared, since some expected messages stop before the
    // end of the line.
    EXPECT_EQ(Stderr().substr(0, message.size()), message) << args[1];
    // Checked after each case, so a file left behind is caught at the case that wrote it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.toml")) << args[1];
  }
}

}  // namespace
}  // namespace trackscope
