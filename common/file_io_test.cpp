/*
 * Checks whole-file reading and replacement writing against a real directory. Each test writes an
 * old file, then replaces it or makes the replacement fail, and reads back what the path holds.
 * Counting the directory's entries shows whether a temporary file was left beside it, so a test
 * must account for each file it puts there.
 */
#include "common/file_io.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include "common/test_process.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory and removes it afterwards with all it holds. The process id
// in its name keeps test processes that run at the same time apart, which the entry counts rely
// on.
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
  // The one entry is out.bin; a leftover temporary would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // An empty file (an empty vector has no data pointer).
  ASSERT_TRUE(WriteFileAtomically(path, std::vector<std::uint8_t>{}, &err)) << err;
  ASSERT_TRUE(ReadWholeFile(path, &data, &err)) << err;
  EXPECT_TRUE(data.empty());
}

TEST_F(FileIoTest, FailuresNameTheFileAndKeepTheOld) {
  std::string err;
  std::vector<std::uint8_t> data;
  // The path has to appear in the message, since the caller may show nothing else.
  EXPECT_FALSE(ReadWholeFile((dir_ / "missing").string(), &data, &err));
  EXPECT_NE(err.find("missing"), std::string::npos);
  const std::string gone = (dir_ / "no_such_dir" / "x.bin").string();
  EXPECT_FALSE(WriteFileAtomically(gone, std::string("x"), &err));
  EXPECT_NE(err.find("x.bin"), std::string::npos);
  // A directory in the way of the rename: the write fails and nothing is left behind.
  fs::create_directories(dir_ / "busy" / "inner");
  EXPECT_FALSE(WriteFileAtomically((dir_ / "busy").string(), std::string("x"), &err));
  EXPECT_TRUE(fs::is_directory(dir_ / "busy"));
  // Only "busy" is left: no_such_dir was never created, and the temporary is removed after the
  // failed rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  const std::string big = (dir_ / "big").string();
  ASSERT_TRUE(WriteFileAtomically(big, std::string(100, 'a'), &err));
  // 100 bytes against a limit of 99 fail; a limit of 100 would do, as the limit itself is allowed.
  EXPECT_FALSE(ReadWholeFile(big, &data, &err, 99));
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string.
std::string ReadText(const std::string& path) {
  std::vector<std::uint8_t> data;
  std::string err;
  EXPECT_TRUE(ReadWholeFile(path, &data, &err)) << err;
  return std::string(data.begin(), data.end());
}

TEST_F(FileIoTest, StreamedFileHoldsEveryPieceAndReplacesTheOld) {
  const std::string path = (dir_ / "out.bin").string();
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(path, std::string("old"), &err)) << err;
  const auto produce = [](const ByteSink& sink, std::string*) {
    // The empty piece must count as written: the sink skips fwrite for it and still returns true.
    // Each string lives only for its turn of the loop, which is enough because the sink passes the
    // bytes on before it returns.
    for (const std::string piece : {"one", "", "two", "three"}) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(piece.data());
      if (!sink(std::span<const std::uint8_t>(p, piece.size()))) return false;
    }
    return true;
  };
  ASSERT_TRUE(WriteFileStreaming(path, produce, &err)) << err;
  EXPECT_EQ(ReadText(path), "onetwothree");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Giving up half-way, or a write the disk refuses, keeps the old file and leaves no other.
TEST_F(FileIoTest, StreamedFileThatFailsKeepsTheOld) {
  const std::string path = (dir_ / "out.bin").string();
  std::string err;
  ASSERT_TRUE(WriteFileAtomically(path, std::string("old"), &err)) << err;
  const std::vector<std::uint8_t> half(5000, 'h');
  EXPECT_FALSE(WriteFileStreaming(
      path,
      [&](const ByteSink& sink, std::string* cause) {
        // These 5000 bytes go to the temporary file only, so giving up after them cannot touch the
        // old one.
        sink(half);
        *cause = "the data ran out";
        return false;
      },
      &err));
  EXPECT_EQ(err, "cannot write '" + path + "': the data ran out");
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

#ifndef _WIN32
  // Files of this process may not grow past 1000 bytes for a while: the writes fail.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 1000;
  // By default this signal ends the process when a file passes the limit; ignored, it lets the
  // write fail with EFBIG instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int refused = 0;
  const bool written = WriteFileStreaming(
      path,
      [&](const ByteSink& sink, std::string*) {
        // The first 5000-byte piece already passes the limit, and the sink refuses the other two
        // without trying them, which makes 3.
        for (int i = 0; i < 3; ++i) refused += sink(half) ? 0 : 1;
        // Returning true despite the refusals shows that a failed write alone is enough to keep
        // the old file.
        return true;
      },
      &err);
  // The limit holds for the whole process, so it is restored before anything else is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(err, "cannot write '" + path + "': " + std::strerror(EFBIG));
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
#endif
}

}  // namespace
}  // namespace common
