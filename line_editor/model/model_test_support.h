#pragma once
// Shared by the model's tests: a temporary folder per test and the fuzz seeds the tests leave.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace sulcor::testing {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("sulcor_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

inline void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

inline void WriteBytes(const std::string& path, const std::string& text) {
  WriteBytes(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Leaves a valid input where the fuzz runs start from, when the test run names a seed folder.
template <typename Bytes>
void WriteFuzzSeed(const std::string& fuzzer, const std::string& name, const Bytes& bytes) {
  const char* root = std::getenv("FUZZ_SEED_DIR");
  if (root == nullptr) return;
  const std::filesystem::path dir = std::filesystem::path(root) / fuzzer;
  std::filesystem::create_directories(dir);
  WriteBytes((dir / name).string(), bytes);
}

}  // namespace sulcor::testing
