/*
 * Tests the command-line layer: parsing of the job count and the option, file name derivation, the
 * exit statuses of the rewriting modes, and the unit of the clock. The parsing tests run tables of
 * inputs through one function each, while the status test writes a real .GTK to a temporary
 * directory and calls RunKurvex on it as the program would.
 */
#include "frontend/run_modes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "common/test_process.h"
#include "frontend/clock.h"
#include "track/track_fixture.h"

namespace kurvex {
namespace {

TEST(CompileJobsTest, TakesAWholeNumberInRangeElseTheCores) {
  // The same clamp as in CompileJobs, so the expected fallback holds on any machine, even one that
  // reports 0 cores.
  const int cores = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxJobs);
  const struct {
    const char* value;
    int jobs;
  } cases[] = {
      {"1", 1},     {"3", 3},        {"256", 256},   {nullptr, cores}, {"", cores},  {"0", cores},
      {"-2", cores}, {"257", cores}, {"2x", cores},  {" 2", cores},    {"2.0", cores},
      {"99999999999999999999", cores},
  };
  for (const auto& c : cases) EXPECT_EQ(CompileJobs(c.value), c.jobs) << (c.value ? c.value : "(unset)");
}

TEST(SelectModeTest, LowerCasesThenMatchesExactly) {
  const struct {
    const char* option;
    RunMode mode;
    const char* lowered;
  } cases[] = {
      {"-l", RunMode::kWriteTso, "-l"},  {"-t", RunMode::kCompile, "-t"},
      {"-T", RunMode::kCompile, "-t"},   {"-r", RunMode::kReverse, "-r"},
      {"-F", RunMode::kFixAngles, "-f"}, {"-z", RunMode::kClearWalls, "-z"},
      {"-s", RunMode::kSmooth, "-s"},    {"-X", RunMode::kFlatten, "-x"},
      {"-tx", RunMode::kNone, "-tx"},    {"t", RunMode::kNone, "t"},
      {"-Q", RunMode::kNone, "-q"},      {"", RunMode::kNone, ""},
      {"--t", RunMode::kNone, "--t"},    {"-t ", RunMode::kNone, "-t "},
  };
  for (const auto& c : cases) {
    // SelectMode writes to its argument, so each case gets its own copy. The lowered text is
    // checked for unknown options too: "-Q" must come back as "-q".
    std::string option = c.option;
    EXPECT_EQ(SelectMode(option), c.mode) << c.option;
    EXPECT_EQ(option, c.lowered);
  }
}

TEST(DeriveFileNamesTest, KeepsTheNameAsTypedAtAnyLength) {
  // The name already ends in an extension, which must neither be replaced nor suppress the new
  // one.
  const TrackFileNames n = DeriveFileNames("Dir/Silver.gtk");
  EXPECT_EQ(n.gtk, "Dir/Silver.gtk.GTK");
  EXPECT_EQ(n.three_do, "Dir/Silver.gtk.3DO");
  const std::string long_name(300, 'a');
  const TrackFileNames l = DeriveFileNames(long_name);
  for (const auto& [name, ext] : {std::pair{&l.gtk, ".GTK"}, {&l.gk2, ".GK2"}, {&l.set, ".SET"},
                                  {&l.tex, ".TEX"}, {&l.ini, ".INI"}, {&l.grv, ".GRV"},
                                  {&l.fb, ".FB"}, {&l.shw, ".SHW"}, {&l.tso, ".TSO"},
                                  {&l.dat, ".DAT"}, {&l.three_do, ".3DO"}, {&l.n3d, ".N3D"}}) {
    EXPECT_EQ(*name, long_name + ext);
  }
}

// The rewriting modes return their full status; a shell sees only its low 8 bits.
TEST(RunKurvexTest, RewritingModesReturnTheirOwnStatus) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("kurvex_status_" + std::to_string(common::testing::CurrentProcessId()));
  std::filesystem::create_directories(dir);
  const std::string track = (dir / "silver").string();
  TrackFixture f({-5, 5});
  f.AddStraight(100);
  f.AddStraight(50);
  std::string err;
  // Without the .GTK each mode would end with kStatusCannotOpenGtk, so the test stops here.
  ASSERT_TRUE(f.WriteTo(track + ".GTK", &err)) << err;
  // One .GTK serves all five options because each run loads it afresh and saves to the .GK2 name,
  // which the next run overwrites.
  for (const auto& [option, status] : {std::pair{"-r", 12764}, {"-f", 714}, {"-z", 658}, {"-s", 1128},
                                       {"-x", 1849}}) {
    const char* argv[] = {"kurvex", option, track.c_str()};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunKurvex(3, argv), status) << option;
    ::testing::internal::GetCapturedStdout();
  }
  std::filesystem::remove_all(dir);
}

TEST(ClockTest, CountsMilliseconds) {
  const std::int64_t t0 = ClockMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t t1 = ClockMilliseconds();
  // sleep_for waits at least the time asked for, so 30 is a firm lower bound, while the upper one
  // leaves ample room for a busy machine. A microsecond tick would count 30000 or more and fail
  // it.
  EXPECT_GE(t1 - t0, 30);
  EXPECT_LT(t1 - t0, 30000);  // milliseconds, not a finer tick
}

}  // namespace
}  // namespace kurvex
