// The example tracks reshaped as a person does it in trazo: a straight made longer opens the
// loop, two picked sections close it again, and the text saved over the hand-written one differs
// from it in the changed values alone, and compiles with kurvex -t.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "common/test_process.h"
#include "layout_editor/model/layout_edits.h"
#include "record_cipher.h"
#include "track/track_test_util.h"
#include "track_text/text_edit.h"
#include "track_text/text_numbers.h"
#include "track_text/text_test_util.h"
#include "track_text/track_text.h"

namespace {

using kurvex::testing::TempDir;

std::string Example(const std::string& name) { return std::string(EXAMPLE_DIR) + "/" + name; }

trazo::TrackLayout Changed(trazo::TrackLayout layout, const trazo::EditResult& edit) {
  EXPECT_TRUE(edit.change.has_value()) << edit.error;
  if (edit.change) trazo::Apply(layout, *edit.change);
  return layout;
}

std::string Text(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(common::ReadWholeFile(Example(name), &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

// The lines of the saved text that differ from the hand-written one.
std::vector<std::string> SavedDiff(const std::string& original, const trazo::TrackLayout& edited) {
  std::string saved, error;
  EXPECT_TRUE(tracktext::EditTrackText(original, "t.toml", edited, &saved, &error)) << error;
  return tracktext::testing::LineDiff(original, saved);
}

TEST(ExampleEditTest, LengthenedClosedSavedAndCompiled) {
  const std::string original = Text("example.toml");
  tracktext::TrackText example;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(original, "example.toml", &example, &error)) << error;
  ASSERT_TRUE(kurvex::IsClosed(trazo::GapOf(example.layout)));

  const trazo::TrackLayout longer = Changed(example.layout, trazo::SetStraightLength(example.layout, 0, 260));
  EXPECT_NEAR(trazo::GapOf(longer).metres, 10, 0.01);  // the end overshoots the start by the 10 m added
  const trazo::TrackLayout closed = Changed(longer, trazo::CloseLoop(longer, 7, 8));
  ASSERT_TRUE(kurvex::IsClosed(trazo::GapOf(closed)));

  // Saved over the hand-written text: the lengthened straight and the two sections that closed
  // the loop change, in the keys they were written with, and nothing else does.
  TempDir dir;
  std::string text;
  ASSERT_TRUE(tracktext::EditTrackText(original, "example.toml", closed, &text, &error)) << error;
  EXPECT_EQ(tracktext::testing::LineDiff(original, text),
            (std::vector<std::string>{"-length = 250", "+length = 260", "-length = 183.92304845413258", "+length = 193.92301",
                                      "-radius = 80", "+radius = 70.00003"}));
  ASSERT_TRUE(common::WriteFileAtomically(dir.File("example.toml"), text, &error))
      << error;
  tracktext::TrackText saved;
  ASSERT_TRUE(tracktext::ReadTrackTextFile(dir.File("example.toml"), &saved, &error)) << error;
  EXPECT_TRUE(saved.layout == closed);

  ASSERT_TRUE(common::WriteFileAtomically(dir.File("example.GTK"), tracktext::GtkBytesOf(saved.layout, cipher::kDefaultKey), &error))
      << error;
  for (const char* side : {"example.SET", "kurvex.cfg", "example.TEX", "example.INI", "example.GRV", "example.FB", "example.SHW"}) {
    std::filesystem::copy_file(Example(side), dir.File(side));
  }
  const common::testing::ChildResult compile =
      common::testing::RunChild({KURVEX_BINARY, {"-t", "example"}, dir.File(""), {{"TRACK_CIPHER_KEY", nullptr}}});
  ASSERT_EQ(compile.status, 0) << compile.out << compile.err;
  EXPECT_GT(std::filesystem::file_size(dir.File("example.N3D")), 1000u);
}

// A straight inserted into the example gives what its neighbours give: its kind, its length and
// its heights, one row a line; walls, headings and points stay with [defaults] and the chain.
TEST(ExampleEditTest, ANewSectionGivesWhatItsNeighboursGive) {
  const std::string original = Text("example.toml");
  tracktext::TrackText example;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(original, "example.toml", &example, &error)) << error;
  std::vector<std::string> expected = {"+[[section]]", "+kind = \"straight\"", "+length = 40.0", "+heights = ["};
  for (const char* alt : {"1.30765", "1.34763", "1.42764", "1.50765", "1.58761", "1.50765", "1.42764", "1.34763", "1.30765"}) {
    expected.push_back(std::string("+  [") + alt + ", 0.0, 0.0, 0.0],");
  }
  expected.insert(expected.end(), {"+]", "+"});
  EXPECT_EQ(SavedDiff(original, Changed(example.layout, trazo::InsertSection(example.layout, 2, {true, 40}))), expected);
}

// Each edit of the oval, saved over its hand-written text, changes only its own lines: a new
// section gives what its neighbours give, and a section deleted with section 0 moves the start.
TEST(ExampleEditTest, OvalEditsChangeOnlyTheirLines) {
  const std::string original = Text("oval.toml");
  tracktext::TrackText oval;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(original, "oval.toml", &oval, &error)) << error;
  const trazo::TrackLayout& layout = oval.layout;
  struct Case {
    trazo::EditResult edit;
    std::vector<std::string> diff;
  };
  const Case cases[] = {
      {trazo::SetStraightLength(layout, 2, 210), {"-length = 200", "+length = 210"}},
      {trazo::SetWallField(layout, {1}, 2, &trazo::LayoutWall::To, tracktext::WordOf(-5.5, tracktext::Unit::kMetres)),
       {"+walls = [", "+  { at = -8, surface = 2048, height = 1 },  # right barrier: a wall surface, 1 m high",
        "+  { at = -7, surface = 4 },                 # grass",
        "+  { from = -6.0, to = -5.5, surface = 1 },                 # the road",
        "+  { at = 6, surface = 4 },                  # grass", "+  { at = 7, surface = 2049, height = 1 },   # left barrier",
        "+  { at = 8, surface = \"closing\" },          # closes the section", "+]"}},
      {trazo::InsertSection(layout, 2, {true, 50}), {"+length = 50.0", "+", "+[[section]]", "+kind = \"straight\""}},
      {trazo::DeleteSection(layout, 3),
       {"-", "-[[section]]", "-kind = \"corner\"", "-radius = 60", "-arc = 180",
        "-heights = [[1, 0, -3, 2], [1, 0, -3, 2], [1, 0, -3, 2], [1, 0, -3, 2], [1, 0, -3, 2]]  # and down again"}},
      {trazo::DeleteSection(layout, 0),
       {"+start = { x = 200, y = 0, heading = 0 }", "-[[section]]  # the start/finish straight, heading east from (0, 0)",
        "-kind = \"straight\"", "-length = 200", "-"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.edit.change.has_value()) << c.edit.error;
    EXPECT_EQ(SavedDiff(original, Changed(layout, c.edit)), c.diff);
  }
}

}  // namespace
