// The example's layout reshaped as a person does it in trazo: a straight made longer opens the
// loop, two picked sections close it again, and the saved text compiles with kurvex -t.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "common/test_process.h"
#include "layout_editor/model/layout_edits.h"
#include "record_cipher.h"
#include "track/track_test_util.h"
#include "track_text/track_text.h"

namespace {

using kurvex::testing::TempDir;

std::string Example(const std::string& name) { return std::string(EXAMPLE_DIR) + "/" + name; }

trazo::TrackLayout Changed(trazo::TrackLayout layout, const trazo::EditResult& edit) {
  EXPECT_TRUE(edit.change.has_value()) << edit.error;
  if (edit.change) trazo::Apply(layout, *edit.change);
  return layout;
}

TEST(ExampleEditTest, LengthenedClosedSavedAndCompiled) {
  tracktext::TrackText example;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackTextFile(Example("example.toml"), &example, &error)) << error;
  ASSERT_TRUE(kurvex::IsClosed(trazo::GapOf(example.layout)));

  const trazo::TrackLayout longer = Changed(example.layout, trazo::SetStraightLength(example.layout, 0, 260));
  EXPECT_NEAR(trazo::GapOf(longer).metres, 10, 0.01);  // the end overshoots the start by the 10 m added
  const trazo::TrackLayout closed = Changed(longer, trazo::CloseLoop(longer, 7, 8));
  ASSERT_TRUE(kurvex::IsClosed(trazo::GapOf(closed)));

  // Saved as text and read back, the words are those that were saved.
  TempDir dir;
  const std::string text = tracktext::WriteTrackText(closed);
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

}  // namespace
