#pragma once
// Helpers shared by the model's tests: tracks built in memory and files in a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "model/track_model.h"

namespace elevo::testing {

struct SectionSpec {
  std::int32_t length;
  std::int32_t radius = 0;
};

// A derived track with all coefficients 0.
inline Track MakeTrack(const std::vector<std::int32_t>& traces, const std::vector<SectionSpec>& sections) {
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

  std::filesystem::path dir_;
};

}  // namespace elevo::testing
