/*
 * Builds archives in memory with the compiler's BuildDatArchive and reads them back, first intact
 * and then with count or entry bytes spoiled, so that writer and reader are held to the same
 * directory layout.
 */
#include "trackscope/dat_archive.h"

#include <gtest/gtest.h>

#include "trackscope/test_files.h"
#include "trackside/object_lookup.h"

namespace trackscope {
namespace {

using test::Bytes;

TEST(DatArchive, PackedMembersReadBack) {
  const Bytes tree = test::SampleTrackBytes(1, 0), stand = {'4', 'O', 'D', '3', 1, 2, 3};
  Bytes archive;
  std::string err;
  ASSERT_TRUE(kurvex::BuildDatArchive({{"Tree", tree}, {"thirteenchars", stand}}, &archive, &err)) << err;
  EXPECT_EQ(archive[0], 0);
  EXPECT_EQ(archive[1], 2);
  std::vector<DatMember> members;
  ASSERT_TRUE(ReadDatDirectory(archive, "a.DAT", &members, &err)) << err;
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].name, "thirteenchars");  // thirteen characters leave no NUL
  // The first member follows the directory at once: 2 count bytes and two entries of 27 bytes put
  // it at 56.
  EXPECT_EQ(members[0].offset, 2 + 2 * 27);
  const DatMember* m = FindDatMember(members, "TREE");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Bytes(archive.begin() + m->offset, archive.begin() + m->offset + m->length), tree);
  // A mere prefix of a member's name finds nothing.
  EXPECT_EQ(FindDatMember(members, "tre"), nullptr);
}

TEST(DatArchive, RefusesBadDirectories) {
  Bytes archive;
  std::string err;
  ASSERT_TRUE(kurvex::BuildDatArchive({{"tree", Bytes(8, 1)}}, &archive, &err));
  struct Case {
    const char* name;
    Bytes bytes;
    const char* problem;
  };
  Bytes long_count = archive, outside = archive;
  long_count[0] = 1;  // big-endian: 0x01 0x02 is 258 entries
  long_count[1] = 2;
  // The intact archive has 2 + 27 + 8 = 37 bytes with its member at offset 29, so a length of 9
  // would end at 38.
  outside[2 + 2] = 9;  // the member's length reaches past the end
  const Case cases[] = {
      {"empty", {}, "too short"},
      {"count beyond the directory", long_count, "claims 258 members, but its directory holds only 1"},
      {"member outside the archive", outside, "does not lie within the archive's 37 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<DatMember> members;
    EXPECT_FALSE(ReadDatDirectory(c.bytes, "a.DAT", &members, &err)) << c.name;
    // A refused call replaces err, so the text searched here belongs to this case.
    EXPECT_NE(err.find(c.problem), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find("'a.DAT'"), std::string::npos);
  }
  EXPECT_EQ(MemberNameOf("dir/Tree.3DO"), "Tree");
}

}  // namespace
}  // namespace trackscope
