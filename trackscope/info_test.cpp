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
  EXPECT_NE(text.find("  SLUs: 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  T15 pieces: 3\n"), std::string::npos);
  EXPECT_NE(text.find("  trackside sets: 2\n"), std::string::npos);
  // Per SLU: two plane-wrapped polygons, one in a box and one under the threshold list.
  EXPECT_NE(text.find("    (none): 9\n    'road0': 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    0x6: 6\n"), std::string::npos);
  // Three pieces of 10 m in a row, closed back to the first: 10 + 10 + 20.
  EXPECT_NE(text.find("track length (loop through the TFOList's pieces): 40.000 m"), std::string::npos);
  const std::string json = ObjectInfo(file, true);
  EXPECT_NE(json.find("\"slus\":3,\"pieces\":3,\"trackside_sets\":2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"bounding_box\":{\"min_x\":0.0,"), std::string::npos) << json;
}

TEST(Info, ListsArchiveMembers) {
  const std::vector<DatMember> members = {{"tree", 56, 100}, {"stand", 156, 7}};
  EXPECT_EQ(ArchiveInfo(members, "a.DAT", true),
            "{\"file\":\"a.DAT\",\"kind\":\"archive\",\"members\":[{\"name\":\"tree\",\"offset\":56,"
            "\"length\":100},{\"name\":\"stand\",\"offset\":156,\"length\":7}]}\n");
  EXPECT_NE(ArchiveInfo(members, "a.DAT", false).find("  stand          offset        156  length          7\n"),
            std::string::npos);
}

}  // namespace
}  // namespace trackscope
