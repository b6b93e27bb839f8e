#include "example_objects.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "object/track3do.h"
#include "track/gtk_file.h"
#include "track/track_test_util.h"
#include "trackside/trackside.h"
#include "trackside/trackside_list.h"

namespace {

using kurvex::testing::Printed;

std::string Example(const std::string& name) { return std::string(EXAMPLE_DIR) + "/" + name; }

TEST(ExampleObjectsTest, CommittedFilesAreWhatTheProgramMakes) {
  for (const example::ExampleFile& f : example::ExampleObjectFiles()) {
    std::vector<std::uint8_t> committed;
    std::string err;
    ASSERT_TRUE(common::ReadWholeFile(Example(f.name), &committed, &err)) << err;
    EXPECT_EQ(committed, f.bytes) << f.name << ": run make_example_objects examples";
  }
}

// Every object of the example's list is found, loose or in the archive, and becomes its sets:
// five by footprint, three from the infield references, one from the outfield reference.
TEST(ExampleObjectsTest, EveryObjectIsFound) {
  kurvex::TrackDescription td;
  ASSERT_EQ(kurvex::LoadGtk(Example("example.GTK"), cipher::kDefaultKey, &td), kurvex::LoadResult::kLoaded);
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

}  // namespace
