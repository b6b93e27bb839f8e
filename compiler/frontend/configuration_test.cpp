/*
 * Checks how ReadConfiguration turns small files into values and printed lines. The fixture gives
 * each test its own folder and a zeroed configuration; Write puts a file there, Read runs the
 * reader and hands back the captured output, and the tests then look at Config() and LogOn(). As
 * both look at process-wide state, a second Read in a test replaces what the first one left.
 */
#include "frontend/configuration.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/test_process.h"

namespace kurvex {
namespace {

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kurvex_cfg_" + std::to_string(common::testing::CurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  // Runs ReadConfiguration and returns what it printed; the configuration read is restored
  // afterwards by the ScopedConfiguration the caller holds.
  std::string Read(const std::string& tuning, const std::string& cfg) {
    ::testing::internal::CaptureStdout();
    ReadConfiguration(tuning, cfg);
    // Pushes buffered printf text out before the capture ends.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }

  std::filesystem::path dir_;
  // Constructed with the fixture, before SetUp, and destroyed after TearDown, so each test starts
  // from all zeros and the earlier configuration returns at its end.
  ScopedConfiguration restore_{Configuration{}};
};

TEST_F(ConfigurationTest, SwitchesWithCommentsAndBlankLines) {
  // Blank lines do not count as switches: the 7 is the third number and lands at index 2,
  // trackload.
  std::string text = "1 makewallpolys\n0\n\n\n7 // seven\n";
  for (int i = 3; i < kLogSwitchCount; ++i) text += "0 off\n";
  const std::string out = Read("", Write("kurvex.cfg", text));
  EXPECT_TRUE(LogOn(LogSwitch::makewallpolys));
  EXPECT_FALSE(LogOn(LogSwitch::slusetup));
  EXPECT_EQ(Config().switches[2], 7);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  EXPECT_EQ(out.rfind("makewallpolys: 1\nslusetup: 0\ntrackload: 7\ntracksave: 0\n", 0), 0u);
  EXPECT_NE(out.find("\nnodes: 0\n"), std::string::npos);
  EXPECT_EQ(out.find("nu_l_one"), std::string::npos);
}

TEST_F(ConfigurationTest, ShortFileAndNonNumberLeaveTheRestAtZero) {
  Read("", Write("short.cfg", "1\n1\n"));
  EXPECT_TRUE(LogOn(LogSwitch::slusetup));
  EXPECT_FALSE(LogOn(LogSwitch::trackload));
  // The x stops the reading at the second switch, so the 1s after it are not used. The 1 that
  // slusetup had from the previous Read is gone too, because each read starts from zeros.
  Read("", Write("stop.cfg", "1\nx\n1\n1\n"));
  EXPECT_TRUE(LogOn(LogSwitch::makewallpolys));
  EXPECT_FALSE(LogOn(LogSwitch::slusetup));
  EXPECT_FALSE(LogOn(LogSwitch::trackload));
  // Files written on Windows end their lines with CR LF.
  Read("", Write("crlf.cfg", "1\r\n0 off\r\n\r\n0\r\n1\r\n"));
  EXPECT_TRUE(LogOn(LogSwitch::makewallpolys));
  EXPECT_FALSE(LogOn(LogSwitch::trackload));
  EXPECT_TRUE(LogOn(LogSwitch::tracksave));
}

TEST_F(ConfigurationTest, MissingFilesPrintNothing) {
  // Neither file opens, so not even the zero values are printed.
  EXPECT_EQ(Read((dir_ / "none.SET").string(), (dir_ / "none.cfg").string()), "");
  EXPECT_EQ(Config().tuning.MAX_ERROR, 0.0);
}

TEST_F(ConfigurationTest, TuningValuesAreSinglePrecision) {
  const std::string out = Read(Write("t.SET", "0.1\n2\n3\n4\n5\n6\n0.25\n100\n200\n300\n"),
                               (dir_ / "none.cfg").string());
  // 0.1f widened to double differs from 0.1, although both print as 0.100000. 0.25 is exact in a
  // float and can be compared directly.
  EXPECT_EQ(Config().tuning.nu_l_one, double(0.1f));
  EXPECT_NE(Config().tuning.nu_l_one, 0.1);
  EXPECT_EQ(Config().tuning.MAX_ERROR, 0.25);
  EXPECT_EQ(Config().tuning.plane_bucket_capacity, 200);
  // The three bucket capacities are read but not printed.
  EXPECT_EQ(out,
            "nu_l_one: 0.100000\nnu_l_two: 2.000000\nnu_d_one: 3.000000\nnu_d_two: 4.000000\n"
            "nu_d_three: 5.000000\ntexscale: 6.000000\nMAX_ERROR: 0.250000\n");
}

TEST_F(ConfigurationTest, ShortTuningFileLeavesTheRestAtZero) {
  const std::string out = Read(Write("short.SET", "1.5\n2.5\n"), (dir_ / "none.cfg").string());
  EXPECT_EQ(Config().tuning.nu_l_two, 2.5);
  EXPECT_EQ(Config().tuning.nu_d_one, 0.0);
  EXPECT_EQ(Config().tuning.vertex_bucket_capacity, 0);
  // An opened tuning file prints all seven lines even when only two values were read.
  EXPECT_EQ(out,
            "nu_l_one: 1.500000\nnu_l_two: 2.500000\nnu_d_one: 0.000000\nnu_d_two: 0.000000\n"
            "nu_d_three: 0.000000\ntexscale: 0.000000\nMAX_ERROR: 0.000000\n");
  // A line that is not a number ends the reading; the values after it stay 0.
  Read(Write("stop.SET", "1\nfast\n3\n4\n5\n6\n7\n8\n9\n10\n"), (dir_ / "none.cfg").string());
  EXPECT_EQ(Config().tuning.nu_l_one, 1.0);
  EXPECT_EQ(Config().tuning.nu_l_two, 0.0);
  EXPECT_EQ(Config().tuning.MAX_ERROR, 0.0);
  EXPECT_EQ(Config().tuning.normal_bucket_capacity, 0);
}

}  // namespace
}  // namespace kurvex
