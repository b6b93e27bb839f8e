#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "common/test_process.h"
#include "example_track.h"
#include "frontend/configuration.h"
#include "track/gtk_file.h"
#include "track/gtk_layout.h"
#include "track/track_editing.h"
#include "track/track_test_util.h"
#include "track/track_validation.h"

namespace {

using kurvex::testing::Printed;
using kurvex::testing::TempDir;

const std::string kExample = std::string(EXAMPLE_DIR) + "/example.GTK";

std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  return bytes;
}

kurvex::TrackDescription LoadExample() {
  kurvex::TrackDescription td;
  EXPECT_EQ(kurvex::LoadGtk(kExample, cipher::kDefaultKey, &td), kurvex::LoadResult::kLoaded);
  return td;
}

// The committed file is built from examples/example.toml; its values (the filler words aside) are
// those of the design in C++, which chains its sections with the same pen.
TEST(ExampleTrackTest, CommittedFileHoldsTheDesignedTrack) {
  kurvex::GtkRecords committed;
  std::string problem;
  ASSERT_TRUE(kurvex::DecodeGtk(Bytes(kExample), cipher::kDefaultKey, &committed, &problem)) << problem;
  EXPECT_EQ(kurvex::LayoutOfRecords(committed), kurvex::LayoutOfRecords(example::ExampleTrack().Records()));
}

TEST(ExampleTrackTest, IsAClosedCircuitThatPassesTheChecks) {
  const kurvex::TrackDescription td = LoadExample();
  EXPECT_GE(td.TraceCount(), 7);
  int left = 0, right = 0, straights = 0;
  for (const kurvex::Section& s : td.sections) {
    if (s.IsStraight()) ++straights;
    else if (s.Curvature > 0) ++left;
    else ++right;
  }
  EXPECT_GT(straights, 0);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);

  const kurvex::Section& first = td.sections.front();
  const kurvex::Section& last = td.sections.back();
  EXPECT_NEAR(last.EndXY.x, first.StartXY.x, 0.01);
  EXPECT_NEAR(last.EndXY.y, first.StartXY.y, 0.01);
  EXPECT_NEAR(std::remainder(last.Orientation + last.Curvature - first.Orientation, 360.0), 0, 1e-6);

  EXPECT_EQ(Printed([&] { EXPECT_TRUE(kurvex::CheckWalls(td)); }),
            "Checking TRK......\nFinished checking TRK.  Number of errors=0.\n");
  kurvex::Configuration trk;
  trk.switches[static_cast<int>(kurvex::LogSwitch::trk)] = 1;
  kurvex::ScopedConfiguration on(trk);
  EXPECT_EQ(Printed([&] { kurvex::CheckAltitudes(td); }), "");

  // The heights roll, and the lap closes on itself.
  double low = 0, high = 0;
  for (const kurvex::Elevation& e : td.elevations) {
    low = std::min(low, e.Alt);
    high = std::max(high, e.Alt);
  }
  EXPECT_GT(high - low, 2.0);
  for (int t = 0; t < td.TraceCount(); ++t) {
    const kurvex::ElevationUnits& end = td.ElevationAt(td.SectionCount() - 1, t).units;
    EXPECT_EQ(std::int64_t(end.Alt) + end.delta1 + end.delta2 + end.delta3, td.ElevationAt(0, t).units.Alt) << t;
  }
}

// Every rewriting of the example gives a track that loads again, passes the checks and whose
// sections still join in height; the reversed track still closes.
TEST(ExampleTrackTest, RewritingsKeepItAValidTrack) {
  struct Case {
    const char* name;
    void (*edit)(kurvex::TrackDescription&);
    bool reversed;  // the reversal's cubics pass through degrees and truncations: joins within 2 units
  };
  const Case cases[] = {
      {"reverse",
       [](kurvex::TrackDescription& td) {
         td = kurvex::ReverseTrack(td);
         kurvex::ReverseTraces(td);
         kurvex::ReverseElevations(td);
         kurvex::ReverseElevationOrder(td);
         kurvex::ReverseWallOrder(td);
       },
       true},
      {"fix angles",
       [](kurvex::TrackDescription& td) {
         kurvex::FindAngleDiscontinuities(td);
         for (int s = 0; s < td.SectionCount(); ++s) {
           for (int t = 0; t < td.TraceCount(); ++t) kurvex::FixAngleDiscontinuity(td, s, t);
         }
       },
       false},
      {"clear walls",
       [](kurvex::TrackDescription& td) {
         kurvex::ClearWallValues(td);
         kurvex::RecalculateDeltas(td);
       },
       false},
      {"smooth", [](kurvex::TrackDescription& td) { kurvex::Smoothie(td); }, false},
      {"flatten", [](kurvex::TrackDescription& td) { kurvex::FlattenAltitudes(td); }, false},
  };
  TempDir dir;
  const kurvex::TrackDescription original = LoadExample();
  for (const Case& c : cases) {
    kurvex::TrackDescription td = original;
    Printed([&] { c.edit(td); });
    std::string err;
    ASSERT_TRUE(kurvex::WriteGk2(td, dir.File("out.GK2"), cipher::kDefaultKey, &err)) << err;
    kurvex::TrackDescription back;
    ASSERT_EQ(kurvex::LoadGtk(dir.File("out.GK2"), cipher::kDefaultKey, &back), kurvex::LoadResult::kLoaded) << c.name;
    EXPECT_EQ(back.SectionCount(), td.SectionCount()) << c.name;
    EXPECT_EQ(back.WallCount(), td.WallCount()) << c.name;
    EXPECT_NE(Printed([&] { EXPECT_TRUE(kurvex::CheckWalls(back)) << c.name; }).find("errors=0."), std::string::npos);
    for (int s = 0; s < back.SectionCount(); ++s) {
      for (int t = 0; t < back.TraceCount(); ++t) {
        const kurvex::ElevationUnits& e = back.ElevationAt(s, t).units;
        const std::int64_t end = std::int64_t(e.Alt) + e.delta1 + e.delta2 + e.delta3;
        EXPECT_LE(std::abs(end - back.ElevationAt((s + 1) % back.SectionCount(), t).units.Alt), c.reversed ? 2 : 0)
            << c.name << " " << s << " " << t;
      }
    }
    // Every section starts where it did, or where its old counterpart ended when reversed.
    const int sections = back.SectionCount();
    for (int i = 0; i < sections; ++i) {
      const kurvex::XY expect = c.reversed ? original.sections[sections - 1 - i].EndXY
                                             : original.sections[i].StartXY;
      EXPECT_NEAR(back.sections[i].StartXY.x, expect.x, 0.05) << c.name << " " << i;
      EXPECT_NEAR(back.sections[i].StartXY.y, expect.y, 0.05) << c.name << " " << i;
    }
  }
}

// The example is a realistic seed for the loader's fuzz target and for the target of the modes,
// as plain records: enciphered, its 250 records would take most of the loader target's time on
// every input derived from it, and the small seeds already lead into the enciphered reading.
TEST(ExampleTrackTest, WritesFuzzSeed) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  std::string err;
  kurvex::GtkRecords records;
  ASSERT_TRUE(kurvex::DecodeGtk(Bytes(kExample), cipher::kDefaultKey, &records, &err)) << err;
  for (const char* target : {"gtk_fuzzer", "gtk_edit_fuzzer"}) {
    const std::filesystem::path seeds = std::filesystem::path(dir) / target;
    std::filesystem::create_directories(seeds);
    EXPECT_TRUE(common::WriteFileAtomically((seeds / "example.plain").string(), kurvex::EncodePlainGtk(records), &err))
        << err;
  }
}

TEST(ExampleTrackTest, SettingsFilesRead) {
  kurvex::ScopedConfiguration restore{kurvex::Configuration{}};
  const std::string printed = Printed([] {
    kurvex::ReadConfiguration(std::string(EXAMPLE_DIR) + "/example.SET", std::string(EXAMPLE_DIR) + "/kurvex.cfg");
  });
  const kurvex::Configuration& c = kurvex::Config();
  EXPECT_GT(c.tuning.nu_l_one, 0);
  EXPECT_GT(c.tuning.nu_l_two, c.tuning.nu_l_one);
  EXPECT_GT(c.tuning.nu_d_one, 0);
  EXPECT_GT(c.tuning.MAX_ERROR, 0);
  EXPECT_GT(c.tuning.vertex_bucket_capacity, 0);
  EXPECT_GT(c.tuning.normal_bucket_capacity, 0);
  for (int s : c.switches) EXPECT_EQ(s, 0);
  EXPECT_NE(printed.find("nodes: 0\n"), std::string::npos);
}

}  // namespace
