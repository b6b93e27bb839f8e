#pragma once
// Helpers shared by the model's tests: tracks built in memory and files in a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "model/track_model.h"
#include "track/track_fixture.h"

namespace elevo::testing {

struct SectionShape {
  std::int32_t length;
  std::int32_t radius = 0;
};

// A derived track with all coefficients 0.
inline Track MakeTrack(const std::vector<std::int32_t>& traces, const std::vector<SectionShape>& sections) {
  Track track;
  track.nt = static_cast<int>(traces.size());
  track.ns = static_cast<int>(sections.size());
  for (std::size_t i = 0; i < traces.size(); ++i) track.Traces[i] = traces[i];
  track.cells.resize(static_cast<std::size_t>(track.ns + 1) * track.nt);
  track.sections.resize(sections.size() + 1);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    track.sections[i].length = sections[i].length;
    track.sections[i].radius = sections[i].radius;
  }
  DeriveTraceData(&track);
  return track;
}

// Traces at -6, 0 and 6 m; a straight, a tight left-hand corner whose centre lies inside the
// track (5 m), a right-hand corner and a straight without walls. Every height is above 0.
inline kurvex::TrackFixture FixtureTrack() {
  kurvex::TrackFixture f({-6, 0, 6});
  f.AddStraight(100);
  f.AddCorner(5, 90);
  f.AddCorner(40, -45);
  f.AddStraight(20);
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 3; ++t) {
      kurvex::GtkRecord& r = f.Elevation(s, t);
      r[kurvex::gtk::kAlt] = 40000 + 1000 * s + 10 * t;
      r[kurvex::gtk::kDelta3] = 100 * s - t;
      r[kurvex::gtk::kDelta2] = -7 * s;
      r[kurvex::gtk::kDelta1] = 3 + t;
      r[kurvex::gtk::kElevationFiller[0]] = 111;
      r[kurvex::gtk::kElevationFiller[1]] = 222;
    }
  }
  f.Elevation(2, 1)[kurvex::gtk::kAlt] = 150000;
  f.AddWall(0, {-8, -8});
  f.AddWall(0, {8, 8});
  f.AddWall(1, {-7, -7});
  f.AddWall(1, {0, 0});
  f.AddWall(1, {7.5, 7});
  f.AddWall(2, {3, 3});
  f.gap = {9, 9, 9, 9};
  return f;
}

// Writes a seed of a fuzz target to $FUZZ_SEED_DIR/<fuzzer>/<name> when the variable is set.
inline void WriteFuzzSeed(const std::string& fuzzer, const std::string& name, const std::string& text) {
  const char* root = std::getenv("FUZZ_SEED_DIR");
  if (root == nullptr) return;
  const std::filesystem::path dir = std::filesystem::path(root) / fuzzer;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
  EXPECT_TRUE(out.good()) << (dir / name).string();
}

// A temporary folder removed with the fixture.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("elevo_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // The fixture track written to a file in the folder and loaded back.
  Track LoadFixture(const kurvex::TrackFixture& fixture, const std::string& name = "fixture.GTK") const {
    std::string err;
    EXPECT_TRUE(fixture.WriteTo(Path(name), &err)) << err;
    Track track;
    EXPECT_TRUE(LoadTrack(Path(name), &track, &err)) << err;
    DeriveTraceData(&track);
    return track;
  }

  std::filesystem::path dir_;
};

}  // namespace elevo::testing
