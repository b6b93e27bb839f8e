// The example's side files: made by their program, and read whole by the compiler's readers
// into lists that fit the example track.

#include "example_side_files.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "common/test_process.h"
#include "frontend/configuration.h"
#include "object/track3do.h"
#include "track/fb_file.h"
#include "track/groove.h"
#include "track/shadow_list.h"
#include "track/texture_file.h"
#include "track/track_settings.h"
#include "track/track_test_util.h"

namespace {

using kurvex::testing::Printed;
using kurvex::testing::TempDir;

// The five extensions that WriteExampleSideFiles writes. The byte comparison and the seed writing
// both loop over this list, so a sixth side file would be neither compared nor seeded until it is
// added here.
const char* const kExtensions[] = {"GRV", "SHW", "INI", "TEX", "FB"};

std::string ExampleFile(const std::string& extension) { return std::string(EXAMPLE_DIR) + "/example." + extension; }

// A failed read is recorded as a test failure here, so two unreadable files that compare equal
// still fail the test.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  return bytes;
}

TEST(ExampleSideFilesTest, ProgramRegeneratesTheCommittedFiles) {
  TempDir dir;
  const std::string out = dir.File("");
  const common::testing::ChildResult run = common::testing::RunChild({MAKE_EXAMPLE_SIDE_FILES, {out}, out, {}});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* extension : kExtensions) {
    // Compared byte for byte, so a change to the track or to a generator's text fails here until
    // the committed files are made again.
    EXPECT_EQ(Bytes(dir.File(std::string("example.") + extension)), Bytes(ExampleFile(extension))) << extension;
  }
}

class ExampleSideFilesReadTest : public ::testing::Test {
 protected:
  // Declared before track_ so that it is constructed first: the track then loads under a default
  // Configuration.
  kurvex::ScopedConfiguration quiet_{kurvex::Configuration{}};
  const kurvex::TrackDescription track_ = example::LoadedExampleTrack();
};

TEST_F(ExampleSideFilesReadTest, GrooveFollowsTheRoadAllRoundTheLap) {
  kurvex::GrooveIndex groove(track_.total_length);
  EXPECT_EQ(Printed([&] { kurvex::ReadGroove(groove, ExampleFile("GRV")); }), "");
  // One entry every 2.5 m from lon 0, with a partial last step counted whole: a 1001 m lap would
  // give 401. The 2.5 repeats kGrooveStep, and the two must change together.
  EXPECT_EQ(groove.Count(), static_cast<int>(std::ceil(track_.total_length / 2.5)));
  double lowest = 0, highest = 0;
  // Steps finer than the 2.5 m entry spacing also check the values looked up between entries.
  for (double lon = 0; lon < track_.total_length; lon += 0.5) {
    const double lat = groove.GrooveLateral(lon), half = groove.GrooveWidth(lon) / 2;
    lowest = std::min(lowest, lat - half);
    highest = std::max(highest, lat + half);
    const double opacity = groove.GrooveOpacity(lon);
    EXPECT_TRUE(opacity > 0 && opacity <= 1) << lon;
  }
  // Inside the road, which runs from -8 to 8 m, and across most of it.
  EXPECT_GE(lowest, -8);
  EXPECT_LE(highest, 8);
  // The line itself never goes beyond 6 m, so these two bounds also need the width: at lat 6 it is
  // 2.0 + 0.5 = 2.5 m, which puts the groove's edge at 7.25 m.
  EXPECT_LT(lowest, -6);
  EXPECT_GT(highest, 6);
}

TEST_F(ExampleSideFilesReadTest, SettingsPutTheGridOnTheFirstStraight) {
  kurvex::Track3DO object;
  EXPECT_EQ(Printed([&] { kurvex::ReadStalls(object, ExampleFile("INI")); }), "Ini file loaded\n");
  ASSERT_EQ(object.grid_boxes.size(), 20u);
  const kurvex::Section& straight = track_.sections[0];
  ASSERT_TRUE(straight.IsStraight());
  for (const kurvex::GridBox& b : object.grid_boxes) {
    // ExampleSettings places the slots from 180 m down to 180 - 8 * 9 - 4 = 104 m, well within the
    // 250 m straight.
    EXPECT_GE(b.lon - 0.5, straight.start);
    EXPECT_LE(b.lon, straight.end);
    EXPECT_EQ(std::fabs(b.lat), 3);
  }
}

TEST_F(ExampleSideFilesReadTest, TexturesNameEverySurfaceTheTrackUses) {
  kurvex::Track3DO object;
  EXPECT_EQ(Printed([&] { kurvex::ReadTextures(object.textures, ExampleFile("TEX"), object.strings); }), "");
  EXPECT_EQ(object.textures.default_name, "ground.mip");
  // The bands of the walls (side 0) and, for the raised ones, their tops (2) and faces (1).
  std::vector<std::array<int, 2>> used = {{4001, 2}, {4002, 2}, {4003, 2}};
  for (const kurvex::Wall& w : track_.walls) {
    if (w.Surface == 10) continue;  // closes the section; no band follows it
    used.push_back({w.Surface, 0});
    // Only the barriers have a height; kerb, grass and road are flat and need just their side 0
    // row.
    if (w.Height != 0) {
      used.push_back({w.Surface, 1});
      used.push_back({w.Surface, 2});
    }
  }
  for (const auto& [surface, side] : used) {
    bool found = false;
    for (const kurvex::TextureEntry& e : object.textures.entries) {
      // The match must be explicit: a surface that is not listed would otherwise go unnoticed
      // behind the default texture.
      found = found || (e.surface == surface && e.subtype == 0 && e.side == side);
    }
    EXPECT_TRUE(found) << surface << " side " << side;
  }
}

TEST_F(ExampleSideFilesReadTest, ShadowsAndFbMatchTheTrack) {
  kurvex::ShadowList shadows;
  const std::string printed = Printed([&] { kurvex::ReadShadows(shadows, ExampleFile("SHW")); });
  // A prefix test: nine entries for the nine sections, and section 0 is open sky, so both its
  // values are 1.
  EXPECT_EQ(printed.rfind("num=9\n[0] 0 1.000000 1.000000\n", 0), 0u) << printed;
  EXPECT_EQ(static_cast<int>(shadows.entries.size()), track_.SectionCount());
  kurvex::Track3DO object;
  // Computed from the lap length, so the file is held to the track and not to its own line count.
  const int expected = kurvex::ExpectedFbCount(track_.total_length);
  EXPECT_EQ(Printed([&] { kurvex::ReadFb(object, ExampleFile("FB"), expected); }), "FB file loaded.\n");
  EXPECT_EQ(static_cast<int>(object.fb_list.size()), expected);
}

// The example's side files are realistic seeds for the side files' fuzz target.
TEST(ExampleSideFilesTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "side_files_fuzzer";
  // Accepts a directory that already exists, so the seeds can be written again over earlier ones.
  std::filesystem::create_directories(seeds);
  for (const char* extension : kExtensions) {
    std::string err;
    EXPECT_TRUE(common::WriteFileAtomically((seeds / (std::string("example.") + extension)).string(),
                                            Bytes(ExampleFile(extension)), &err))
        << err;
  }
}

}  // namespace
