#include "track_text/track_text.h"

#include <algorithm>
#include <array>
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
#include "track_text/text_chain.h"
#include "track_text/text_numbers.h"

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

// A text and the message it is refused with (or its start).
struct ErrorCase {
  std::string text;
  std::string error;
};

TEST(TrackTextTest, BadTextIsRefusedWithItsPlace) {
  const std::string head = "[track]\ntraces = [-5, 5]\n[[section]]\n";
  const std::string walls = "walls = [{ at = -6, surface = 2048, height = 1 }, { at = 6, surface = 10 }]\n";
  const ErrorCase cases[] = {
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
      {head + "kind = \"straight\"\nlength = 10\nwalls = [{ at = -6, surface = \"wall12\" }]\n",
       "t.toml:6:31: section 0 wall 0: unknown surface name 'wall12' (known: road, "},
      {"[walls]\nb = []\na = []\n" + head + "kind = \"straight\"\nlength = 10\nwalls = \"c\"\n",
       "t.toml:9:9: section 0 walls: unknown wall set 'c' (known: a, b)"},
      {head + "kind = \"straight\"\nlength = 10\nwalls = \"c\"\n",
       "t.toml:6:9: section 0 walls: unknown wall set 'c' (there is no [walls] table of sets)"},
      {"[defaults]\nwalls = \"c\"\n" + head, "t.toml:2:9: default walls: unknown wall set 'c' (there is no [walls] table of sets)"},
      {"walls = []\n" + head, "t.toml:1:9: walls outside a section must be a table of named wall sets: [walls] with name = [ ... ]"},
      {head + "kind = \"straight\"\nlength = 10\nheights = \"smoth\"\n" + walls,
       "t.toml:6:11: section 0 heights: a list of numbers or \"smooth\", not \"smoth\""},
      {head + "kind = \"straight\"\nlength = 10\nheights = [0, 0, 0]\n" + walls, "t.toml:6:11: section 0 heights has 3 entries, not 4"},
      {head + "kind = \"straight\"\nlength = 10\nheights = \"smooth\"\n" + walls,
       "t.toml:6:11: section 0 heights: every section is \"smooth\", so there are no heights to join: give one section its heights"},
      {head + "kind = \"corner\"\nlength = 10\narc = 0\ncentre = [0, 0]\n" + walls,
       "t.toml:6:7: section 0: a corner of arc 0 needs its radius, or its centre and radii"},
      {"[track]\ntraces = [-5, 5]\nconverted = \"12345\"\n",
       "t.toml:3:13: converted must be the 16 hexadecimal digits that trackscope text writes"},
  };
  for (const ErrorCase& c : cases) {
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

// ---- Surface names ----

// Every surface has one word, and the word reads back to it; no other spelling reads.
TEST(SurfaceNamesTest, EveryWordReadsBackAndNoOther) {
  for (std::int32_t surface : {0, 1, 2, 3, 4, 7, 8, 10, 12, 2047, 2048, 2050, 4001, 4002, 4003, 4096, 6144, -1, -2048,
                               INT32_MIN, INT32_MAX}) {
    std::int32_t back = 0;
    EXPECT_TRUE(SurfaceOfWord(SurfaceWord(surface), &back)) << SurfaceWord(surface);
    EXPECT_EQ(back, surface) << SurfaceWord(surface);
  }
  EXPECT_EQ(SurfaceWord(4), "grass");
  EXPECT_EQ(SurfaceWord(2050), "wall2050");
  EXPECT_EQ(SurfaceWord(12), "surface12");
  for (const char* word : {"Road", "wall", "wall02050", "wall12", "surface2050", "surface1", "wall2050x", "", "surface+12"}) {
    std::int32_t back = 0;
    EXPECT_FALSE(SurfaceOfWord(word, &back)) << word;
  }
}

// ---- The shorter forms a person writes ----

// Surface names, named wall sets (from a section and from [defaults]) and one height list for
// every trace read to the words of the same track written out, and the reader says so.
TEST(TrackTextTest, NamedWallsAndOneHeightListReadAsWrittenOut) {
  const TrackText read = Read(R"([track]
traces = [-7, 0, 7]

[walls]
pit = [{ at = -9, surface = "wall2050", height = 1 }, { at = -8, surface = "concrete" }, { at = 8, surface = "closing" }]
kerbed = [
  { at = -8, surface = "wall2048", height = 1 },
  { at = -7.5, surface = "kerb", zero2 = 0x200 },
  { at = -7, surface = "road" },
  { at = 7, surface = "grass" },
  { at = 8, surface = "closing" },
]

[defaults]
walls = "kerbed"

[[section]]
kind = "straight"
length = 100
heights = [1, 0.5, 0, 0]

[[section]]
kind = "straight"
length = 50
walls = "pit"

[[section]]
kind = "corner"
radius = 40
arc = 90
walls = [{ at = -8, surface = "sfline" }, { at = 8, surface = 10 }]
)");
  TrackFixture f({-7, 0, 7});
  f.AddStraight(100);
  f.AddStraight(50);
  f.AddCorner(40, 90);
  const std::vector<kurvex::FixtureWall> kerbed = {
      {-8, -8, 2048, 0, 1, 0, 0, 0}, {-7.5, -7.5, 3, 0, 0, 0, 0, 0x200}, {-7, -7, 1, 0, 0, 0, 0, 0},
      {7, 7, 4, 0, 0, 0, 0, 0},      {8, 8, 10, 0, 0, 0, 0, 0}};
  const std::vector<kurvex::FixtureWall> pit = {{-9, -9, 2050, 0, 1, 0, 0, 0}, {-8, -8, 2, 0, 0, 0, 0, 0}, {8, 8, 10, 0, 0, 0, 0, 0}};
  for (int t = 0; t < 3; ++t) {
    f.SetHeights(0, t, {0, 0, 0.5, 1});
    f.SetHeights(1, t, {0, 0, 0, 1.5});
    f.SetHeights(2, t, {0, 0, 0, 1.5});
  }
  for (const auto& w : kerbed) f.AddWall(0, w);
  for (const auto& w : pit) f.AddWall(1, w);
  f.AddWall(2, {-8, -8, 4001, 0, 0, 0, 0, 0});
  f.AddWall(2, {8, 8, 10, 0, 0, 0, 0, 0});
  EXPECT_EQ(read.layout, kurvex::LayoutOfRecords(f.Records()));
  const std::vector<std::string> filled = {
      "heading: sections 0-2",    "length (from radius and arc): section 2", "centre: section 2",
      "trace points: sections 0-1", "trace radii: section 2",                 "flat heights: sections 1-2",
      "heights of every trace from one list: section 0", "walls from [defaults]: section 0",
      "walls from set pit: section 1", "wall_count: sections 0-2", "wall_idx: sections 0-2", "trace_idx: sections 0-2"};
  EXPECT_EQ(read.filled, filled);
  // A section's walls from a set are found where the set lists them.
  ASSERT_EQ(read.walls.at(1).size(), 3u);
  EXPECT_EQ(read.walls[1][0].line, 5);
  EXPECT_FALSE(read.converted);
}

// "smooth" heights join their neighbours in height and in slope per metre: one section between
// two level ones climbs as the hand-written cubic does; two in a row share one cubic; the last
// section joins the first; a level section after a smooth one stays where the last heights with
// numbers ended.
TEST(TrackTextTest, SmoothHeightsJoinTheirNeighbours) {
  const std::string head = "[track]\ntraces = [-5, 0, 5]\n[defaults]\nwalls = [{ at = -6, surface = \"wall2048\", height = 1 }, "
                           "{ at = 6, surface = \"closing\" }]\n";
  const auto section = [](int metres, const std::string& heights) {
    return "[[section]]\nkind = \"straight\"\nlength = " + std::to_string(metres) + "\n" +
           (heights.empty() ? "" : "heights = " + heights + "\n");
  };
  const TrackText read = Read(head + section(100, "") + section(100, "\"smooth\"") + section(100, "[1, 0, 0, 0]") +
                              section(50, "\"smooth\"") + section(150, "\"smooth\"") + section(100, "[3, 2, 0, 0]") +
                              section(100, "\"smooth\""));
  const auto& s = read.layout.sections;
  ASSERT_EQ(s.size(), 7u);
  const auto metres = [](double m) { return WordOf(m, Unit::kMetres); };
  for (const kurvex::LayoutTrace& t : s[1].traces) {
    EXPECT_EQ(t.Alt, 0);
    EXPECT_EQ(t.delta3, 0);
    EXPECT_EQ(t.delta2, metres(3));
    EXPECT_EQ(t.delta1, metres(-2));
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const kurvex::LayoutSection& a = s[i];
    const kurvex::LayoutSection& b = s[(i + 1) % s.size()];
    for (std::size_t t = 0; t < 3; ++t) {
      EXPECT_EQ(EndHeight(a.traces[t]), b.traces[t].Alt) << "after section " << i;
      // Slopes per length unit agree to the rounding of one word per section.
      const double end_slope = (a.traces[t].delta3 + 2.0 * a.traces[t].delta2 + 3.0 * a.traces[t].delta1) / a.length;
      EXPECT_NEAR(end_slope, b.traces[t].delta3 / double(b.length), 1.0 / b.length) << "after section " << i;
    }
  }
  // Sections 3 and 4 share the cubic from 1 m level to 3 m rising 0.02 m/m over 200 m, which a
  // quarter of the way along stands at 1.125 m.
  EXPECT_NEAR(s[4].traces[0].Alt, metres(1.125), 1);
  EXPECT_EQ(s[6].traces[2].Alt, metres(3) + metres(2));
  EXPECT_NE(std::find(read.filled.begin(), read.filled.end(), "smooth heights: sections 1, 3-4, 6"), read.filled.end());

  const TrackText level = Read(head + section(100, "[0, 1, 0, 0]") + section(100, "\"smooth\"") + section(100, ""));
  EXPECT_EQ(level.layout.sections[2].traces[1].Alt, metres(1));
  EXPECT_EQ(level.layout.sections[1].traces[1].delta3, metres(1));
  EXPECT_EQ(EndHeight(level.layout.sections[1].traces[1]), metres(1));
}

// ---- The short form ----

// Layouts to write short and read back: tracks the chain draws, and words no chain gives.
struct Layouts {
  kurvex::TrackLayout example, oval, open_loop, varied, walls, reshaped, extremes;
};

Layouts TestLayouts() {
  Layouts l;
  l.example = kurvex::LayoutOfRecords(Decoded(ReadBytes(std::string(EXAMPLE_DIR) + "/example.GTK")));
  TrackText oval;
  std::string err;
  EXPECT_TRUE(ReadTrackTextFile(std::string(EXAMPLE_DIR) + "/oval.toml", &oval, &err)) << err;
  l.oval = oval.layout;

  // A loop that misses its start by 2.76 m, started away from the origin.
  TrackFixture open({-6, 0, 6});
  open.SetStart(-120.25, 37.5, 12.5);
  open.AddStraight(100);
  open.AddCorner(50, 180);
  open.AddStraight(97.24);
  open.AddCorner(50, 180);
  for (int s = 0; s < 4; ++s) open.AddWall(s, {-7, -7, 2048, 0, 1, 0, 0, 0});
  l.open_loop = kurvex::LayoutOfRecords(open.Records());

  l.varied = kurvex::LayoutOfRecords(Varied().Records());
  l.varied.Traces[12] = 1234;  // a spare trace position

  // Walls of different sets: the most common, two that repeat, one of its own; equal heights in
  // some sections, level ones in others.
  TrackFixture walls({-5, 0, 5});
  for (int s = 0; s < 7; ++s) {
    s % 2 == 0 ? walls.AddStraight(40 + s) : walls.AddCorner(30, s % 3 == 0 ? -45 : 60);
    const int set = std::array{0, 1, 0, 2, 1, 3, 0}[std::size_t(s)];
    walls.AddWall(s, {-6, -6, 2048 + set, 0, 1, 0, 0, 0});
    walls.AddWall(s, {-5.0 + set, -5, 4, 0, 0, 0, set, 0});
    walls.AddWall(s, {6, 6, 10, 0, 0, 0, 0, 0});
    if (s == 2 || s == 5) {
      for (int t = 0; t < 3; ++t) walls.SetHeights(s, t, {-0.25, 0.5, 1, 2});
    }
  }
  l.walls = kurvex::LayoutOfRecords(walls.Records());

  // The example as another tool might round it: words a word off the chain here and there.
  l.reshaped = l.example;
  l.reshaped.sections[2].traces[3].x_or_radius += 1;
  l.reshaped.sections[4].centre_x -= 1;
  l.reshaped.sections[5].Orientation += 1;
  l.reshaped.sections[6].traces[0].x_or_radius += 1;
  l.reshaped.sections[3].TraceIdx = 0;
  l.reshaped.sections[8].WallIdx = 0;

  // Words a design would not hold: a corner of arc 0, the arc of -360 degrees, a length of 0, a
  // negative length, heights at the ends of their words.
  l.extremes = l.varied;
  l.extremes.sections[1].Curvature = 0;
  l.extremes.sections[2].Curvature = INT32_MIN;
  l.extremes.sections[3].length = 0;
  l.extremes.sections[1].length = -5000;
  l.extremes.sections[0].traces[0] = {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
  return l;
}

// The short text of any layout, marked as converted, reads back to the very same words and is
// marked still; the full text does too; a text read and written again is the same text. Texts
// of layouts a design may hold read the same without the mark.
TEST(TrackTextTest, ShortTextReadsBackToTheSameWords) {
  const Layouts l = TestLayouts();
  const struct {
    const char* name;
    const kurvex::TrackLayout& layout;
    bool design;
  } cases[] = {{"example", l.example, true}, {"oval", l.oval, true},         {"open loop", l.open_loop, true},
               {"varied", l.varied, true},   {"walls", l.walls, true},       {"reshaped", l.reshaped, true},
               {"extremes", l.extremes, false}};
  for (const auto& c : cases) {
    const std::string text = WriteTrackText(c.layout, {.converted = true});
    const TrackText read = Read(text);
    EXPECT_EQ(read.layout, c.layout) << c.name << "\n" << text;
    EXPECT_TRUE(read.converted) << c.name;
    EXPECT_EQ(WriteTrackText(read.layout, {.converted = true}), text) << c.name;
    const TrackText full = Read(WriteTrackText(c.layout, {.full = true, .converted = true}));
    EXPECT_EQ(full.layout, c.layout) << c.name;
    EXPECT_TRUE(full.converted) << c.name;
    if (c.design) {
      EXPECT_EQ(Read(WriteTrackText(c.layout, {})).layout, c.layout) << c.name;
    }
  }
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The short form writes what a person would: the chain, radii, names, sets and one height list
// where they give the same words, and the words no chain gives where they stand.
TEST(TrackTextTest, ShortTextLeavesOutWhatFollows) {
  const Layouts l = TestLayouts();
  const std::string example = WriteTrackText(l.example, {});
  for (const char* left_out : {"heading =", "centre =", "points =", "radii =", "trace_idx", "wall_idx", "wall_count", "length = 157"}) {
    EXPECT_EQ(example.find(left_out), std::string::npos) << left_out;
  }
  EXPECT_EQ(Count(example, "radius = "), 5u);
  EXPECT_NE(example.find("{ at = -14.0, surface = \"wall2050\", height = 1.0 },\n  { at = -12.0, surface = \"grass\" },"),
            std::string::npos);
  EXPECT_NE(WriteTrackText(l.oval, {}).find("heights = [0.0, 0.0, 3.0, -2.0]\n"), std::string::npos);

  const std::string open = WriteTrackText(l.open_loop, {});
  EXPECT_NE(open.find("start = { x = -120.25, y = 37.5, heading = 12.5 }\n"), std::string::npos) << open;
  EXPECT_NE(open.find("length = 97.24\n"), std::string::npos);

  const std::string walls = WriteTrackText(l.walls, {});
  EXPECT_EQ(Count(walls, "walls = \"set1\""), 2u) << walls;
  EXPECT_EQ(Count(walls, "walls = \"set2\""), 0u);
  EXPECT_EQ(Count(walls, "walls = ["), 3u);  // [defaults] and the two sections with walls of their own
  EXPECT_EQ(Count(walls, "heights = [2.0, 1.0, 0.5, -0.25]\n"), 2u) << walls;

  // One line for each word off the chain; a heading a word off takes the next section's too.
  const std::string reshaped = WriteTrackText(l.reshaped, {});
  for (const char* line : {"points = [", "centre = [", "radii = [", "trace_idx = 0\n", "wall_idx = 0\n"}) {
    EXPECT_EQ(Count(reshaped, line), 1u) << line << "\n" << reshaped;
  }
  EXPECT_EQ(Count(reshaped, "heading = "), 2u) << reshaped;
}

// The example's short text is no longer than half again its hand-written source and builds the
// very same file.
TEST(TrackTextTest, ShortExampleIsAboutAsLongAsItsSource) {
  const std::vector<std::uint8_t> gtk = ReadBytes(std::string(EXAMPLE_DIR) + "/example.GTK");
  const std::vector<std::uint8_t> source = ReadBytes(std::string(EXAMPLE_DIR) + "/example.toml");
  const std::string text = WriteTrackText(kurvex::LayoutOfRecords(Decoded(gtk)), {.converted = true});
  EXPECT_LE(text.size() * 2, source.size() * 3);
  EXPECT_LE(Count(text, "\n") * 2, std::size_t(std::count(source.begin(), source.end(), '\n')) * 3);
  EXPECT_EQ(GtkBytesOf(Read(text).layout, cipher::kDefaultKey), gtk);
}

// The full form is the text the writer has always written, with the mark added when asked for.
TEST(TrackTextTest, FullFormIsTheWrittenOutTextWithTheMark) {
  const Layouts l = TestLayouts();
  for (const kurvex::TrackLayout* layout : {&l.example, &l.varied}) {
    std::string marked = WriteTrackText(*layout, {.full = true, .converted = true});
    const std::string mark = "# Converted from a .GTK: while its words match this mark, the text builds that .GTK as it is.\n"
                             "converted = \"" + ConvertedMark(*layout) + "\"\n";
    ASSERT_NE(marked.find(mark), std::string::npos);
    marked.erase(marked.find(mark), mark.size());
    EXPECT_EQ(marked, WriteTrackText(*layout));
    EXPECT_EQ(WriteTrackText(*layout, {.full = true}), WriteTrackText(*layout));
  }
}

// The text with its first `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The mark holds while the words are those it was made from: any value changed, or the mark
// left out, makes the text a design, and a length of 0 is then refused.
TEST(TrackTextTest, TheMarkTellsAConversionFromADesign) {
  kurvex::TrackLayout layout = kurvex::LayoutOfRecords(Varied().Records());
  layout.sections[0].length = 0;
  const std::string text = WriteTrackText(layout, {.converted = true});
  EXPECT_TRUE(Read(text).converted);
  EXPECT_TRUE(IsConvertedMark(ConvertedMark(layout)));
  EXPECT_EQ(ReadError(Replaced(text, ConvertedMark(layout), "0123456789abcdef")),
            "t.toml:25:10: section 0 length must be more than 0");
  layout.sections[0].length = 100;
  const std::string design = WriteTrackText(layout, {.converted = true});
  const std::string edited = Replaced(design, "arc = 120.0", "arc = 121.0");
  EXPECT_TRUE(Read(design).converted);
  EXPECT_FALSE(Read(edited).converted);
  EXPECT_FALSE(Read(WriteTrackText(layout, {})).converted);
  EXPECT_NE(ConvertedMark(Read(edited).layout), ConvertedMark(layout));
}

// A syntax error that leaves a list, string or inline table open is named where it opened; the
// parser's own message stays where it says what is wrong.
TEST(TrackTextTest, UnclosedListsStringsAndTablesAreNamedWhereTheyOpen) {
  const std::string head = "[track]\ntraces = [-5, 5]\n[[section]]\n";
  const ErrorCase cases[] = {
      {"[track]\ntraces = [-5, 5\n[[section]]\nkind = \"straight\"\n", "t.toml:2:10: the list opened here is never closed"},
      {head + "kind = \"straight\"\nlength = 10\nheights = [\n  [0, 0, 0, 0],\n  [0, 0, 0, 0],\n\n[[section]]\nkind = \"corner\"\n",
       "t.toml:6:11: the list opened here is never closed"},
      {head + "kind = \"straight\nlength = 10\n", "t.toml:4:8: the string opened here is never closed"},
      {head + "kind = 'straight\nlength = 10\n", "t.toml:4:8: the string opened here is never closed"},
      {head + "kind = \"\"\"straight\nlength = 10\n", "t.toml:4:8: the string opened here is never closed"},
      {head + "kind = \"straight\"\nwalls = [{ at = -6, surface = \"a]{\" ]\n", "t.toml:5:10: the inline table opened here is never closed"},
      {"[track]\nstart = { x = 1, y = 2\ntraces = [1]\n", "t.toml:2:9: the inline table opened here is never closed"},
      // Columns count characters, as the parser's do.
      {"[track]\n\"\xC3\xA9\" = \"abc\n", "t.toml:2:7: the string opened here is never closed"},
      {"[track]\ntraces = [-5, 5, x]\n", "t.toml:2:18: Error while parsing value: could not determine value type"},
      {"[track\ntraces = [-5, 5]\n", "t.toml:1:7: Error while parsing table header: expected ']', saw '\\n'"},
      // Open only after the parser's stop: not the cause.
      {"[track]\ntraces = [-5, 5, x]\nstart = { x = 1\n", "t.toml:2:18: Error while parsing value: could not determine value type"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(ReadError(c.text), c.error) << c.text;
}

// The fuzz target starts from the example's hand-written source, a text with every value, a
// short one with sets and the mark, and the plain records of words no design holds.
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
  const std::string short_form = WriteTrackText(TestLayouts().walls, {.converted = true});
  EXPECT_TRUE(common::WriteFileAtomically((seeds / "short.toml").string(),
                                          std::vector<std::uint8_t>(short_form.begin(), short_form.end()), &err))
      << err;
  kurvex::PseudoRandomSequence draws;
  EXPECT_TRUE(common::WriteFileAtomically((seeds / "extremes.gtk").string(),
                                          kurvex::EncodePlainGtk(kurvex::RecordsOfLayout(TestLayouts().extremes, draws)), &err))
      << err;
}

}  // namespace
}  // namespace tracktext
