/*
 * Tests the lookup of objects, the reading and writing of archives and the walk to the vertex
 * block. Input comes from three sources: HandMade builds object files whose headers may contradict
 * their data, the trackside fixture's helpers supply well-formed ones, and BuildDatArchive is
 * checked first against literal bytes and then through the reader. Many cases also compare printed
 * text, because a refused input shows its reason only there. FindObjectTest gives its tests a
 * shared archive and an empty folder for loose files.
 */
#include "trackside/object_lookup.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "frontend/configuration.h"
#include "track/track_test_util.h"
#include "trackside/trackside_fixture.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Messages sent through LogTso appear only with this switch on, so tests that expect them install
// this configuration first.
Configuration TsoOn() {
  Configuration c;
  c.switches[static_cast<int>(LogSwitch::tso)] = 1;
  return c;
}

// Object files put together word by word: a header and sections as given.
struct Section {
  const char* tag;
  // Kept apart from the data size so that a header can claim more, or less, than what follows it.
  std::int32_t length;  // as written in the section header
  std::size_t data;     // bytes of data that follow it
};

Bytes HandMade(const std::vector<Section>& sections, std::uint32_t magic = 0x33444F34) {
  common::ByteWriter out;
  out.PutU32(magic);
  out.PutU32(1);
  out.PutU32(0);
  for (const Section& s : sections) {
    out.PutString(std::string(s.tag, 4));
    out.PutU32(0);
    out.PutI32(s.length);
    for (std::size_t i = 0; i < s.data; ++i) out.PutU8(0);
  }
  return out.bytes();
}

std::optional<VertexBlock> Open(const Bytes& bytes, std::string* printed) {
  ObjectFile file;
  file.where = "'t.3do'";
  // Only a view: the caller's bytes must outlive any use of the object, while the count and
  // position in the returned block can be read later.
  file.bytes = bytes;
  std::optional<VertexBlock> block;
  *printed = Printed([&] { block = OpenVertexBlock(file); });
  return block;
}

TEST(OpenVertexBlockTest, WalksTheSectionsToTheVertices) {
  std::string printed;
  // A string section of length 5 occupies 8 bytes: the vertex block starts at 12 + 12 + 8 + 12.
  std::optional<VertexBlock> block = Open(HandMade({{"NRTS", 5, 8}, {"SZYX", 32, 32}}), &printed);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->count, 2);
  EXPECT_EQ(block->reader.pos(), 44u);
  EXPECT_EQ(printed, "");

  // Held in a variable because the vertices are read through the block after Open has returned.
  const Bytes written = ObjectFileBytes(std::vector<Point3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  block = Open(written, &printed);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->count, 3);
  float w, x, y, z;
  // The reads must run in this order, since w comes first in the file; && keeps the order and
  // stops at the first failure.
  ASSERT_TRUE(block->reader.ReadF32(&w) && block->reader.ReadF32(&x) && block->reader.ReadF32(&y) &&
              block->reader.ReadF32(&z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 3);
}

TEST(OpenVertexBlockTest, RefusesWhatIsNotAWholeVertexBlock) {
  // The numbers are chosen to meet one check each. In "section past the end", 64 bytes are claimed
  // but only 16 + 12 + 16 = 44 follow the header. In "more vertices than data", three vertices
  // need 48 bytes and 32 are there. The huge length rounds up to 2147483648, beyond 32 bits, yet
  // the message must give it as written.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"short header", Bytes{0x34, 0x4F, 0x44}, "shorter than the 12 bytes of an object file's header"},
      {"no vertex block", HandMade({{"NALP", 16, 16}, {"NRTS", 1, 4}}), "no vertex block (\"SZYX\") before the end"},
      {"section past the end", HandMade({{"NALP", 64, 16}, {"SZYX", 16, 16}}),
       "the section at byte 12 runs past the end of the file (length 64)"},
      {"negative length", HandMade({{"NALP", -16, 16}, {"SZYX", 16, 16}}),
       "the section at byte 12 has a negative length (-16)"},
      {"more vertices than data", HandMade({{"SZYX", 48, 32}}), "the section at byte 12 runs past the end"},
      {"huge length", HandMade({{"NRTS", 0x7FFFFFFF, 4}}), "runs past the end of the file (length 2147483647)"},
  };
  for (const Case& c : cases) {
    std::string printed;
    EXPECT_FALSE(Open(c.bytes, &printed)) << c.what;
    EXPECT_NE(printed.find("Skipping the 3DO 't.3do': "), std::string::npos) << c.what << ": " << printed;
    EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
  }
  // Not an object file: reported under the tso switch only.
  ScopedConfiguration on(TsoOn());
  std::string printed;
  // 305419896 is 0x12345678 in decimal, and the length 0 is the third header word that HandMade
  // writes. The sound vertex section behind it must not be reached.
  EXPECT_FALSE(Open(HandMade({{"SZYX", 16, 16}}, 0x12345678), &printed));
  EXPECT_EQ(printed, "File opened, but not a 3DO!, headerid: 305419896, sectlen: 0\n");
}

TEST(DatArchiveTest, ReadsTheBigEndianCountAndTheEntries) {
  // 258 is 1 * 256 + 2, so the two count bytes differ and a reader that swapped them would see
  // 513.
  std::vector<DatMember> members(258);
  for (std::size_t i = 0; i < members.size(); ++i) members[i].name = "m" + std::to_string(i);
  members[257].name = "ABCDEFGHIJKLM";  // 13 characters: no NUL in the directory
  Bytes bytes = DatArchiveBytes(members);
  ASSERT_EQ(bytes[0], 0x01);
  ASSERT_EQ(bytes[1], 0x02);
  DatArchive archive;
  EXPECT_EQ(Printed([&] { archive.Take(bytes, "a.DAT"); }), "");
  ASSERT_EQ(archive.Entries().size(), 258u);
  EXPECT_EQ(archive.Entries()[3].name, "m3");
  EXPECT_EQ(archive.Entries()[257].name, "ABCDEFGHIJKLM");
  // The members are empty, so the first offset is simply the size of the count and the directory.
  EXPECT_EQ(archive.Entries()[0].offset, 2 + 27 * 258);

  // A directory shorter than its count keeps the entries it holds.
  bytes.resize(2 + 27 * 3 + 10);
  const std::string printed = Printed([&] { archive.Take(bytes, "a.DAT"); });
  EXPECT_EQ(archive.Entries().size(), 3u);
  EXPECT_EQ(printed, "DAT file 'a.DAT': the directory lists 258 entries but holds only 3; the others are ignored\n");
  // One byte cannot hold the 16-bit count. The three entries of the previous Take must be gone as
  // well, which the next check confirms.
  EXPECT_EQ(Printed([&] { archive.Take(Bytes{7}, "b.DAT"); }),
            "DAT file 'b.DAT' is too short for its entry count; it has no members\n");
  EXPECT_TRUE(archive.Entries().empty());
}

// The whole byte layout: big-endian count, entries with their unused fields 0, names NUL-padded
// (none after 13 characters), little-endian lengths and absolute offsets, then the members.
TEST(BuildDatArchiveTest, LaysOutTheDirectoryAndTheMembers) {
  Bytes bytes;
  std::string err;
  // "Tree" must keep its capital in the directory, as names are lowered only for comparison. The
  // total is 2 + 54 + 5 = 61 bytes.
  ASSERT_TRUE(BuildDatArchive({{"Tree", {1, 2, 3}}, {"thirteenchars", {4, 5}}}, &bytes, &err)) << err;
  const Bytes expected = {
      0, 2,                                              // count
      0, 0, 3, 0, 0, 0, 0, 0, 0, 0,                      // unused, length 3, unused
      'T', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0,     // name
      56, 0, 0, 0,                                       // offset 2 + 2 * 27
      0, 0, 2, 0, 0, 0, 0, 0, 0, 0,                      // unused, length 2, unused
      't', 'h', 'i', 'r', 't', 'e', 'e', 'n', 'c', 'h', 'a', 'r', 's',
      59, 0, 0, 0,                                       // offset 56 + 3
      1, 2, 3, 4, 5,                                     // the members
  };
  EXPECT_EQ(bytes, expected);
}

// What the writer packs, the compiler's reader finds by name and reads the vertices of.
TEST(BuildDatArchiveTest, RoundTripThroughTheReader) {
  std::vector<DatMember> members(258);
  for (std::size_t i = 0; i < members.size(); ++i) {
    members[i].name = "m" + std::to_string(i);
    // The vertex counts run through 1, 2, 3, 4, so neighbouring members differ in size and a wrong
    // offset or length shows up.
    members[i].bytes = ObjectFileBytes(std::vector<Point3>(i % 4 + 1, Point3{1, 2, 3}));
  }
  Bytes bytes;
  std::string err;
  ASSERT_TRUE(BuildDatArchive(members, &bytes, &err)) << err;
  DatArchive archive;
  EXPECT_EQ(Printed([&] { archive.Take(bytes, "a.DAT"); }), "");
  ASSERT_EQ(archive.Entries().size(), members.size());
  // The first member, one further in, and the last, whose index is beyond what a single count byte
  // could reach. Their vertex counts are 1, 4 and 2.
  for (const std::size_t i : {std::size_t{0}, std::size_t{7}, std::size_t{257}}) {
    // The capital M differs from the stored "m", so the match depends on lower-casing; the folder
    // does not exist, so no loose file can answer first.
    std::string name = "M" + std::to_string(i), printed;
    std::optional<ObjectFile> found;
    printed = Printed([&] { found = FindObject(name, archive, ObjectList::kFirst, "/nonexistent/"); });
    ASSERT_TRUE(found) << name << ": " << printed;
    EXPECT_EQ(Bytes(found->bytes.begin(), found->bytes.end()), members[i].bytes);
    const std::optional<VertexBlock> block = OpenVertexBlock(*found);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->count, static_cast<int>(i % 4 + 1));
  }
}

TEST(BuildDatArchiveTest, RefusesNamesItCannotStoreOrFind) {
  struct Case {
    std::vector<DatMember> members;
    const char* problem;
  };
  // The last case repeats one name 65536 times, yet the count must be the problem reported,
  // because it is checked before the names.
  const Case cases[] = {
      {{{"", {}}}, "member name '' must be 1 to 13 characters long"},
      {{{"fourteenchars!", {}}}, "member name 'fourteenchars!' must be 1 to 13 characters long"},
      {{{"tree", {}}, {"stand", {}}, {"TREE", {}}}, "member name 'TREE' is given twice"},
      {std::vector<DatMember>(65536, DatMember{"x", {}}), "an archive holds at most 65535 members"},
  };
  for (const Case& c : cases) {
    // A marker value: it must survive a refusal, since the output is assigned only after the whole
    // archive has been laid out.
    Bytes bytes = {9};
    std::string err;
    EXPECT_FALSE(BuildDatArchive(c.members, &bytes, &err)) << c.problem;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_EQ(bytes, Bytes{9}) << c.problem;  // nothing written
  }
}

class FindObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes tree = ObjectFileBytes(std::vector<Point3>{{0, 0, 0}});
    // The stored names mix upper and lower case, and the last fills all 13 characters of its
    // field.
    archive_.Take(DatArchiveBytes({{"STAND", tree}, {"TREE", tree}, {"abcdefghijklm", tree}}), "t.DAT");
  }
  // Uses the shared archive unless another is passed. File("") yields the folder with a trailing
  // separator, which FindObject needs because it joins folder and file name as plain text.
  std::optional<ObjectFile> Find(std::string& name, std::string* printed, ObjectList list = ObjectList::kFirst,
                                 const DatArchive* archive = nullptr) {
    std::optional<ObjectFile> found;
    *printed = Printed([&] { found = FindObject(name, archive ? *archive : archive_, list, dir_.File("")); });
    return found;
  }

  TempDir dir_;
  DatArchive archive_;
};

TEST_F(FindObjectTest, LooksInTheArchiveByLowerCaseName) {
  ScopedConfiguration on(TsoOn());
  std::string name = "Tree", printed;
  std::optional<ObjectFile> found = Find(name, &printed);
  ASSERT_TRUE(found);
  EXPECT_EQ(name, "tree");  // the object carries the lower-case name from now on
  EXPECT_EQ(found->where, "'tree' in 't.DAT'");
  // The same address proves that the member is a view into the archive and not a copy.
  EXPECT_EQ(found->bytes.data(), archive_.Bytes().data() + archive_.Entries()[1].offset);
  // The first line still says 'Tree.3do', because the file name was formed before the name was
  // lowered.
  EXPECT_EQ(printed, "could not open file 'Tree.3do'\nfound the 3do (in DAT) 'tree' @ " +
                         std::to_string(archive_.Entries()[1].offset) + ", len: " +
                         std::to_string(archive_.Entries()[1].length) + ", dat string: 'tree'\n");

  name = "ABCDEFGHIJKLM";
  EXPECT_TRUE(Find(name, &printed));
  // One character shorter than the stored name: a prefix must not match. An unsuccessful search
  // adds no message of its own, so only the line about the loose file is printed.
  name = "ABCDEFGHIJKL";
  EXPECT_FALSE(Find(name, &printed));
  EXPECT_EQ(printed, "could not open file 'ABCDEFGHIJKL.3do'\n");
}

TEST_F(FindObjectTest, ALooseFileComesFirstAndKeepsItsName) {
  std::string err;
  // Two vertices here against one in the archive's member of the same name, so the count at the
  // end tells which of them was used.
  ASSERT_TRUE(common::WriteFileAtomically(dir_.File("Tree.3do"), ObjectFileBytes(std::vector<Point3>{{1, 1, 1}, {2, 2, 2}}), &err));
  std::string name = "Tree", printed;
  std::optional<ObjectFile> found = Find(name, &printed);
  ASSERT_TRUE(found);
  EXPECT_EQ(name, "Tree");
  EXPECT_EQ(found->where, "'Tree.3do'");
  // The view must still point at the object's own buffer after the object has been handed back
  // through two functions.
  EXPECT_EQ(found->bytes.data(), found->owned.data());
  EXPECT_EQ(OpenVertexBlock(*found)->count, 2);
}

TEST_F(FindObjectTest, WithoutAnArchiveEachListHasItsMessage) {
  // Never given any bytes, so IsOpen is false and FindObject prints the message of the list
  // instead of searching.
  const DatArchive none;
  const std::pair<ObjectList, const char*> cases[] = {
      {ObjectList::kFirst, "Could not find 3DO 'x.3do'\n"},
      {ObjectList::kInfield, "Could not find the 3DO: 'x.3do'\n"},
      {ObjectList::kOutfield, "Could not find the 3do 'x.3do'\n"},
  };
  for (const auto& [list, message] : cases) {
    std::string name = "x", printed;
    EXPECT_FALSE(Find(name, &printed, list, &none));
    EXPECT_EQ(printed, message);
  }
}

TEST_F(FindObjectTest, AMemberOutsideTheArchiveIsSkipped) {
  const Bytes object = ObjectFileBytes(std::vector<Point3>{{0, 0, 0}});
  Bytes bytes = DatArchiveBytes({{"a", object}, {"b", object}, {"c", object}});
  const std::size_t size = bytes.size();
  // Overwrites four bytes of a directory entry; `at` counts from the start of the entry, where 2
  // is the length and 23 the offset.
  const auto patch = [&](int entry, int at, std::int32_t v) { common::StoreU32(bytes.data() + 2 + 27 * entry + at, static_cast<std::uint32_t>(v)); };
  patch(0, 23, -4);                                  // negative offset
  patch(1, 2, -1);                                   // negative length
  // The length alone equals the archive's size, so with an offset behind the directory the member
  // must end too late.
  patch(2, 2, static_cast<std::int32_t>(size));      // runs past the end
  DatArchive archive;
  archive.Take(bytes, "bad.DAT");
  for (const char* member : {"a", "b", "c"}) {
    std::string name = member, printed;
    EXPECT_FALSE(Find(name, &printed, ObjectList::kFirst, &archive)) << member;
    EXPECT_NE(printed.find("DAT file 'bad.DAT': member '" + std::string(member) + "'"), std::string::npos) << printed;
    EXPECT_NE(printed.find("lies outside the archive of " + std::to_string(size) + " bytes; skipped\n"),
              std::string::npos)
        << printed;
  }
}

TEST(ObjectNameTest, OnlyPlainFileNamesAreLookedUp) {
  for (const char* bad : {"../x", "/etc/passwd", "a/b", "C:x", "a\\b", ".", "..", "x:stream"}) {
    EXPECT_FALSE(IsPlainObjectName(bad)) << bad;
  }
  // The length 3 keeps the NUL and the "b" in the string; built from the pointer alone it would be
  // the valid name "a".
  EXPECT_FALSE(IsPlainObjectName(std::string("a\0b", 3)));
  // Dots are refused only when they are the whole name "." or "..", so "...x" passes.
  for (const char* good : {"tree", "Stand_2", "...x", "board.v2"}) EXPECT_TRUE(IsPlainObjectName(good)) << good;
}

}  // namespace
}  // namespace kurvex
