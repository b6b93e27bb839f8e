/*
 * Checks the track reader by writing sample tracks into memory with WriteTrack3DO and loading the
 * bytes again with LoadBytes. Locate follows the stored offsets of a valid file to the absolute
 * positions of its records, and the damage cases overwrite words at those positions in a copy.
 * These helpers rely on the writer's record layout, so a change to that layout must be carried
 * over to Locate and to the fixed positions 8, 12 and 20 used below. Other tests cover truncated
 * and missing files, and the last one writes sample files as fuzz seeds.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"
#include "trackside/trackside.h"
#include "trackside/trackside_export.h"

namespace kurvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SampleFile(int slus, int sets, int polygons = 2) {
  Track3DO track;
  BuildSampleTrack(track, slus, sets, polygons);
  common::ByteWriter out;
  WriteTrack3DO(track, out);
  return out.bytes();
}

// The position is not checked against the size, so it has to come from a file whose layout is
// known to be whole.
std::int32_t WordAt(const Bytes& b, std::int64_t at) {
  return static_cast<std::int32_t>(common::LoadU32(b.data() + at));
}
void SetWord(Bytes& b, std::int64_t at, std::int32_t v) {
  common::StoreU32(b.data() + at, static_cast<std::uint32_t>(v));
}

// Where the parts of a written sample track lie, as absolute file positions.
struct Layout {
  std::int64_t tree_section = 0;  // the "MIRP" tag
  // Just past the section's 12-byte head; offsets stored in the tree count from here.
  std::int64_t base = 0;
  // The last record of the tree, a group whose two children are the big group and the FB list.
  std::int64_t root = 0;
  // Its children are the VisList, then one group per SLU, then the TFOList.
  std::int64_t big = 0;
  std::int64_t slu0 = 0;      // the first SLU's group
  std::int64_t subtree1 = 0;  // the first SLU's first subtree (a group)
  std::int64_t tfo = 0;
};

// Needs a valid file with at least one SLU: without one, the slot read for slu0 would hold the
// TFOList's offset instead.
Layout Locate(const Bytes& b) {
  Layout l;
  // The first section follows the file's three header words: magic, a 1 and the length of the
  // rest.
  l.tree_section = 12;
  while (std::string(b.begin() + l.tree_section, b.begin() + l.tree_section + 4) != "MIRP") {
    const std::int64_t length = WordAt(b, l.tree_section + 8);
    // The string section's length leaves out its padding, so the step rounds up to whole words: a
    // length of 5 moves on by 12 + 8 bytes.
    l.tree_section += 12 + (length + 3) / 4 * 4;
  }
  l.base = l.tree_section + 12;
  l.root = l.base + WordAt(b, l.base);
  // A group record is its type, its child count and then the child offsets, so child 0 lies at +8
  // and child 1 at +12.
  l.big = l.base + WordAt(b, l.root + 8);
  l.slu0 = l.base + WordAt(b, l.big + 12);
  l.subtree1 = l.base + WordAt(b, l.slu0 + 8);
  const std::int32_t n = WordAt(b, l.big + 4);
  // The last of n children lies at 8 + 4 * (n - 1). With three SLUs n is 5, which puts the
  // TFOList's offset at big + 24.
  l.tfo = l.base + WordAt(b, l.big + 4 + 4 * n);
  return l;
}

// True when the load is refused, so a test can expect the failure directly; err then holds the
// reader's message.
bool LoadsWithProblem(const Bytes& b, std::string* err) {
  Track3DO track;
  return !LoadBytes(track, b, "bad.3DO", err);
}

TEST(TrackReaderTest, WrittenTrackReadsBackAndExportsEachSetOnceInMeetingOrder) {
  Track3DO written;
  BuildSampleTrack(written, 3, 3);
  common::ByteWriter out;
  WriteTrack3DO(written, out);

  Track3DO track;
  std::string err;
  ASSERT_TRUE(LoadBytes(track, out.bytes(), "t.3DO", &err)) << err;
  EXPECT_EQ(track.vertices->Total(), written.vertices->Total());
  EXPECT_EQ(track.planes->Total(), written.planes->Total());
  EXPECT_EQ(track.vertices->Entries()[5].x, written.vertices->Entries()[5].x);
  EXPECT_EQ(track.planes->Entries()[2].w, written.planes->Entries()[2].w);
  EXPECT_EQ(track.strings.Count(), written.strings.Count());
  ASSERT_EQ(track.VisList.size(), 3u);
  EXPECT_EQ(track.VisList[2].section, 2);
  ASSERT_EQ(track.fb_list.size(), 2u);
  // The writer truncates these distances to whole file units, so the expected value is a unit
  // count converted back to metres.
  EXPECT_DOUBLE_EQ(track.fb_list[0].f, 19685 * kFileUnitsToMetres);
  EXPECT_DOUBLE_EQ(track.fb_list[0].blf, -19685 * kFileUnitsToMetres);
  // The file holds piece offsets here, which the reader has to turn back into piece numbers; -1 is
  // stored as it is.
  EXPECT_EQ(track.TFOList, (std::vector<int>{0, 1, 2, -1}));
  ASSERT_EQ(track.slus.size(), 3u);
  for (const SluEntry& slu : track.slus) {
    EXPECT_NE(slu.subtrees[0], nullptr);
    EXPECT_NE(slu.subtrees[1], nullptr);
    // A slot without a subtree is written as -1 and must come back as null, not as a node.
    EXPECT_EQ(slu.subtrees[2], nullptr);
    EXPECT_EQ(slu.subtrees[3], nullptr);
    EXPECT_NE(slu.subtrees[6], nullptr);
  }
  EXPECT_EQ(track.slus[1].numbers->numbers, (std::vector<std::int32_t>{1, 2}));
  auto group = DynamicNodeCast<GroupNode>(track.slus[0].subtrees[0]);
  ASSERT_TRUE(group);
  // A piece reference has no record of its own in the node trees, so this checks that the child
  // offset was matched to a piece of the trackside.
  auto piece = DynamicNodeCast<T15RefNode>(group->links().back().child);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->cid, 0);
  EXPECT_EQ(track.trackside->Pieces().size(), 3u);

  // Piece 0 lists sets 0 and 2, and links to piece 1, which adds set 1.
  EXPECT_EQ(TsoText(track),
            "# Trackside 'Sets': 3\n"
            "Set List\n"
            "[    0]: 1,      1.000,      2.500,      0.250,      0.500,      0.000,      0.125,"
            "      1.000, set0\n"
            "[    1]: 1,     21.000,      2.500,      0.250,      0.500,      0.000,      0.125,"
            "      1.000, set2\n"
            "[    2]: 1,     11.000,      2.500,      0.250,      0.500,      0.000,      0.125,"
            "      1.000, set1\n");
}

TEST(TrackReaderTest, TrackWithoutSetsExportsTheTwoHeaderLines) {
  Track3DO track;
  std::string err;
  ASSERT_TRUE(LoadBytes(track, SampleFile(2, 0), "t.3DO", &err)) << err;
  EXPECT_EQ(TsoText(track), "# Trackside 'Sets': 0\nSet List\n");
}

TEST(TrackReaderTest, LongRingOfPiecesIsReadWithoutDeepRecursion) {
  Track3DO track;
  std::string err;
  // 20000 pieces are twenty times ObjectSource::kMaxDepth, so this load would fail if links
  // between pieces counted as levels of the node path.
  ASSERT_TRUE(LoadBytes(track, SampleFile(20000, 5, 0), "t.3DO", &err)) << err;
  EXPECT_EQ(track.trackside->Pieces().size(), 20000u);
  EXPECT_EQ(track.trackside->Sets().size(), 5u);
}

TEST(TrackReaderTest, MalformedFilesAreRefusedWithTheirProblem) {
  const Bytes good = SampleFile(3, 3);
  const Layout l = Locate(good);
  // Each damage changes one thing and leaves the rest consistent, so that the intended check is
  // the one that fires. Extra bytes, for example, come with a longer header length; otherwise the
  // header check would refuse the file first. Position 20 is the length word of the first section,
  // at 12 + 8.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* problem;
  } cases[] = {
      {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "does not start with \"4OD3\""},
      {"header longer than the file", [](Bytes& b) { SetWord(b, 8, WordAt(b, 8) + 4); },
       "its header claims"},
      {"header shorter than the sections",
       [](Bytes& b) { SetWord(b, 8, WordAt(b, 8) - 4); }, "more than the header's length leaves"},
      {"sections leave bytes over", [](Bytes& b) { b.resize(b.size() + 8, 0); SetWord(b, 8, WordAt(b, 8) + 8); },
       "do not add up"},
      {"section length past the end", [](Bytes& b) { SetWord(b, 20, 0x7FFFFFF0); },
       "more than the header's length leaves"},
      {"negative section length", [](Bytes& b) { SetWord(b, 20, -16); },
       "more than the header's length leaves"},
      {"root pointer outside the tree",
       [&](Bytes& b) { SetWord(b, l.base, WordAt(b, l.tree_section + 8)); }, "lies outside the tree"},
      {"negative root pointer", [&](Bytes& b) { SetWord(b, l.base, -8); }, "lies outside the tree"},
      {"subtree offset outside the tree", [&](Bytes& b) { SetWord(b, l.slu0 + 8, 0x40000000); },
       "lies outside the tree"},
      {"child offset into the header", [&](Bytes& b) { SetWord(b, l.subtree1 + 8, -40); },
       "lies outside the tree"},
      {"child that is its own parent",
       [&](Bytes& b) { SetWord(b, l.subtree1 + 8, std::int32_t(l.subtree1 - l.base)); },
       "is its own ancestor"},
      {"group count larger than the data", [&](Bytes& b) { SetWord(b, l.subtree1 + 4, 0x10000000); },
       "more than the tree holds"},
      {"big group count larger than the data", [&](Bytes& b) { SetWord(b, l.big + 4, 0x7FFFFFFF); },
       "more than the tree holds"},
      {"big group without children", [&](Bytes& b) { SetWord(b, l.big + 4, 1); }, "at least two"},
      {"TFOList count larger than the data", [&](Bytes& b) { SetWord(b, l.tfo + 4, 1 << 29); },
       "more than the tree holds"},
      {"piece offset outside the tree", [&](Bytes& b) { SetWord(b, l.tfo + 8, 1 << 30); },
       "outside the tree"},
      {"handle before the tree",
       [&](Bytes& b) {
         // Turn the vertex section into a handle section.
         b[12] = 'D'; b[13] = 'N'; b[14] = 'A'; b[15] = 'H';
       },
       "comes before the tree section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps damage from adding up and keeps the positions in l valid.
    Bytes b = good;
    c.damage(b);
    std::string err;
    ASSERT_TRUE(LoadsWithProblem(b, &err));
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(err.rfind("'bad.3DO' is malformed: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
  }
}

TEST(TrackReaderTest, HandleSectionAfterTheTreeGivesItsRootNode) {
  Bytes b = SampleFile(1, 0);
  const Layout l = Locate(b);
  // A handle section by hand: the tag, which is stored as the bytes DNAH, a zero, a length of 8
  // bytes, then the two words 1 and the node's offset from the tree base.
  for (std::int32_t w : {0x48414E44, 0, 8, 1, std::int32_t(l.subtree1 - l.base)}) {
    b.resize(b.size() + 4);
    SetWord(b, std::int64_t(b.size()) - 4, w);
  }
  // The header's length excludes its own 12 bytes and must cover the appended section, or the load
  // would be refused.
  SetWord(b, 8, std::int32_t(b.size() - 12));
  Track3DO track;
  std::string err;
  ASSERT_TRUE(LoadBytes(track, b, "t.3DO", &err)) << err;
  ASSERT_NE(track.handle_root, nullptr);
  EXPECT_EQ(track.handle_root->type(), 0x4);
  EXPECT_EQ(track.tree_base, l.base);
}

TEST(TrackReaderTest, EveryTruncationIsRefusedOrReadSafely) {
  const Bytes good = SampleFile(2, 2);
  const Layout l = Locate(good);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    Bytes b(good.begin(), good.begin() + cut);
    std::string err;
    // The header still claims the full length here, so even a cut between two sections is refused.
    EXPECT_TRUE(LoadsWithProblem(b, &err)) << cut;
    // With the header's length made to match, the reader goes into the sections; a cut
    // inside the tree section must still be refused.
    if (cut >= 12) {
      SetWord(b, 8, std::int32_t(cut - 12));
      const bool refused = LoadsWithProblem(b, &err);
      // A cut at or before the tree's tag may leave only whole sections, so the test does not
      // demand a refusal there, only a message that names the file if one comes.
      if (std::int64_t(cut) > l.tree_section) {
        EXPECT_TRUE(refused) << cut;
      }
      if (refused) {
        EXPECT_NE(err.find("bad.3DO"), std::string::npos);
      }
    }
  }
}

TEST(TrackReaderTest, MissingFileIsReportedByName) {
  Track3DO track;
  std::string err;
  EXPECT_FALSE(Load(track, "no_such_track.3DO", &err));
  EXPECT_NE(err.find("'no_such_track.3DO'"), std::string::npos) << err;
}

// Gives the fuzz target of the reader a few valid files to start from.
TEST(TrackReaderTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  // Ordinary test runs leave the variable unset and write nothing.
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR is not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "object_fuzzer";
  std::filesystem::create_directories(seeds);
  const struct {
    const char* name;
    int slus, sets;
  } files[] = {{"empty.3DO", 0, 0}, {"one.3DO", 1, 1}, {"three.3DO", 3, 3}};
  for (const auto& f : files) {
    std::string err;
    ASSERT_TRUE(common::WriteFileAtomically((seeds / f.name).string(), SampleFile(f.slus, f.sets), &err))
        << err;
  }
}

}  // namespace
}  // namespace kurvex
