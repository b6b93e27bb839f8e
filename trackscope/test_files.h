#pragma once
// Inputs and helpers shared by trackscope's tests: written sample tracks, their layout, a
// temporary folder and a way to run the real program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trackscope::test {

using Bytes = std::vector<std::uint8_t>;

// A compiled sample track (see BuildSampleTrack) as the writer lays it out.
Bytes SampleTrackBytes(int slus = 3, int sets = 2, int polygons = 2);

std::int32_t WordAt(const Bytes& b, std::int64_t at);
void SetWord(Bytes& b, std::int64_t at, std::int32_t v);
void SetFloat(Bytes& b, std::int64_t at, float v);

// Absolute file positions of the parts of a written track.
struct Layout {
  std::int64_t base = 0;
  std::int64_t root = 0;
  std::int64_t big = 0;
  std::int64_t vertices = 0;  // the first vertex (its w)
  std::int64_t tfo = 0;
  std::int64_t first_piece = 0;
  std::int64_t Slu(const Bytes& b, int i) const { return base + WordAt(b, big + 12 + 4 * i); }
};
Layout Locate(const Bytes& b);

// A fresh folder under the test's temporary directory, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const Bytes& bytes) const;
  Bytes Read(const std::string& name) const;

  std::filesystem::path dir_;
};

// A temporary folder and the real programs run in it, started without a shell so that the
// tests run under wine too.
class Programs : public TempDir {
 protected:
  // Runs trackscope in the folder; its standard output, line ends as "\n", in *out.
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    return RunIn(dir_, TRACKSCOPE_BINARY, args, out);
  }
  // Runs kurvex in the folder.
  int Kurvex(const std::vector<std::string>& args, std::string* out = nullptr) {
    return RunIn(dir_, KURVEX_BINARY, args, out);
  }
  int RunIn(const std::filesystem::path& dir, const char* program, const std::vector<std::string>& args,
            std::string* out = nullptr);
  // What the last program printed on standard error, line ends as "\n".
  const std::string& Stderr() const { return stderr_; }

 private:
  std::string stderr_;
};

// A path the programs find from any working folder (under wine, "/..." is taken to lie on the
// working folder's drive).
inline std::string Absolute(const char* path) { return std::filesystem::absolute(path).string(); }

#ifndef _WIN32
// Runs a command line in the POSIX shell; returns the exit status and what it printed on stdout.
// Programs of the build are started with common::testing::RunChild, which works everywhere.
int Run(const std::string& command, std::string* output = nullptr);
#endif

}  // namespace trackscope::test
