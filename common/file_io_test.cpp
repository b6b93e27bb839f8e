#include "common/file_io.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/test_process.h"

namespace common {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("common_file_io_" + std::to_string(testing::CurrentProcessId()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileIoTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  const std::string path = (dir_ / "out.bin").string();
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(path, std::string("old"), &err)) << err;
  ASSERT_TRUE(WriteFileAtomically(path, std::string("new!"), &err)) << err;
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(ReadWholeFile(path, &data, &err)) << err;
  EXPECT_EQ(std::string(data.begin(), data.end()), "new!");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // An empty file (an empty vector has no data pointer).
  ASSERT_TRUE(WriteFileAtomically(path, std::vector<std::uint8_t>{}, &err)) << err;
  ASSERT_TRUE(ReadWholeFile(path, &data, &err)) << err;
  EXPECT_TRUE(data.empty());
}

TEST_F(FileIoTest, FailuresNameTheFileAndKeepTheOld) {
  std::string err;
  std::vector<std::uint8_t> data;
  EXPECT_FALSE(ReadWholeFile((dir_ / "missing").string(), &data, &err));
  EXPECT_NE(err.find("missing"), std::string::npos);
  const std::string gone = (dir_ / "no_such_dir" / "x.bin").string();
  EXPECT_FALSE(WriteFileAtomically(gone, std::string("x"), &err));
  EXPECT_NE(err.find("x.bin"), std::string::npos);
  // A directory in the way of the rename: the write fails and nothing is left behind.
  fs::create_directories(dir_ / "busy" / "inner");
  EXPECT_FALSE(WriteFileAtomically((dir_ / "busy").string(), std::string("x"), &err));
  EXPECT_TRUE(fs::is_directory(dir_ / "busy"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  const std::string big = (dir_ / "big").string();
  ASSERT_TRUE(WriteFileAtomically(big, std::string(100, 'a'), &err));
  EXPECT_FALSE(ReadWholeFile(big, &data, &err, 99));
}

}  // namespace
}  // namespace common
