#include "example_objects.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "common/test_process.h"
#include "object/track3do.h"
#include "track/gtk_file.h"
#include "track/track_test_util.h"
#include "trackside/trackside.h"
#include "trackside/trackside_export.h"
#include "trackside/trackside_list.h"

namespace {

using kurvex::testing::Printed;
using kurvex::testing::TempDir;

std::string Example(const std::string& name) { return std::string(EXAMPLE_DIR) + "/" + name; }

TEST(ExampleObjectsTest, CommittedFilesAreWhatTheProgramMakes) {
  for (const example::ExampleFile& f : example::ExampleObjectFiles()) {
    std::vector<std::uint8_t> committed;
    std::string err;
    ASSERT_TRUE(common::ReadWholeFile(Example(f.name), &committed, &err)) << err;
    EXPECT_EQ(committed, f.bytes) << f.name << ": run make_example_objects examples";
  }
}

kurvex::TrackDescription LoadExample() {
  kurvex::TrackDescription td;
  EXPECT_EQ(kurvex::LoadGtk(Example("example.GTK"), cipher::kDefaultKey, &td), kurvex::LoadResult::kLoaded);
  return td;
}

// The set lines of an exported list without their running numbers, sorted.
std::vector<std::string> SetLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("[", 0) == 0) lines.push_back(line.substr(line.find(']')));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Every object of the example's list is found, loose or in the archive, and becomes its sets:
// five by footprint, three from the infield references, one from the outfield reference.
TEST(ExampleObjectsTest, EveryObjectIsFound) {
  const kurvex::TrackDescription td = LoadExample();
  kurvex::Track3DO track;
  const std::string printed = Printed([&] {
    EXPECT_EQ(kurvex::LoadTso(track, Example("example.TSO"), Example("example.DAT"), td, std::string(EXAMPLE_DIR) + "/"), 1);
  });
  EXPECT_EQ(printed,
            "n=5\ncould not open file 'STAND.3do'\ncould not open file 'Pine.3do'\nn infield objects=2\n"
            "could not open file 'pine.3do'\ncould not open file 'stand.3do'\n# vertices     12\n");
  std::vector<std::string> names;
  for (const kurvex::TracksideSet& s : track.trackside->Sets()) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"tree", "stand", "board", "board", "pine", "tree", "tree", "pine", "stand"}));
}

// The example compiled by kurvex -t with its objects; kurvex -l on the result lists every set
// placed, each once.
TEST(ExampleObjectsTest, CompiledTrackListsThePlacedSets) {
  TempDir dir;
  for (const char* name : {"example.GTK", "example.SET", "kurvex.cfg", "example.TSO", "example.DAT", "tree.3do", "board.3do"}) {
    std::filesystem::copy_file(Example(name), dir.File(name));
  }
  const auto kurvex = [&](const char* option) {
    return common::testing::RunChild({KURVEX_BINARY, {option, "example"}, dir.File(""), {{"TRACK_CIPHER_KEY", nullptr}}});
  };
  const common::testing::ChildResult compile = kurvex("-t");
  ASSERT_EQ(compile.status, 0) << compile.out;
  const std::string compile_log = common::testing::WithLfLineEnds(compile.out);
  EXPECT_NE(compile_log.find("About to load .TSO file...\nn=5\n"), std::string::npos) << compile_log;
  EXPECT_EQ(compile_log.find("Did not find"), std::string::npos);

  std::filesystem::rename(dir.File("example.N3D"), dir.File("example.3DO"));
  std::filesystem::remove(dir.File("example.TSO"));
  ASSERT_EQ(kurvex("-l").status, 0);
  std::vector<std::uint8_t> listed;
  std::string err;
  ASSERT_TRUE(common::ReadWholeFile(dir.File("example.TSO"), &listed, &err)) << err;
  const std::string text(listed.begin(), listed.end());
  EXPECT_EQ(text.rfind("# Trackside 'Sets': 9\nSet List\n", 0), 0u) << text;

  // The same list placed on the track without pieces gives the sets that were placed.
  kurvex::Track3DO placed;
  Printed([&] { kurvex::LoadTso(placed, Example("example.TSO"), Example("example.DAT"), LoadExample(), std::string(EXAMPLE_DIR) + "/"); });
  EXPECT_EQ(SetLines(text), SetLines(kurvex::TsoText(placed)));
}

}  // namespace
