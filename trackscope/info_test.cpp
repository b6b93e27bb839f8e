/*
 * Checks the reports by searching their text for exact fragments. A generated track with three
 * SLUs and two trackside sets goes through ObjectInfo as text and as JSON; a hand-made member list
 * goes through ArchiveInfo. Spacing, key order and number format are thus part of what is tested,
 * and a change to the wording of a report has to be made here too.
 */
#include "trackscope/info.h"

#include <gtest/gtest.h>

#include "trackscope/test_files.h"

namespace trackscope {
namespace {

TEST(Info, CountsWhatACompiledTrackHolds) {
  ObjectFile file;
  std::string err;
  ASSERT_TRUE(ReadObjectBytes(test::SampleTrackBytes(3, 2), "t.N3D", &file, &err)) << err;
  const std::string text = ObjectInfo(file, false);
  // The newline in the fragment pins the whole number: without it, 3 would also match 30.
  EXPECT_NE(text.find("  SLUs: 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  T15 pieces: 3\n"), std::string::npos);
  EXPECT_NE(text.find("  trackside sets: 2\n"), std::string::npos);
  // Per SLU: two plane-wrapped polygons, one in a box and one under the threshold list.
  EXPECT_NE(text.find("    (none): 9\n    'road0': 3\n"), std::string::npos) << text;
  // Two nodes of this type for each of the three SLUs.
  EXPECT_NE(text.find("    0x6: 6\n"), std::string::npos);
  // The polygons lie at height 0.5; the box nodes' corners, from 0 to 1, are counted apart.
  EXPECT_NE(text.find("  bounding box of the drawn polygons: min_x 0.000, min_y -2.000, min_z 0.500, max_x 24.500, "
                      "max_y 12.000, max_z 0.500\n  volume box (the box nodes around the slices, 1000 ft high): "
                      "min_x 0.000, min_y -2.000, min_z 0.000, max_x 21.000, max_y -1.000, max_z 1.000\n"),
            std::string::npos)
      << text;
  // Three pieces of 10 m in a row, closed back to the first: 10 + 10 + 20.
  EXPECT_NE(text.find("  track length: 40.000 m, straight lines between the centres of the TFOList's pieces"),
            std::string::npos)
      << text;
  // The same file as JSON has to give the same figures. Here numbers are written in their shortest
  // form, so 40.000 becomes 40.0.
  const std::string json = ObjectInfo(file, true);
  EXPECT_NE(json.find("\"slus\":3,\"pieces\":3,\"trackside_sets\":2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"bounding_box\":{\"min_x\":0.0,\"min_y\":-2.0,\"min_z\":0.5,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"volume_box\":{\"min_x\":0.0,\"min_y\":-2.0,\"min_z\":0.0,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"track_length_m\":40.0,\"track_length_measured\":\"straight lines"), std::string::npos)
      << json;
}

TEST(Info, ListsArchiveMembers) {
  const std::vector<DatMember> members = {{"tree", 56, 100}, {"stand", 156, 7}};
  // The archive report is short enough to compare whole, closing newline included.
  EXPECT_EQ(ArchiveInfo(members, "a.DAT", true),
            "{\"file\":\"a.DAT\",\"kind\":\"archive\",\"members\":[{\"name\":\"tree\",\"offset\":56,"
            "\"length\":100},{\"name\":\"stand\",\"offset\":156,\"length\":7}]}\n");
  // Padding takes "stand" from 5 to 13 characters, and two more spaces follow before the offset;
  // the numbers are right-aligned to 10.
  EXPECT_NE(ArchiveInfo(members, "a.DAT", false).find("  stand          offset        156  length          7\n"),
            std::string::npos);
}

}  // namespace
}  // namespace trackscope
