#pragma once
// Helpers shared by the track tests: a temporary folder per test and captured stdout.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "record_cipher.h"
#include "track/gtk_file.h"
#include "track/track_fixture.h"

namespace kurvex::testing {

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("kurvex_track_") + info->test_suite_name() + "_" + info->name() + "_" +
             // Unique per run, so copies of one test in several build folders never share it.
             std::to_string(std::random_device{}()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// What `run` prints to stdout.
inline std::string Printed(const std::function<void()>& run) {
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  run();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Writes a fixture and loads it back with the default key.
inline TrackDescription Loaded(const TrackFixture& fixture, const TempDir& dir, const std::string& name = "t.GTK") {
  std::string err;
  EXPECT_TRUE(fixture.WriteTo(dir.File(name), &err)) << err;
  TrackDescription td;
  EXPECT_EQ(LoadGtk(dir.File(name), cipher::kDefaultKey, &td), LoadResult::kLoaded);
  return td;
}

// Straight of 100 m east from the origin, left-hand corner of radius 50 through 90 degrees,
// straight of 40 m north, right-hand corner of radius 20 through 90 degrees; five traces.
inline TrackFixture Course() {
  TrackFixture f({-5, -1, 0, 3, 5});
  f.AddStraight(100);
  f.AddCorner(50, 90);
  f.AddStraight(40);
  f.AddCorner(20, -90);
  return f;
}

// The smallest wall layout that passes the wall check: a right wall band, the road, a left wall
// band and the closing wall.
inline void AddCheckedWalls(TrackFixture& f, int s) {
  f.AddWall(s, {-8, -8, 2048, 0, 1, 0, 0, 0});
  f.AddWall(s, {-7, -7, 1, 0, 0, 0, 0, 0});
  f.AddWall(s, {7, 7, 2049, 0, 2, 0, 0, 0});
  f.AddWall(s, {8, 8, 10, 0, 0, 0, 0, 0});
}

}  // namespace kurvex::testing
