/*
 * Checks, byte for byte, the text that comes out when an edited layout is written back into its
 * source. The usual path reads a text into a layout, changes that layout, passes both to
 * EditTrackText and compares the result with an expected text or line diff. Many edits are not
 * made on the layout at all: a copy of the text is changed by hand and read, so one string gives
 * both the edit and the expected answer. Other tests set words directly, to reach states where
 * omitted values no longer follow from the rest. The last test checks no edits; it writes starting
 * inputs for the fuzz target.
 */
#include "track_text/text_edit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "track/gtk_records.h"
#include "track_text/text_numbers.h"
#include "track_text/text_test_util.h"
#include "track_text/track_text.h"

namespace tracktext {
namespace {

using kurvex::TrackLayout;
using testing::LineDiff;

// Binary mode keeps line ends as they are on disk, which the byte comparisons rely on. A file that
// cannot be opened gives an empty string here, so the failure shows only when the text is read.
std::string Example(const std::string& file) {
  std::ifstream in(std::string(EXAMPLE_DIR) + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed read is recorded but does not stop the test, so the caller goes on with whatever layout
// the reader left.
TrackLayout LayoutOf(const std::string& text) {
  TrackText read;
  std::string error;
  EXPECT_TRUE(ReadTrackText(text, "t.toml", &read, &error)) << error << "\n" << text;
  return read.layout;
}

// Expects the edit to succeed; tests of refusals call EditTrackText themselves.
std::string Edited(const std::string& original, const TrackLayout& edited) {
  std::string out, error;
  EXPECT_TRUE(EditTrackText(original, "t.toml", edited, &out, &error)) << error;
  return out;
}

// `text` with each `from` (found exactly once) replaced by its `to`.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  // Changes apply in order, each searched for in the text the earlier ones left, so uniqueness is
  // judged at that moment. Searching again from at + 1 also finds an overlapping second match.
  for (const auto& [from, to] : changes) {
    const std::size_t at = text.find(from);
    EXPECT_TRUE(at != std::string::npos && text.find(from, at + 1) == std::string::npos) << from;
    // The expectation above does not stop the test, and replace() throws when given npos.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The sections differ in what they leave out: section 0 takes its walls from [defaults], section 1
// has its own in a list with both one and two walls to a line, and section 2 gives heights on a
// single line. Several fragments occur more than once, so a case must quote enough surrounding
// text to be unique.
constexpr const char* kTrack = R"(# A small track.
[track]
traces = [-5, 0, 5]
start = { x = 0, y = 0, heading = 0 }

[defaults]
walls = [
  { at = -6, surface = 2048, height = 1 },  # right barrier
  { at = -5, surface = "kerb", zero2 = 0x200 },
  { at = 5, surface = 2049, height = 1 },   # left barrier
  { at = 6, surface = "closing" },
]

[[section]]  # 0
kind = "straight"
length = 100

# The corner, with walls of its own.
[[section]]
kind = "corner"
radius = 50
arc = 90
walls = [{ at = -6, surface = 2048 },  # inner barrier
         { at = -5.5, surface = "kerb", zero2 = 0x200 }, { at = 6, surface = "closing" }]

[[section]]
kind = "straight"
length = 20.5
heights = [[0, 0, 3, -2], [0, 0, 3, -2], [0, 0, 3, -2]]
)";

TEST(TextEdit, AnUnchangedTrackKeepsItsBytes) {
  for (const std::string& text : {Example("example.toml"), Example("oval.toml"), std::string(kTrack),
                                   WriteTrackText(LayoutOf(Example("example.toml")))}) {
    EXPECT_EQ(Edited(text, LayoutOf(text)), text);
  }
}

// Each edit is asked for as the words of a text changed by hand; the editor must write exactly
// that text: a changed value in its key's spelling, everything else as it was.
TEST(TextEdit, ChangedValuesKeepTheirSpelling) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> changes;
  };
  // The replacements must use the spelling the editor itself chooses for new numbers: `from = -6`
  // would read to the same words as `from = -6.0` but fail the comparison.
  const Case cases[] = {
      {"a corner given by its radius keeps it", {{"radius = 50", "radius = 52.5"}}},
      {"a length", {{"length = 20.5", "length = 20.75"}}},
      {"a straight wall keeps `at`", {{"{ at = -5.5,", "{ at = -5.25,"}}},
      {"a slanted wall gets from and to",
       {{"{ at = -6, surface = 2048 },", "{ from = -6.0, to = -6.5, surface = 2048 },"}}},
      {"a flag stays hexadecimal and the surface keeps its name", {{"\"kerb\", zero2 = 0x200 }, {", "\"kerb\", zero2 = 0x400 }, {"}}},
      {"a named surface becomes another name", {{"{ at = -5.5, surface = \"kerb\"", "{ at = -5.5, surface = \"closing\""}}},
      {"a surface number stays a number", {{"{ at = -6, surface = 2048 },  # inner", "{ at = -6, surface = 2050 },  # inner"}}},
      {"a missing field is added", {{"{ at = 6, surface = \"closing\" }]", "{ at = 6, surface = \"closing\", height = 0.5 }]"}}},
      {"one height of a list on one line", {{"[0, 0, 3, -2], [0, 0, 3, -2]]", "[0, 0, 3, -2.5], [0, 0, 3, -2]]"}}},
      {"walls from [defaults] become the section's own, copied from there",
       {{"length = 100\n",
         "length = 100\nwalls = [\n"
         "  { at = -6, surface = 2048, height = 2 },  # right barrier\n"
         "  { at = -5, surface = \"kerb\", zero2 = 0x200 },\n"
         "  { at = 5, surface = 2049, height = 1 },   # left barrier\n"
         "  { at = 6, surface = \"closing\" },\n"
         "]\n"}}},
      {"a wall removed from a list", {{"{ at = -5.5, surface = \"kerb\", zero2 = 0x200 }, ", ""}}},
      {"a wall added to a list", {{"{ at = 6, surface = \"closing\" }]", "{ at = 5.5, surface = \"closing\" }, { at = 6, surface = \"closing\" }]"}}},
      {"a wall removed from the lines of a list, with its comment",
       {{"walls = [{ at = -6, surface = 2048 },  # inner barrier\n         {", "walls = [{"}}},
      {"a deleted section takes its lines and the comment above it",
       {{"# The corner, with walls of its own.\n[[section]]\nkind = \"corner\"\nradius = 50\narc = 90\n"
         "walls = [{ at = -6, surface = 2048 },  # inner barrier\n"
         "         { at = -5.5, surface = \"kerb\", zero2 = 0x200 }, { at = 6, surface = \"closing\" }]\n\n",
         ""}}},
      {"a new section gives the keys its neighbour of its kind gives",
       {{"length = 100\n\n", "length = 100\n\n[[section]]\nkind = \"straight\"\nlength = 30.0\n\n"}}},
      {"the last section deleted leaves the text's end as it was",
       {{"\n[[section]]\nkind = \"straight\"\nlength = 20.5\nheights = [[0, 0, 3, -2], [0, 0, 3, -2], [0, 0, 3, -2]]\n", ""}}},
  };
  for (const Case& c : cases) {
    const std::string expected = Replaced(kTrack, c.changes);
    // Reading the hand-changed text also moves the later sections along the chain, so their
    // omitted values can stay omitted. The layout holds a length, not a radius: for `radius =
    // 52.5` over 90 degrees it is about 82.47 m, from which the editor has to get back to 52.5.
    EXPECT_EQ(Edited(kTrack, LayoutOf(expected)), expected) << c.what;
  }
}

// Where the reader would derive other words, the values are written out in their section: here
// section 2's heading, which the chain would turn with the corner's new arc.
TEST(TextEdit, ValuesTheChainWouldChangeAreWrittenOut) {
  TrackLayout layout = LayoutOf(kTrack);
  // Both words must change to keep the radius at 50: with the old length of about 78.54 m, an arc
  // of 80 degrees would mean a radius of 56.25. Section 2 is left untouched, so it still has the
  // heading 90 that followed the old corner, where the chain now gives 80.
  layout.sections[1].Curvature = WordOf(80, Unit::kArc);
  layout.sections[1].length = WordOf(50 * 80 * 3.141592653589793 / 180, Unit::kMetres);
  const std::string text = Edited(kTrack, layout);
  const std::vector<std::string> diff = LineDiff(kTrack, text);
  // Stops the test here if the diff is shorter, since the next lines index into it.
  ASSERT_GE(diff.size(), 4u);
  EXPECT_EQ(diff[0], "-radius = 50");
  EXPECT_EQ(diff[1], "-arc = 90");
  // The radius is still 50, but its line is written anew because the length it stands for changed
  // with the arc.
  EXPECT_EQ(diff[2], "+radius = 50.0");
  EXPECT_EQ(diff[3], "+arc = 80");
  EXPECT_NE(text.find("length = 20.5\nheading = 90.0\npoints = [\n"), std::string::npos) << text;
  EXPECT_EQ(LayoutOf(text), layout);
}

// A text with every value written out changes in the values that changed and nowhere else.
TEST(TextEdit, EveryValueWrittenOut) {
  const std::string full = WriteTrackText(LayoutOf(kTrack));
  TrackLayout layout = LayoutOf(full);
  layout.sections[2].walls[1].Zero2 = 0x300;
  layout.sections[0].Orientation = WordOf(0.5, Unit::kHeading);
  // Section 1 states its own heading, so turning section 0 by half a degree adds no line there.
  EXPECT_EQ(LineDiff(full, Edited(full, layout)),
            (std::vector<std::string>{"-heading = 0.0", "+heading = 0.5", "-  { at = -5.0, surface = 3, zero2 = 0x200 },  # kerb",
                                      "+  { at = -5.0, surface = 3, zero2 = 0x300 },  # kerb"}));
}

TEST(TextEdit, RefusesWhatItCannotWrite) {
  std::string out, error;
  // The layout is good and the original is not, so the message carries the reader's line and
  // column; the next refusal concerns the layout and has no position.
  EXPECT_FALSE(EditTrackText("[track]\ntraces = [0]\n", "t.toml", LayoutOf(kTrack), &out, &error));
  EXPECT_EQ(error, "t.toml:1:1: the file has no [[section]]");
  TrackLayout none = LayoutOf(kTrack);
  none.sections.clear();
  EXPECT_FALSE(EditTrackText(kTrack, "t.toml", none, &out, &error));
  EXPECT_EQ(error, "t.toml: a track needs at least one section");
  const std::string inline_sections =
      "section = [{ kind = \"straight\", length = 10 }, { kind = \"straight\", length = 20 }]\n"
      "[track]\ntraces = [0]\n[defaults]\nwalls = [{ at = 1, surface = 10 }]\n";
  TrackLayout one = LayoutOf(inline_sections);
  one.sections.pop_back();
  EXPECT_FALSE(EditTrackText(inline_sections, "t.toml", one, &out, &error));
  EXPECT_EQ(error,
            "t.toml: its sections are written inline; sections can be added or removed only where they are [[section]] tables");
  // A value changes in an inline table as anywhere else.
  TrackLayout longer = LayoutOf(inline_sections);
  longer.sections[1].length = WordOf(25, Unit::kMetres);
  // Only adding or removing sections is refused for inline tables, so this edit has to succeed
  // before its text is compared.
  ASSERT_TRUE(EditTrackText(inline_sections, "t.toml", longer, &out, &error)) << error;
  EXPECT_EQ(out, Replaced(inline_sections, {{"length = 20", "length = 25"}}));
}

// The edit fuzz target's input: 16 bytes of script (what, section, section, value for each of
// four edits), then the text.
TEST(TextEdit, WritesFuzzSeeds) {
  // An ordinary run has no such variable and writes nothing.
  const char* root = std::getenv("FUZZ_SEED_DIR");
  if (root == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "text_edit_fuzzer";
  std::filesystem::create_directories(dir);
  // A longer straight and a wall moved; a height and a section inserted; a section deleted and
  // a corner reshaped.
  const std::string scripts[] = {
      std::string("\x00\x00\x00\xa0\x01\x01\x10\x90\x00\x02\x00\x40\x01\x02\x35\x20", 16),
      std::string("\x02\x01\x03\x99\x03\x00\x02\x30\x03\x00\x01\xc0\x02\x02\x02\x60", 16),
      std::string("\x04\x01\x00\x00\x00\x01\x01\x70\x04\x00\x00\x00\x01\x00\x45\x10", 16),
  };
  // Counts across both loops: three texts with three scripts give seed0 to seed8, and a rerun
  // overwrites them. The scripts contain zero bytes, so each states its length of 16; without it
  // the string would end at the first zero.
  int n = 0;
  for (const std::string& text : {Example("example.toml"), Example("oval.toml"), std::string(kTrack)}) {
    for (const std::string& script : scripts) {
      std::ofstream out(dir / ("seed" + std::to_string(n++)), std::ios::binary);
      // The script must fill exactly the bytes the fuzz target cuts off before the text. In the
      // first one, 00 00 00 a0 scales the length of section 0 by 0.5 + 160 / 128 = 1.75, so 100 m
      // becomes 175 m in kTrack.
      out << script << text;
      EXPECT_TRUE(out.good());
    }
  }
}

}  // namespace
}  // namespace tracktext
