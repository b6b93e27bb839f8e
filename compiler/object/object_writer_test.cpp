#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "frontend/configuration.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"
#include "track/track_test_util.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

std::int32_t WordAt(const std::vector<std::uint8_t>& b, std::int64_t at) {
  return static_cast<std::int32_t>(common::LoadU32(b.data() + at));
}

// The file position of the first section with this tag; -1 when there is none.
std::int64_t FindSection(const std::vector<std::uint8_t>& b, const std::string& tag) {
  for (std::int64_t p = 12; p + 12 <= std::int64_t(b.size());) {
    const std::string t(b.begin() + p, b.begin() + p + 4);
    if (t == tag) return p;
    const std::int64_t length = WordAt(b, p + 8);
    p += 12 + (t == "NRTS" ? (length + 3) / 4 * 4 : length);
  }
  return -1;
}

TEST(StringBlockTest, DataIsPaddedWithSpacesToAMultipleOfFour) {
  const struct {
    std::vector<std::string> strings;
    std::string data;  // after the section head
  } cases[] = {
      {{}, std::string("\xFF   ", 4)},                           // L = 1
      {{"ab"}, std::string("ab\0\xFF", 4)},                     // L = 4: no padding
      {{"abc"}, std::string("abc\0\xFF   ", 8)},                // L = 5
      {{"ab", "c", ""}, std::string("ab\0c\0\0\xFF ", 8)},      // L = 7
  };
  for (const auto& c : cases) {
    GStringList list;
    for (const std::string& s : c.strings) list.AddString(s);
    common::ByteWriter out;
    const int written = WriteStringBlock(out, list);
    EXPECT_EQ(written, 12 + int(c.data.size()));
    ASSERT_EQ(out.size(), 12 + c.data.size());
    EXPECT_EQ(std::string(out.bytes().begin(), out.bytes().begin() + 4), "NRTS");
    EXPECT_EQ(WordAt(out.bytes(), 4), 0);
    EXPECT_EQ(WordAt(out.bytes(), 8), list.TotalSize());
    EXPECT_EQ(std::string(out.bytes().begin() + 12, out.bytes().end()), c.data);
  }
}

TEST(TrackWriterTest, HeaderTreeLengthsAndFbUnitsFollowTheLayout) {
  Track3DO track;
  BuildSampleTrack(track, 3, 3);
  common::ByteWriter out;
  WriteTrack3DO(track, out);
  const std::vector<std::uint8_t>& b = out.bytes();

  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "4OD3");
  EXPECT_EQ(WordAt(b, 4), 1);
  EXPECT_EQ(WordAt(b, 8), std::int32_t(b.size() - 12));
  EXPECT_EQ(FindSection(b, "SZYX"), 12);
  EXPECT_EQ(WordAt(b, 20), 16 * track.vertices->Total());

  const std::int64_t a = FindSection(b, "MIRP");
  ASSERT_GT(a, 0);
  const std::int64_t base = a + 12;
  const std::int32_t length = WordAt(b, a + 8);
  const std::int32_t r = WordAt(b, base);
  EXPECT_EQ(length, r + 16);
  EXPECT_EQ(base + length, std::int64_t(b.size()));

  // Root: group of the big group and the FB list.
  EXPECT_EQ(WordAt(b, base + r), 4);
  EXPECT_EQ(WordAt(b, base + r + 4), 2);
  const std::int32_t big = WordAt(b, base + r + 8);
  const std::int32_t fb = WordAt(b, base + r + 12);
  EXPECT_EQ(WordAt(b, base + fb), 0x10);
  EXPECT_EQ(WordAt(b, base + fb + 4), 8);
  const std::int32_t units[] = {19685, -19685, 49212, 0, 9842, 4921, -9842, 59055};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(WordAt(b, base + fb + 8 + 4 * i), units[i]) << i;

  // Big group: V, three SLU groups, T. V follows three sets and three pieces with two sets each.
  EXPECT_EQ(WordAt(b, base + big + 4), 5);
  const std::int32_t v = WordAt(b, base + big + 8);
  EXPECT_EQ(v, 4 + 3 * 48 + 3 * (64 + 2 * 16));
  for (int i = 0; i < 3; ++i) {
    const std::int32_t g = WordAt(b, base + big + 12 + 4 * i);
    EXPECT_EQ(g, track.slus[i].group_offset);
    EXPECT_EQ(WordAt(b, base + g + 4), 8);
    EXPECT_NE(WordAt(b, base + g + 8), -1);   // subtree 1
    EXPECT_NE(WordAt(b, base + g + 12), -1);  // subtree 2
    EXPECT_EQ(WordAt(b, base + g + 16), -1);  // subtree 3: absent
    EXPECT_EQ(WordAt(b, base + g + 20), -1);  // subtree 4: only a piece reference
  }
  // The TFOList follows the last SLU group: nothing was written for the piece references.
  const std::int32_t t = WordAt(b, base + big + 24);
  EXPECT_EQ(t, track.slus[2].group_offset + 40);
  EXPECT_EQ(WordAt(b, base + t + 4), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WordAt(b, base + t + 8 + 4 * i), track.trackside->PieceOffset(i));
  }
  EXPECT_EQ(WordAt(b, base + t + 20), -1);
}

// FNV-1a, 64 bits: enough to tell any change of the written bytes.
std::uint64_t Digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// The whole files of sample tracks, pinned by the digests of the bytes the writer gave before it
// was made faster: every record, offset and float rounding must stay as it was.
TEST(TrackWriterTest, WholeFilesKeepTheirBytes) {
  const struct {
    int slus, sets, polygons;
    std::size_t size;
    std::uint64_t digest;
  } cases[] = {
      {1, 1, 2, 1272, 0x00D994E58859F4F6ull},
      {3, 3, 2, 3476, 0x7D2CBCD4281B01F8ull},
      {40, 25, 20, 145484, 0xB9E678B21C98B472ull},
  };
  for (const auto& c : cases) {
    Track3DO track;
    BuildSampleTrack(track, c.slus, c.sets, c.polygons);
    common::ByteWriter out;
    WriteTrack3DO(track, out);
    EXPECT_EQ(out.size(), c.size) << c.slus;
    EXPECT_EQ(TrackFileSize(track), c.size) << c.slus;
    EXPECT_EQ(Digest(out.bytes()), c.digest) << c.slus;
    // Writing again gives the same bytes: restringing starts afresh.
    common::ByteWriter again;
    WriteTrack3DO(track, again);
    EXPECT_EQ(again.bytes(), out.bytes()) << c.slus;
  }
}

// Trees long enough for many stretches written on several threads give the bytes one thread
// writes; so does a tree with a node under two SLU entries, which one thread writes alone.
TEST(TrackWriterTest, SeveralThreadsWriteTheBytesOfOne) {
  for (bool shared : {false, true}) {
    Track3DO track;
    BuildSampleTrack(track, 400, 5, 60);
    if (shared) {
      SluEntry& first = track.slus.front();
      const auto tree = std::find_if(first.subtrees.begin(), first.subtrees.end(), [](const NodePtr& t) { return t; });
      ASSERT_NE(tree, first.subtrees.end());
      track.slus.back().subtrees[static_cast<std::size_t>(tree - first.subtrees.begin())] = *tree;
    }
    common::ByteWriter one;
    const std::size_t laid_out = WriteTrack3DO(track, one, 1);
    ASSERT_EQ(one.size(), laid_out);
    EXPECT_GT(one.size(), std::size_t(2) << 20) << "several stretches";
    for (int jobs : {2, 3, 8}) {
      common::ByteWriter many;
      EXPECT_EQ(WriteTrack3DO(track, many, jobs), laid_out) << jobs;
      EXPECT_EQ(many.bytes(), one.bytes()) << jobs << (shared ? ", a shared node" : "");
    }
  }
}

TEST(TrackWriterTest, EmptyTrackLogsEveryStepUnderTheSwitches) {
  Configuration config;
  config.switches[static_cast<int>(LogSwitch::tracksave)] = 1;
  config.switches[static_cast<int>(LogSwitch::lists)] = 1;
  ScopedConfiguration scoped(config);
  Track3DO track;
  common::ByteWriter out;
  ::testing::internal::CaptureStdout();
  WriteTrack3DO(track, out);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Written 4OD4, curoff: 0x0000000C\n"
            "         0 vertices\n"
            "Written SZYX, curoff: 0x00000018\n"
            "         0 planes\n"
            "Written NALP, curoff: 0x00000024\n"
            "Written NRTS, curoff: 0x00000034\n"
            "tside->Save...\n"
            "tside->Save done.\n"
            "First T10 Offset:        4\n"
            "VisList saved.\n"
            "Saving node trees...\n"
            "Node trees saved.\n"
            "TFOOffset:        C\n"
            "0 tfo's\n"
            "bsf:       10\n"
            "TFOList saved.\n"
            "bigt4offset:       10\n"
            "bsf:       20\n"
            "secondt10offset:       20\n"
            "bsf:       28\n"
            "Root offset:       2C\n"
            "Firstpointer @ 0x00000040 = 0x0000002C\n"
            "Finished writing tree, bsf=40\n"
            "curoff (filesize?) = 0x0000007C\n");
  EXPECT_EQ(out.size(), 0x7Cu);
  EXPECT_EQ(track.current_offset, 0x7C);
}

TEST(TrackWriterTest, UnwritableFileIsReportedAndNothingIsLeft) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "no_such_dir_objects";
  std::filesystem::remove_all(dir);
  Track3DO track;
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Save(track, (dir / "t.N3D").string()));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Cannot save N3D: cannot write '" + (dir / "t.N3D").string() + "'", 0), 0u)
      << out;
  EXPECT_FALSE(std::filesystem::exists(dir));
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  return bytes;
}

// A folder of its own for a saved track.
class TrackSaveTest : public ::testing::Test {
 protected:
  const testing::TempDir dir_;
  const std::string path_ = dir_.File("t.N3D");
};

// Saving streams the file through a buffer of 128 KiB: a file many times as large arrives
// whole, with the bytes of the writer in memory, and replaces the file before it.
TEST_F(TrackSaveTest, SavedFileHoldsTheWrittenBytes) {
  Track3DO small;
  BuildSampleTrack(small, 1, 1);
  ASSERT_TRUE(Save(small, path_));
  Track3DO track;
  BuildSampleTrack(track, 40, 25, 800);
  common::ByteWriter out;
  WriteTrack3DO(track, out);
  ASSERT_GT(out.size(), std::size_t(3) << 20);
  ASSERT_TRUE(Save(track, path_));
  EXPECT_TRUE(FileBytes(path_) == out.bytes());
}

// A number list whose record is longer than it says.
class MiscountedNode : public NumberListNode {
 public:
  MiscountedNode() { numbers = {1, 2}; }
  int Size() const override { return NumberListNode::Size() - 4; }
};

// Offsets and lengths are written before the records they count: a record of another size than
// it said fails the save, and the file saved before stays.
TEST_F(TrackSaveTest, RecordOfTheWrongSizeFailsTheSave) {
  Track3DO track;
  BuildSampleTrack(track, 3, 3);
  ASSERT_TRUE(Save(track, path_));
  const std::vector<std::uint8_t> before = FileBytes(path_);
  track.slus[1].subtrees[2] = MakeNode<MiscountedNode>();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(Save(track, path_));
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, "Cannot save N3D: cannot write '" + path_ + "': the records came to " +
                      std::to_string(before.size() + 16) + " bytes (their offsets to " +
                      std::to_string(before.size() + 12) + ") where " + std::to_string(before.size() + 12) +
                      " were laid out\n");
  EXPECT_TRUE(FileBytes(path_) == before);
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace kurvex
