#pragma once
// Helpers shared by the track tests: a temporary folder per test and captured stdout.

#include <cstdio>
#include <filesystem>
#include <functional>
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
            (std::string("kurvex_track_") + info->test_suite_name() + "_" + info->name());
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

}  // namespace kurvex::testing
