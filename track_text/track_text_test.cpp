#include "track_text/track_text.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "track/gtk_file.h"
#include "track/gtk_records.h"
#include "track/pseudo_random.h"
#include "track/track_fixture.h"

namespace tracktext {
namespace {

using kurvex::GtkRecords;
using kurvex::TrackFixture;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  return bytes;
}

GtkRecords Decoded(const std::vector<std::uint8_t>& bytes) {
  GtkRecords r;
  std::string problem;
  EXPECT_TRUE(kurvex::DecodeGtk(bytes, cipher::kDefaultKey, &r, &problem)) << problem;
  return r;
}

TrackText Read(const std::string& text) {
  TrackText out;
  std::string error;
  EXPECT_TRUE(ReadTrackText(text, "t.toml", &out, &error)) << error;
  return out;
}

std::string ReadError(const std::string& text) {
  TrackText out;
  std::string error;
  EXPECT_FALSE(ReadTrackText(text, "t.toml", &out, &error)) << text;
  return error;
}

// Words of two files with the filler words blanked: the values the tools read.
GtkRecords Values(GtkRecords r) {
  kurvex::PseudoRandomSequence none;
  kurvex::TrackLayout layout = kurvex::LayoutOfRecords(r);
  GtkRecords values = kurvex::RecordsOfLayout(layout, none);
  values.gap.clear();
  return values;
}

// A fixture with a bit of everything: both kinds and another, heights, walls with every field,
// a spare trace position and a carried corner word.
TrackFixture Varied() {
  TrackFixture f({-7, -2.5, 0, 3.25, 7});
  f.SetStart(12.5, -40, 30);
  f.AddStraight(100.123);
  f.AddCorner(55, 120);
  f.AddCorner(30, -45.5);
  f.AddStraight(20);
  f.Section(2).kind = 5;
  f.Elevation(2, 1)[kurvex::gtk::kY] = 1234;
  for (int s = 0; s < f.SectionCount(); ++s) {
    for (int t = 0; t < f.TraceCount(); ++t) f.SetHeights(s, t, {0.001 * s, -0.02 * t, 0.5, 10 + s - 0.1 * t});
    f.AddWall(s, {-8, -8.5, 2050, 7, 1.25, -3, 2, 0x10200});
    f.AddWall(s, {-7, -7, 1, 0, 0, 0, 0, 0});
    f.AddWall(s, {7, 7, 3, 0, 0, 0, 0, -5});
    f.AddWall(s, {8, 8, 10, 0, 0, 0, 0, 0});
  }
  f.Section(3).TraceIdx = 99;
  return f;
}

TEST(TrackTextTest, TextOfAFileReadsBackToTheSameWordsAndText) {
  const GtkRecords records = Varied().Records();
  const kurvex::TrackLayout layout = kurvex::LayoutOfRecords(records);
  const std::string text = WriteTrackText(layout);
  const TrackText read = Read(text);
  EXPECT_EQ(read.layout, layout);
  EXPECT_TRUE(read.filled.empty());
  EXPECT_EQ(WriteTrackText(read.layout), text);
  EXPECT_EQ(Values(Decoded(GtkBytesOf(read.layout, cipher::kDefaultKey))).elevations, Values(records).elevations);
  EXPECT_EQ(Values(Decoded(GtkBytesOf(read.layout, cipher::kDefaultKey))).sections, Values(records).sections);
  EXPECT_EQ(Values(Decoded(GtkBytesOf(read.layout, cipher::kDefaultKey))).walls, Values(records).walls);
  EXPECT_NE(text.find("kind = 5  # read as a corner"), std::string::npos);
  EXPECT_NE(text.find("radius_y = [0.0, "), std::string::npos);
  EXPECT_NE(text.find("zero2 = 0x10200"), std::string::npos);
  EXPECT_NE(text.find("surface = 3, zero2 = -5 },  # kerb"), std::string::npos);
}

// A file the project's writer made comes back byte for byte: the example, and a .GK2 written
// the way the rewriting modes write it.
TEST(TrackTextTest, FilesOurWriterMadeComeBackByteForByte) {
  const std::vector<std::uint8_t> example = ReadBytes(std::string(EXAMPLE_DIR) + "/example.GTK");
  const TrackText read = Read(WriteTrackText(kurvex::LayoutOfRecords(Decoded(example))));
  EXPECT_EQ(GtkBytesOf(read.layout, cipher::kDefaultKey), example);

  kurvex::TrackDescription td = kurvex::DescriptionOfRecords(Varied().Records());
  const std::string gk2 = ::testing::TempDir() + "track_text_test.GK2";
  std::string err;
  kurvex::ResetPseudoRandom();
  ASSERT_TRUE(kurvex::WriteGk2(td, gk2, cipher::kDefaultKey, &err)) << err;
  const std::vector<std::uint8_t> written = ReadBytes(gk2);
  EXPECT_EQ(GtkBytesOf(Read(WriteTrackText(kurvex::LayoutOfRecords(Decoded(written)))).layout, cipher::kDefaultKey), written);
}

// A hand-written track leaves out what follows from the rest; the reader chains it as the test
// fixture's pen does and says what it filled.
TEST(TrackTextTest, HandWrittenTrackIsFilledInAsThePenDrawsIt) {
  const std::string text = R"(# a small loop
[track]
traces = [-7, 0, 7]
start = { x = 10, y = 5, heading = 90 }

[defaults]
walls = [
  { at = -8, surface = 2048, height = 1 },
  { at = -7, surface = 1 },
  { at = 7, surface = 2049, height = 2 },
  { at = 8, surface = "closing" },
]

[[section]]
kind = "straight"
length = 100
heights = [[1, 0, 0, 0], [1.5, 0, 0, 0], [1, 0, 0, 0]]

[[section]]
kind = "corner"
radius = 50
arc = 180

[[section]]
kind = "straight"
length = 100.0
walls = [{ from = -9, to = -8, surface = 2050, height = 1, zero2 = 0x200 }, { at = 9, surface = 10 }]

[[section]]
kind = "corner"
length = 157.07963267948966
arc = 180
)";
  const TrackText read = Read(text);
  TrackFixture f({-7, 0, 7});
  f.SetStart(10, 5, 90);
  f.AddStraight(100);
  f.AddCorner(50, 180);
  f.AddStraight(100);
  f.AddCorner(50, 180);
  for (int s = 0; s < 4; ++s) {
    for (int t = 0; t < 3; ++t) f.SetHeights(s, t, {0, 0, 0, t == 1 ? 1.5 : 1.0});
    if (s == 2) {
      f.AddWall(s, {-9, -8, 2050, 0, 1, 0, 0, 0x200});
      f.AddWall(s, {9, 9, 10, 0, 0, 0, 0, 0});
      continue;
    }
    f.AddWall(s, {-8, -8, 2048, 0, 1, 0, 0, 0});
    f.AddWall(s, {-7, -7, 1, 0, 0, 0, 0, 0});
    f.AddWall(s, {7, 7, 2049, 0, 2, 0, 0, 0});
    f.AddWall(s, {8, 8, 10, 0, 0, 0, 0, 0});
  }
  EXPECT_EQ(read.layout, kurvex::LayoutOfRecords(f.Records()));
  const std::vector<std::string> filled = {
      "heading: sections 0-3",       "length (from radius and arc): section 1", "centre: sections 1, 3",
      "trace points: sections 0, 2", "trace radii: sections 1, 3",              "flat heights: sections 1-3",
      "walls from [defaults]: sections 0-1, 3", "wall_count: sections 0-3",    "wall_idx: sections 0-3",
      "trace_idx: sections 0-3"};
  EXPECT_EQ(read.filled, filled);
  const ClosingReport closing = CheckClosing(read, DescriptionOf(read.layout), "t.toml");
  EXPECT_TRUE(closing.closed) << closing.text;
  EXPECT_EQ(closing.text.rfind("closing gap: 0.0000 m and ", 0), 0u) << closing.text;
}

TEST(TrackTextTest, AnOpenLoopIsReportedWithBothEnds) {
  const TrackText read = Read(R"([track]
traces = [-5, 5]
[defaults]
walls = [{ at = -6, surface = 2048, height = 1 }, { at = 6, surface = 10 }]
[[section]]
kind = "straight"
length = 100
[[section]]
kind = "corner"
radius = 20
arc = 90
)");
  const ClosingReport closing = CheckClosing(read, DescriptionOf(read.layout), "t.toml");
  EXPECT_FALSE(closing.closed);
  EXPECT_EQ(closing.text,
            "t.toml:8:1: the track does not close: the end of section 1 at (120.000, 20.000) heading 90.0000 lies "
            "121.6552 m and -90.0000 degrees from the start of section 0 at (0.000, 0.000) heading 0.0000");
}

TEST(TrackTextTest, BadTextIsRefusedWithItsPlace) {
  const std::string head = "[track]\ntraces = [-5, 5]\n[[section]]\n";
  const std::string walls = "walls = [{ at = -6, surface = 2048, height = 1 }, { at = 6, surface = 10 }]\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"[track\n", "t.toml:1:7: "},
      // A letter the TOML library once took for undefined whitespace (found by fuzzing).
      {"\xCD\xA7", "t.toml:1:1: "},
      {"[track]\ntraces = [-5, 5]\n\xC2\xA7 = 1\n", "t.toml:3:1: "},
      {"[track]\ntraces = []\n", "t.toml:2:10: traces has 0 entries (1 to 16 allowed)"},
      {"[track]\ntraces = [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]\n", "t.toml:2:10: traces has 17 entries (1 to 16 allowed)"},
      {"[track]\ntraces = [-5, 5]\ncolour = 3\n", "t.toml:3:1: unknown key 'colour' in [track] (known: traces, spare_traces, start, converted)"},
      {"[track]\ntraces = [-5, \"a\"]\n", "t.toml:2:15: trace 1 must be a number"},
      {"[track]\ntraces = [-5, 5]\n", "t.toml:1:1: the file has no [[section]]"},
      {head + "kind = \"straight\"\nlength = 0\n" + walls, "t.toml:5:10: section 0 length must be more than 0"},
      {head + "kind = \"straight\"\nlength = -3\n" + walls, "t.toml:5:10: section 0 length must be more than 0"},
      {head + "kind = \"straight\"\nlength = nan\n" + walls, "t.toml:5:10: section 0 length must be a finite number"},
      {head + "kind = \"straight\"\nlength = inf\n" + walls, "t.toml:5:10: section 0 length must be a finite number"},
      {head + "kind = \"straight\"\nlength = 1e9\n" + walls, "t.toml:5:10: section 0 length is out of range"},
      {head + "kind = \"straight\"\nlength = 10\n", "t.toml:3:1: section 0 has no walls, and there is no [defaults] walls list"},
      {head + "kind = \"straight\"\nlength = 10\nwall_count = 3\n" + walls,
       "t.toml:6:14: section 0 wall_count is 3 but it has 2 walls"},
      {head + "kind = \"straight\"\nlength = 10\nwall_idx = 1\n" + walls,
       "t.toml:6:12: section 0 wall_idx 1 names walls beyond the 2 of the track"},
      {head + "kind = \"bend\"\n", "t.toml:4:8: section 0: kind is \"straight\", \"corner\" or a number, not \"bend\""},
      {head + "kind = \"corner\"\narc = 400\nradius = 5\n" + walls, "t.toml:5:7: section 0 arc must lie between -360 and 360 degrees"},
      {head + "kind = \"corner\"\narc = 40\n" + walls, "t.toml:3:1: section 0 needs its length or its radius"},
      {head + "kind = \"straight\"\nlength = 10\nheights = [[0, 0, 0, 0]]\n" + walls,
       "t.toml:6:11: section 0 heights has 1 entries, not 2"},
      {head + "kind = \"straight\"\nlength = 10\nwalls = [{ at = -6, surface = \"tarmac\" }]\n",
       "t.toml:6:31: section 0 wall 0: unknown surface name 'tarmac' (known: road, concrete, kerb, grass, gravel, sand, "
       "verge, closing, sfline, gridbox, groove; wallN for a wall surface N, surfaceN for another; or the number)"},
      {head + "kind = \"straight\"\nlength = 10\nwalls = [{ at = -6, surface = 2.5 }]\n",
       "t.toml:6:31: section 0 wall 0 surface must be a whole number"},
      {head + "kind = \"straight\"\nlength = 10\nradius = 3\n" + walls, "t.toml:6:10: section 0 is a straight: it has no radius"},
  };
  for (const Case& c : cases) {
    const std::string error = ReadError(c.text);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

// The reader parses a long text section by section; texts that cannot be cut that way (tables
// after the sections, headers spelt with spaces, a header line inside a multi-line string) read
// the same as when parsed whole.
TEST(TrackTextTest, SectionsReadTheSameWhereverTheTextIsCut) {
  const std::string track = "[track]\ntraces = [-5, 5]\n";
  const std::string defaults = "[defaults]\nwalls = [{ at = -6, surface = 2048, height = 1 }, { at = 6, surface = 10 }]\n";
  const std::string sections =
      "[[section]]  # one\nkind = \"straight\"\nlength = 100\n"
      "[[section]]\nkind = \"corner\"\nradius = 20\narc = 180\n"
      "[[ section ]]\nkind = \"straight\"\nlength = 100\n"
      "[[section]]\nkind = \"corner\"\nradius = 20\narc = 180\n";
  const kurvex::TrackLayout layout = Read(track + defaults + sections).layout;
  ASSERT_EQ(layout.sections.size(), 4u);
  EXPECT_EQ(Read(track + sections + defaults).layout, layout);
  EXPECT_EQ(ReadError(track + defaults + sections + "[[section]]\nkind = \"\"\"\n[[section]]\n\"\"\"\n"),
            "t.toml:20:8: section 4: kind is \"straight\", \"corner\" or a number, not \"[[section]]\n\"");
  EXPECT_EQ(ReadError(track + defaults + sections + "[[section]]\nkind = \"straight\"\nlength = -1\n"),
            "t.toml:21:10: section 4 length must be more than 0");
}

// The fuzz target starts from the example's hand-written source and a text with every value.
TEST(TrackTextTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "track_text_fuzzer";
  std::filesystem::create_directories(seeds);
  const std::string full = WriteTrackText(kurvex::LayoutOfRecords(Varied().Records()));
  std::string err;
  EXPECT_TRUE(common::WriteFileAtomically((seeds / "example.toml").string(),
                                          ReadBytes(std::string(EXAMPLE_DIR) + "/example.toml"), &err))
      << err;
  EXPECT_TRUE(common::WriteFileAtomically((seeds / "varied.toml").string(),
                                          std::vector<std::uint8_t>(full.begin(), full.end()), &err))
      << err;
}

}  // namespace
}  // namespace tracktext
