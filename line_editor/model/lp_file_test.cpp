/*
 * Tests the binary reader and writer against files built word by word, independently of
 * EncodeLpFile. They cover the round trip, a large file with trailing bytes, truncated input, bad
 * counts and failed writes. Failure cases check both the message and what was left untouched,
 * either the record set or the old file on disk.
 */
#include "line_editor/model/lp_file.h"

#include <bit>
#include <cmath>
#include <filesystem>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "line_editor/model/model_test_support.h"

namespace sulcor {
namespace {

namespace fs = std::filesystem;
using testing::TempDirTest;
using testing::WriteBytes;

// An LP file written word by word, as the simulator's tools lay it out.
std::vector<std::uint8_t> LpBytes(std::int16_t h1, std::int16_t h2, std::int32_t count,
                                  const std::vector<std::vector<std::uint32_t>>& records) {
  common::ByteWriter w;
  w.PutU16(static_cast<std::uint16_t>(h1));
  w.PutU16(static_cast<std::uint16_t>(h2));
  // The count is written as given and not derived from the records, so a test can build a header
  // that disagrees with its data.
  w.PutI32(count);
  for (const auto& r : records) {
    for (std::uint32_t word : r) w.PutU32(word);
  }
  return w.bytes();
}

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Three records with negative header values, a flag word with every bit set and a NaN with a
// payload, which must all come back bit for bit.
std::vector<std::uint8_t> ThreeRecordFile() {
  // The header takes 8 bytes and the records 3 * 20, 68 in all. The flag word 0xFFFFFFFF reads
  // back as -1, and the sign of -0.0f shows only in a comparison of bits, since -0.0f == 0.0f.
  return LpBytes(-2, -32768, 3,
                 {{Bits(1.5f), Bits(-2.25f), Bits(10.0f), Bits(3.125f), 513},
                  {Bits(0.0f), Bits(1e-5f), Bits(-0.0f), 0x7FA00001u, 0xFFFFFFFFu},
                  {Bits(45.5f), Bits(0.1f), Bits(-7.0f), Bits(0.25f), 485}});
}

class LpFileTest : public TempDirTest {};

TEST_F(LpFileTest, ReadsFieldsAndWritesTheSameBytesOverALongerFile) {
  const std::vector<std::uint8_t> original = ThreeRecordFile();
  ASSERT_EQ(original.size(), 68u);
  const std::string in = Path("in.lp"), out = Path("out.lp");
  WriteBytes(in, original);
  // The target starts at 500 bytes, so writing 68 bytes over its beginning without replacing it
  // would leave a tail of 0xAB and fail the final comparison.
  WriteBytes(out, std::vector<std::uint8_t>(500, 0xAB));
  testing::WriteFuzzSeed("lp_file_fuzzer", "three_records.lp", original);

  RecordSet set;
  // Set away from its default of 1, so the check after the read proves that loading resets it.
  // InputKind and CurrentFileName are filled for the opposite reason: loading must leave them
  // alone.
  set.CurrentRecord = 3;
  set.InputKind = kInputLpFile;
  set.CurrentFileName = in;
  std::string err;
  ASSERT_TRUE(ReadLpFile(in, &set, &err)) << err;
  EXPECT_EQ(set.Header1, -2);
  EXPECT_EQ(set.Header2, -32768);
  EXPECT_EQ(set.RecordCount, 3);
  ASSERT_EQ(set.records.size(), 3u);
  EXPECT_EQ(set.CurrentRecord, 1);
  EXPECT_EQ(set.InputKind, kInputLpFile);
  EXPECT_EQ(set.CurrentFileName, in);
  EXPECT_EQ(set.Record(1).Speed, 1.5f);
  EXPECT_EQ(set.Record(1).Displacement, -2.25f);
  EXPECT_EQ(set.Record(1).CenterlineSpan, 10.0f);
  EXPECT_EQ(set.Record(1).DriftAngle, 3.125f);
  EXPECT_EQ(set.Record(1).Flags, 513);
  EXPECT_EQ(set.Record(2).Flags, -1);
  // A NaN never compares equal, so only its kind is checked here; the payload is covered by the
  // byte comparison at the end.
  EXPECT_TRUE(std::isnan(set.Record(2).DriftAngle));
  EXPECT_EQ(set.Record(3).Flags, 485);

  ASSERT_TRUE(WriteLpFile(out, set, &err)) << err;
  std::vector<std::uint8_t> written;
  ASSERT_TRUE(common::ReadWholeFile(out, &written, &err)) << err;
  EXPECT_EQ(written, original);
}

TEST_F(LpFileTest, EveryRecordOfALargeFileIsLoadedAndIgnoresTrailingBytes) {
  constexpr std::int32_t kCount = 40000;  // beyond a 16-bit record number
  std::vector<std::vector<std::uint32_t>> records;
  for (std::int32_t i = 1; i <= kCount; ++i) {
    // Speed and Flags both carry the record's own number, so a skipped or shifted record shows up
    // as a wrong value. Floats hold whole numbers up to 40000 exactly.
    records.push_back({Bits(static_cast<float>(i)), 0, 0, 0, static_cast<std::uint32_t>(i)});
  }
  std::vector<std::uint8_t> bytes = LpBytes(1, 2, kCount, records);
  // Copied before the extra bytes are added, because the encoder must return the file without
  // them.
  const std::vector<std::uint8_t> exact = bytes;
  bytes.insert(bytes.end(), {1, 2, 3});
  RecordSet set;
  std::string err;
  ASSERT_TRUE(ParseLpFile(bytes, "big.lp", &set, &err)) << err;
  ASSERT_EQ(set.RecordCount, kCount);
  // 32768 is the first record number that a signed 16-bit index could not hold.
  EXPECT_EQ(set.Record(32768).Flags, 32768);
  EXPECT_EQ(set.Record(kCount).Speed, static_cast<float>(kCount));
  EXPECT_EQ(EncodeLpFile(set), exact);
}

TEST_F(LpFileTest, EveryShortPrefixIsRefusedAndLeavesTheRecordSet) {
  const std::vector<std::uint8_t> valid = ThreeRecordFile();
  RecordSet set;
  // A recognisable old record: if a refused prefix changed the set, the size or the 9 would
  // differ.
  set.records = {LpRecord{9, 9, 9, 9, 9}};
  set.RecordCount = 1;
  set.CurrentRecord = 1;
  // Prefixes of 0 to 7 bytes fail on the header, those of 8 to 67 on the record count. The two
  // messages say "too short" and "shorter", so the search for "short" fits both.
  for (std::size_t n = 0; n < valid.size(); ++n) {
    std::string err;
    EXPECT_FALSE(ParseLpFile(std::span(valid).first(n), "cut.lp", &set, &err)) << n;
    EXPECT_NE(err.find("'cut.lp'"), std::string::npos) << err;
    EXPECT_NE(err.find("short"), std::string::npos) << err;
    ASSERT_EQ(set.records.size(), 1u);
    EXPECT_EQ(set.Record(1).Speed, 9.0f);
  }
}

TEST_F(LpFileTest, BadCountsAndUnreadableFilesNameTheFileAndTheProblem) {
  const std::vector<std::uint32_t> one = {Bits(1.0f), 0, 0, 0, 0};
  struct Case {
    std::int32_t count;
    const char* problem;
  };
  // Each file holds one record and is 8 + 20 = 28 bytes long, so a count of 1 would be accepted.
  // The largest count needs 8 + 20 * 2147483647 = 42949672948 bytes, a figure that does not fit in
  // 32 bits.
  const Case cases[] = {
      {-1, "negative record count (-1)"},
      {INT32_MIN, "negative record count (-2147483648)"},
      {0, "holds no records"},
      {2, "shorter than its record count says: 2 records need 48 bytes, the file has 28"},
      {INT32_MAX, "shorter than its record count says: 2147483647 records need 42949672948 bytes"},
  };
  for (const Case& c : cases) {
    const std::string path = Path("bad.lp");
    WriteBytes(path, LpBytes(0, 0, c.count, {one}));
    RecordSet set;
    std::string err;
    EXPECT_FALSE(ReadLpFile(path, &set, &err)) << c.count;
    EXPECT_NE(err.find("'" + path + "'"), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_TRUE(set.records.empty());
  }
  RecordSet set;
  std::string err;
  EXPECT_FALSE(ReadLpFile(Path("missing.lp"), &set, &err));
  EXPECT_NE(err.find("missing.lp"), std::string::npos) << err;
  EXPECT_FALSE(ReadLpFile(dir_.string(), &set, &err));  // a folder cannot be read as a file
  EXPECT_NE(err.find(dir_.string()), std::string::npos) << err;
}

TEST_F(LpFileTest, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
  RecordSet set;
  std::string err;
  ASSERT_TRUE(ParseLpFile(ThreeRecordFile(), "in.lp", &set, &err)) << err;

  // The folder "gone" does not exist, so the file cannot be created there.
  EXPECT_FALSE(WriteLpFile(Path("gone/out.lp"), set, &err));
  EXPECT_NE(err.find("gone/out.lp"), std::string::npos) << err;

  const std::string locked = Path("locked.lp");
  WriteBytes(locked, std::string("old contents"));
  // Without write permission on the target, the write must be refused even though the folder
  // itself would still allow the file to be replaced.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(WriteLpFile(locked, set, &err));
  EXPECT_NE(err.find("locked.lp"), std::string::npos) << err;
  EXPECT_NE(err.find("read-only"), std::string::npos) << err;
  std::vector<std::uint8_t> kept;
  ASSERT_TRUE(common::ReadWholeFile(locked, &kept, &err)) << err;
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old contents");
  // Only locked.lp may remain in the folder: a second entry would be a temporary file left behind
  // by one of the failed writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace sulcor
