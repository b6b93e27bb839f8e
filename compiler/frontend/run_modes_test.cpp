#include "frontend/run_modes.h"

#include <gtest/gtest.h>

namespace kurvex {
namespace {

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
    std::string option = c.option;
    EXPECT_EQ(SelectMode(option), c.mode) << c.option;
    EXPECT_EQ(option, c.lowered);
  }
}

TEST(DeriveFileNamesTest, KeepsTheNameAsTypedAtAnyLength) {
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

}  // namespace
}  // namespace kurvex
