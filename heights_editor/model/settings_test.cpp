/*
 * Checks the settings rules by writing small ini texts to a temporary folder, reading them back by
 * path and comparing single fields. Where a value must be refused, the expectation is mostly taken
 * from a default-constructed struct, so it follows a changed default. The last test parses one
 * complete text in memory and hands the same text on as a fuzz seed.
 */
#include "model/settings.h"

#include "model/model_test_support.h"

namespace elevo {
namespace {

using SettingsTest = testing::TempDir;

// Each line is placed under "[FILES]" while the reader asks for "Files", so every case also relies
// on section names matching without regard to case. In the long name the 19th letter is "s", where
// the cut falls.
TEST_F(SettingsTest, FileNamesEndAtABlankAndAreCutTo19Characters) {
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"GTK_file=track.GTK ; the home track", "track.GTK"},
      {"GTK_file=track.GTK\t; after a TAB", "track.GTK"},
      {"GTK_file = spaced.GTK  ", "spaced.GTK"},
      {"GTK_file=\"quoted.GTK\"", "quoted.GTK"},
      {"GTK_file=abcdefghijklmnopqrstuvwxyz.GTK", "abcdefghijklmnopqrs"},
      {"gtk_FILE=anycase.GTK", "anycase.GTK"},
  };
  for (const auto& c : cases) {
    const std::string ini = Write("elevo.ini", std::string("[FILES]\r\n") + c.line + "\r\n");
    const FileSettings files = ReadFileSettings(ini);
    EXPECT_EQ(files.GTK_file, c.name) << c.line;
    // No case sets save_file, so it must take over the name after cutting and unquoting, not the
    // raw value.
    EXPECT_EQ(files.save_file, c.name) << "save_file defaults to the track file";
  }
}

// The headers are numbered 0 for Files, 1 for Plot and 2 for files. The third matches the first by
// name but not by number, so its points_file is not found. The line above the first header belongs
// to no section and is dropped.
TEST_F(SettingsTest, OnlyTheFirstSectionOfANameAndTheFirstKeyCount) {
  const std::string ini = Write("elevo.ini",
                                "GTK_file=outside.GTK\n[Files]\nGTK_file=first.GTK\nGTK_file=second.GTK\n"
                                "save_file=out.GTK\n[Plot]\n[files]\npoints_file=late.txt\n");
  const FileSettings files = ReadFileSettings(ini);
  EXPECT_EQ(files.GTK_file, "first.GTK");
  EXPECT_EQ(files.save_file, "out.GTK");
  EXPECT_EQ(files.points_file, "") << "a key in a later section of the same name is not found";
}

// The cut comes before the number is read: "0.25 per step" becomes "0.25 pe", whose leading number
// is 0.25, and "0.123456789" becomes "0.12345".
TEST_F(SettingsTest, NumbersAreLeadingNumbersCutToTheirBuffer) {
  const std::string ini = Write("elevo.ini",
                                "[Zoom]\nHZoom_fast=12345\nHZoom_speed=0.25 per step\nHLargeScroll=0.123456789\n"
                                "VZoom_speed=0\nVSmallScroll=\n[Plot]\nmtrace_points_high=1234\n"
                                "otrace_points_high=0\nmin_heightlines_gap=-4\n");
  const ZoomSettings zoom = ReadZoomSettings(ini);
  EXPECT_EQ(zoom.HZoom_fast, 1234);  // buffer of 5
  EXPECT_DOUBLE_EQ(zoom.HZoom_speed, 0.25);
  EXPECT_DOUBLE_EQ(zoom.HLargeScroll, 0.12345);  // buffer of 8
  EXPECT_DOUBLE_EQ(zoom.VZoom_speed, ZoomSettings{}.VZoom_speed) << "a zoom speed of 0 would divide by 0";
  EXPECT_DOUBLE_EQ(zoom.VSmallScroll, ZoomSettings{}.VSmallScroll) << "empty value";
  const PlotSettings plot = ReadPlotSettings(ini);
  EXPECT_EQ(plot.mtrace_points_high, 123);  // buffer of 4
  EXPECT_EQ(plot.otrace_points_high, 0) << "0 hides the other traces";
  // -4 is a readable number but fails the check for being above 0, so the default stays.
  EXPECT_DOUBLE_EQ(plot.min_heightlines_gap, PlotSettings{}.min_heightlines_gap);
}

TEST_F(SettingsTest, ColoursAreRrggbbInEitherCase) {
  const std::string ini = Write("elevo.ini",
                                "[Plot]\nbackcolor=000000\nbase_points_color=ff0000\nbase_foretrace_color=FF0000\n"
                                "selectline_color=12aB5f\nverticalline_color=GG0000\nhorizontalline_color=12345\n");
  const PlotSettings plot = ReadPlotSettings(ini);
  // Black differs from the white default, so this passes only if the value was really read.
  EXPECT_EQ(plot.backcolor, (Colour{0, 0, 0}));
  EXPECT_EQ(plot.base_points_color, (Colour{255, 0, 0}));
  EXPECT_EQ(plot.base_foretrace_color, (Colour{255, 0, 0}));
  EXPECT_EQ(plot.selectline_color, (Colour{0x12, 0xAB, 0x5F}));
  // Red sits in the lowest byte, so the digits 12AB5F give the number 0x5FAB12.
  EXPECT_EQ(plot.selectline_color.Value(), 0x12u + 256u * 0xAB + 65536u * 0x5F);
  // Six characters long, so it passes the length check and is refused at its first digit.
  EXPECT_EQ(plot.verticalline_color, PlotSettings{}.verticalline_color) << "not hexadecimal";
  EXPECT_EQ(plot.horizontalline_color, PlotSettings{}.horizontalline_color) << "too short";
  EXPECT_EQ(plot.base_backtrace_color, PlotSettings{}.base_backtrace_color) << "missing";
}

TEST_F(SettingsTest, AMissingFileGivesDefaultsAndAProblemNamingIt) {
  const std::string ini = Path("elevo.ini");
  EXPECT_NE(SettingsFileProblem(ini).find(ini), std::string::npos);
  EXPECT_EQ(ReadFileSettings(ini).GTK_file, "");
  const ZoomSettings zoom = ReadZoomSettings(ini);
  EXPECT_GT(zoom.HZoom_speed, 0);
  EXPECT_GT(zoom.VZoom_speed, 0);
  // The two defaults differ, which shows that a missing file gives the listed colours and not all
  // zeros.
  EXPECT_NE(ReadPlotSettings(ini).backcolor, ReadPlotSettings(ini).base_foretrace_color);
  // A file that exists but is empty can be read, so it gives no message although it sets nothing.
  EXPECT_EQ(SettingsFileProblem(Write("elevo.ini", "")), "");
}

TEST_F(SettingsTest, WritesFuzzSeeds) {
  // Names every key that the three settings functions ask for, so the fuzzer has a seed that
  // reaches each of them. It also holds a remark line, a quoted value and CR LF line ends.
  const std::string text =
      "; elevo settings\r\n[Files]\r\nGTK_file=track.GTK\r\nsave_file=\"copy.GTK\"\r\npoints_file=points.txt\r\n"
      "[Zoom]\r\nHZoom_fast=5\r\nHZoom_speed=0.2\r\nHLargeScroll=0.9\r\nHSmallScroll=0.1\r\n"
      "VZoom_fast=4\r\nVZoom_speed=0.15\r\nVLargeScroll=0.8\r\nVSmallScroll=0.05\r\n"
      "[Plot]\r\nmtrace_points_high=400\r\notrace_points_high=0\r\nmtrace_points_low=100\r\n"
      "otrace_points_low=25\r\nhorizontalline_color=808080\r\nverticalline_color=c8c8c8\r\n"
      "selectline_color=FF00FF\r\ncamber_height_rate=0.3\r\nmin_heightlines_gap=30\r\nbackcolor=000000\r\n"
      "base_points_color=ff0000\r\nbase_foretrace_color=0000FF\r\nbase_backtrace_color=00A000\r\n";
  const ProfileFile file = ProfileFile::Parse(text);
  // The quoted name must win over the fallback to GTK_file, which is set to something else here.
  EXPECT_EQ(FileSettingsOf(file).save_file, "copy.GTK");
  // 0.15 and the black background differ from their defaults, so neither check can pass on a value
  // that was not read.
  EXPECT_DOUBLE_EQ(ZoomSettingsOf(file).VZoom_speed, 0.15);
  EXPECT_EQ(PlotSettingsOf(file).backcolor, (Colour{0, 0, 0}));
  testing::WriteFuzzSeed("elevo_settings_fuzzer", "elevo.ini", text);
}

}  // namespace
}  // namespace elevo
