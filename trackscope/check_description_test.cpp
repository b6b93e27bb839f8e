// trackscope check on track descriptions, end to end: the real program in a temporary folder.

#include <gtest/gtest.h>

#include "track/track_test_util.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using kurvex::TrackFixture;

// A closed square of four straights and left-hand corners, every section with the four walls
// kurvex's wall check asks for, inside the traces.
TrackFixture Square() {
  // The loop runs four times and adds a straight and then a corner, so the sections are numbered 0
  // to 7, straights at even and corners at odd numbers. The tests below rely on this: section 1 is
  // the first corner and section 7 the last section.
  TrackFixture f({-8, 0, 8});
  for (int k = 0; k < 4; ++k) {
    f.AddStraight(100);
    f.AddCorner(10, 90);
  }
  for (int s = 0; s < f.SectionCount(); ++s) kurvex::testing::AddCheckedWalls(f, s);
  return f;
}

class CheckDescription : public test::Programs {
 protected:
  void WriteFixture(const std::string& name, const TrackFixture& f) {
    // ASSERT_TRUE leaves only this helper, so after a failed write the calling test still runs on
    // and its later expectations fail too; the cause is the message streamed here.
    std::string err;
    ASSERT_TRUE(f.WriteTo(Path(name), &err)) << err;
  }
  void WriteText(const std::string& name, const std::string& text) { Write(name, test::Bytes(text.begin(), text.end())); }
};

// Walks through the three exit statuses: 0 without errors, 1 with errors (or with warnings under
// --strict), 2 when the file cannot be read at all.
TEST_F(CheckDescription, ExitStatusesAndReports) {
  WriteFixture("good.GTK", Square());
  TrackFixture bad = Square();
  bad.Section(1).walls[0].Height = 0;
  WriteFixture("bad.GTK", bad);
  TrackFixture stepped = Square();
  stepped.Elevation(3, 0)[kurvex::gtk::kAlt] = 100;
  WriteFixture("stepped.GTK", stepped);
  Write("garbage.GTK", {'G', 'T', 'R', 'K', 1, 0, 0, 0, 5});
  WriteText("bad.toml", "[track]\ntraces = [-8, 8]\n[[section]]\nkind = \"straight\"\nlength = 100\n"
                        "walls = [{ at = -8, surface = 2048 }, { at = 8, surface = 10 }]\n");

  std::string out;
  EXPECT_EQ(Run({"check", "good.GTK", "--strict"}, &out), 0) << Stderr();
  EXPECT_EQ(out, "'good.GTK': 0 errors, 0 warnings\n");
  EXPECT_EQ(Run({"check", "bad.GTK"}, &out), 1) << Stderr();
  EXPECT_EQ(out,
            "error: section 1, wall 1 of 4: the 1st wall is no wall band: its height is 0.000 m (each edge of the road needs "
            "a wall surface and a height above 0)\n'bad.GTK': 1 error, 0 warnings\n");
  EXPECT_EQ(Run({"check", "bad.toml", "--json"}, &out), 1);
  EXPECT_EQ(out.rfind("{\"file\":\"bad.toml\",\"errors\":1,\"warnings\":2,", 0), 0u) << out;
  EXPECT_NE(out.find("\"where\":\"section 0, wall 1 of 2\",\"what\":\"the 1st wall is no wall band: its height is 0.000 m "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"section\":0,\"file\":\"bad.toml\",\"line\":6,\"column\":10}"), std::string::npos) << out;
  // The two warnings of the height step leave the status at 0; the same file gives 1 under
  // --strict.
  EXPECT_EQ(Run({"check", "stepped.GTK"}, &out), 0);
  EXPECT_NE(out.find("'stepped.GTK': 0 errors, 2 warnings\n"), std::string::npos) << out;
  EXPECT_EQ(Run({"check", "stepped.GTK", "--strict"}), 1);
  EXPECT_EQ(Run({"check", "garbage.GTK"}), 2);
  EXPECT_NE(Stderr().find("'garbage.GTK' is not a readable track description"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"check", "missing.GTK"}), 2);
  EXPECT_NE(Stderr().find("missing.GTK"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"check", test::Absolute(EXAMPLE_GTK), "--strict"}, &out), 0) << out << Stderr();
}

// kurvex stops at the wall error found here, and goes past the last section's, which are warnings.
TEST_F(CheckDescription, KurvexStopsWhereTheCheckFindsWallErrors) {
  // The same wall change is made in section 2, which others follow, and in section 7, the last.
  // The check must call the first an error and the second a warning.
  TrackFixture bad = Square();
  bad.Section(2).walls[3].Surface = 9;
  WriteFixture("bad.GTK", bad);
  TrackFixture last = Square();
  last.Section(7).walls[3].Surface = 9;
  WriteFixture("last.GTK", last);
  std::string out;
  EXPECT_EQ(Run({"check", "bad.GTK"}, &out), 1);
  EXPECT_EQ(Run({"check", "last.GTK", "--strict"}, &out), 1);
  EXPECT_EQ(Run({"check", "last.GTK"}, &out), 0);
  // kurvex takes the track's name without .GTK, where check takes the file name.
  EXPECT_EQ(Kurvex({"-t", "bad"}, &out), 4) << out;
  EXPECT_NE(out.find("Errors in GTK.  Aborting."), std::string::npos) << out;
  // The exit status is left unasserted here; the printed error count and the absence of the abort
  // message are what show that kurvex went past the wall.
  Kurvex({"-t", "last"}, &out);
  EXPECT_NE(out.find("Number of errors=0."), std::string::npos) << out;
  EXPECT_EQ(out.find("Errors in GTK"), std::string::npos) << out;
}

}  // namespace
}  // namespace trackscope
