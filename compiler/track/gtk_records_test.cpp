/*
 * Checks track files as raw records: the unit conversions, the bytes a file is made of, and what
 * DecodeGtk accepts and refuses. The file tests start from the track SmallTrack builds anew on
 * each call, so its counts (2 sections, 3 traces, 3 walls) recur in the expected values. The
 * layout test reads words through RecordAt instead of DecodeGtk, so a mistake shared by encoder
 * and decoder cannot cancel out there. The last test writes seed files, and only when an
 * environment variable names a folder for them.
 */
#include "track/gtk_records.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "track/track_fixture.h"

namespace kurvex {
namespace {

using cipher::kDefaultKey;

// Deciphers the record at a byte offset of a file image, independently of DecodeGtk.
GtkRecord RecordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  // The copy is unchecked, so the caller must leave 32 bytes after offset. A record can be
  // deciphered without its neighbours because each is enciphered on its own.
  cipher::Record r;
  std::copy(bytes.begin() + offset, bytes.begin() + offset + 32, r.begin());
  cipher::Decipher(kDefaultKey, r.data());
  GtkRecord w;
  for (int i = 0; i < 8; ++i) w[i] = static_cast<std::int32_t>(common::LoadU32(r.data() + 4 * i));
  return w;
}

// A 100 m straight, then a right-hand quarter circle of radius 40, with three traces. Section 0
// has two walls and section 1 has one, so their wall indexes come out as 0 and 2. Without a gap
// the file takes 168 + 192 + 192 + 128 = 680 bytes.
TrackFixture SmallTrack() {
  TrackFixture f({-5, 0, 5});
  f.AddStraight(100);
  f.AddCorner(40, -90);
  f.SetHeights(1, 2, {0, 0, 1, 2});
  f.AddWall(0, {-6, -6, 2048, 7, 1.5, 8, 9, 10});
  f.AddWall(0, {6, 6, 10, 0, 0, 0, 0, 0});
  f.AddWall(1, {-6, -7, 2049, 0, 1, 0, 0, 0});
  return f;
}

TEST(GtkConversions, WordsAndUnits) {
  struct Case { std::int32_t word, written_back; };
  // Going to metres and back can lose one unit. The two factors multiply to almost exactly 1, so
  // rounding decides whether the result lands on the whole number or just short of it, and
  // truncation toward zero then turns 100 into 99 and -100 into -99.
  for (Case c : {Case{100, 99}, {19685, 19684}, {-100, -99}, {1000, 1000}, {0, 0}}) {
    EXPECT_EQ(gtk::MetresToWord(gtk::WordToMetres(c.word)), c.written_back) << c.word;
  }
  // 180 degrees is 2^31 heading units, one more than a word can hold, so it wraps to the minimum
  // and reads back as -180.
  EXPECT_EQ(gtk::HeadingToWord(180), std::numeric_limits<std::int32_t>::min());
  EXPECT_DOUBLE_EQ(gtk::WordToHeading(gtk::HeadingToWord(180)), -180.0);
  EXPECT_NEAR(gtk::WordToHeading(gtk::HeadingToWord(190)), -170.0, 1e-6);
  // An arc unit is twice a heading unit, so a word reaches almost 360 degrees either way and -270
  // does not wrap.
  EXPECT_NEAR(gtk::WordToArc(gtk::ArcToWord(-270)), -270.0, 1e-6);
  EXPECT_EQ(gtk::ArcToWord(90), 536870912);
  EXPECT_EQ(gtk::TruncToWord(-2.9), -2);
  EXPECT_EQ(gtk::TruncToWord(4294967298.5), 2);  // low 32 bits of the 64-bit truncation
  EXPECT_EQ(gtk::TruncToWord(std::nan("")), 0);
  EXPECT_EQ(gtk::TruncToWord(1e300), 0);
}

TEST(GtkRecordsTest, FixtureLaysOutTheFileWordByWord) {
  TrackFixture f = SmallTrack();
  f.gap = {1, 2, 3};
  const std::vector<std::uint8_t> bytes = f.Bytes();
  const std::size_t S = 2, T = 3, W = 3;
  ASSERT_EQ(bytes.size(), 168 + 32 * S * T + 64 * W + 3 + 64 * S);
  // The length is passed because the literal contains zero bytes, where a plain C string would
  // end.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("GTRK\1\0\0\0", 8));

  const GtkRecord header = RecordAt(bytes, 8);
  EXPECT_EQ(header[2], 3);
  EXPECT_EQ(header[5], 2);
  EXPECT_EQ(RecordAt(bytes, 40)[0], gtk::MetresToWord(-5));
  EXPECT_EQ(RecordAt(bytes, 40)[4], gtk::MetresToWord(5));

  // The last of the six elevation records, at 168 + 32 * 5 = 328.
  const GtkRecord e12 = RecordAt(bytes, 168 + 32 * (1 * T + 2));
  EXPECT_EQ(e12[3], gtk::MetresToWord(1));
  EXPECT_EQ(e12[4], gtk::MetresToWord(2));
  // The centre lies 40 to the right and this trace 5 to the left, so its radius is 45 and not 35.
  EXPECT_EQ(e12[6], gtk::MetresToWord(-40 - 5));  // right-hand corner: negative radius

  const std::size_t walls = 168 + 32 * S * T;
  EXPECT_EQ(RecordAt(bytes, walls)[4], 2048);
  EXPECT_EQ(RecordAt(bytes, walls)[6], 7);
  EXPECT_EQ(RecordAt(bytes, walls + 32)[0], gtk::MetresToWord(1.5));
  EXPECT_EQ(RecordAt(bytes, walls + 32)[6], 10);

  // Counted back from the end, so the gap needs no term here: the table starts at 360 + 192 + 3 =
  // 555.
  const std::size_t table = bytes.size() - 64 * S;
  const GtkRecord straight_a = RecordAt(bytes, table), straight_b = RecordAt(bytes, table + 32);
  EXPECT_EQ(straight_a[0], 1);
  EXPECT_EQ(straight_a[3], gtk::MetresToWord(100));
  EXPECT_EQ(straight_b[1], 0);  // TraceIdx
  EXPECT_EQ(straight_b[4], 2);  // WallCount
  EXPECT_EQ(straight_b[7], 0);  // WallIdx
  const GtkRecord corner_a = RecordAt(bytes, table + 64), corner_b = RecordAt(bytes, table + 96);
  EXPECT_EQ(corner_a[0], 2);
  EXPECT_EQ(corner_a[1], gtk::MetresToWord(40 * std::numbers::pi / 2));
  EXPECT_EQ(corner_a[3], gtk::HeadingToWord(0));
  // The straight ends at (100, 0) with heading 0, so a right turn of radius 40 has its centre at
  // (100, -40).
  EXPECT_EQ(corner_a[4], gtk::MetresToWord(100));   // centre X
  EXPECT_EQ(corner_a[6], gtk::MetresToWord(-40));   // centre Y
  EXPECT_EQ(corner_b[0], gtk::ArcToWord(-90));
  // An index into the elevation records: section 1 starts at 1 * T = 3.
  EXPECT_EQ(corner_b[2], 3);  // TraceIdx
  EXPECT_EQ(corner_b[3], 1);  // WallCount
  EXPECT_EQ(corner_b[5], 2);  // WallIdx
}

TEST(GtkRecordsTest, DecodeReadsBackWhatWasEncoded) {
  TrackFixture f = SmallTrack();
  f.gap = {9, 9, 9, 9, 9};
  GtkRecords in = f.Records();
  in.header[0] = 12345;  // filler words come back as they were
  GtkRecords out;
  std::string problem;
  ASSERT_TRUE(DecodeGtk(EncodeGtk(in, kDefaultKey), kDefaultKey, &out, &problem)) << problem;
  EXPECT_EQ(out.header, in.header);
  EXPECT_EQ(out.traces, in.traces);
  EXPECT_EQ(out.elevations, in.elevations);
  ASSERT_EQ(out.walls.size(), 3u);
  EXPECT_EQ(out.walls[2].a, in.walls[2].a);
  EXPECT_EQ(out.gap, in.gap);
  ASSERT_EQ(out.sections.size(), 2u);
  EXPECT_EQ(out.sections[1].b, in.sections[1].b);
  // Comparing the bytes also covers what the checks above pass over, such as the first two walls
  // and section 0.
  EXPECT_EQ(EncodeGtk(out, kDefaultKey), EncodeGtk(in, kDefaultKey));
}

TEST(GtkRecordsTest, MalformedFilesAreRefusedWithTheirProblem) {
  struct Case {
    const char* name;
    void (*spoil)(GtkRecords&);
    const char* problem;
  };
  // The wall words depend on the section's kind: section 0, the straight, has count and index in
  // b[4] and b[7], section 1, the corner, in b[3] and b[5]. With two walls, an index of -1 names
  // walls -1 to 0; a count of 1000000 plus the corner's one wall gives 1000001. A problem may be
  // only part of the message, since it is searched for and not compared whole.
  const Case cases[] = {
      {"no traces", [](GtkRecords& r) { r.header[2] = 0; }, "the header gives 0 traces per section (1 to 16 allowed)"},
      {"17 traces", [](GtkRecords& r) { r.header[2] = 17; }, "the header gives 17 traces per section"},
      {"no sections", [](GtkRecords& r) { r.header[5] = 0; }, "the header gives 0 sections (at least 1 needed)"},
      {"negative sections", [](GtkRecords& r) { r.header[5] = -3; }, "the header gives -3 sections"},
      {"sections beyond the file", [](GtkRecords& r) { r.header[5] = 0x7FFFFFFF; },
       "the header gives 2147483647 sections of 3 traces, which need"},
      {"traces beyond the file", [](GtkRecords& r) { r.header[2] = 16; }, "2 sections of 16 traces, which need"},
      {"negative wall count", [](GtkRecords& r) { r.sections[1].b[3] = -1; },
       "section 1 has a negative wall count (-1)"},
      {"walls beyond the table", [](GtkRecords& r) { r.sections[0].b[4] = 1000000; },
       "the sections have 1000001 walls, which do not fit"},
      {"wall index negative", [](GtkRecords& r) { r.sections[0].b[7] = -1; },
       "section 0 names walls -1 to 0, but the track has 3 walls"},
      {"wall index past the walls", [](GtkRecords& r) { r.sections[1].b[5] = 3; },
       "section 1 names walls 3 to 3, but the track has 3 walls"},
  };
  for (const Case& c : cases) {
    // A fresh track for each case keeps the spoilt fields from adding up. EncodeGtk writes the
    // lists as they are, so a changed header count really disagrees with the data.
    GtkRecords r = SmallTrack().Records();
    c.spoil(r);
    GtkRecords out;
    std::string problem;
    EXPECT_FALSE(DecodeGtk(EncodeGtk(r, kDefaultKey), kDefaultKey, &out, &problem)) << c.name;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    EXPECT_TRUE(out.sections.empty()) << c.name;
  }
  GtkRecords out;
  std::string problem;
  // One byte short of the head, the track header and the four position records.
  EXPECT_FALSE(DecodeGtk(std::vector<std::uint8_t>(167), kDefaultKey, &out, &problem));
  EXPECT_EQ(problem, "the file has 167 bytes, too few for the header and the trace positions (168)");
}

// Every prefix of a valid file either decodes or is refused; under the sanitizers this also
// shows that no prefix is read past its end.
TEST(GtkRecordsTest, EveryPrefixIsHandled) {
  // The section table is found from the end of the data, so each cut moves the place where the
  // decoder looks for it. The test therefore asks only that a refusal names a problem, not which
  // lengths decode.
  const std::vector<std::uint8_t> bytes = SmallTrack().Bytes();
  int decoded = 0;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    GtkRecords out;
    std::string problem;
    if (DecodeGtk(std::span(bytes.data(), n), kDefaultKey, &out, &problem)) ++decoded;
    else EXPECT_FALSE(problem.empty());
  }
  EXPECT_LT(decoded, static_cast<int>(bytes.size()));
}

// Seeds for the loader's fuzz target.
TEST(GtkRecordsTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "gtk_fuzzer";
  std::filesystem::create_directories(seeds);
  TrackFixture with_gap = SmallTrack();
  with_gap.gap = {0, 0, 0, 0};
  // One trace and one full-circle corner: the smallest counts the header check lets through.
  TrackFixture one({0});
  one.AddCorner(10, 360);
  std::string err;
  EXPECT_TRUE(SmallTrack().WriteTo((seeds / "small.GTK").string(), &err)) << err;
  EXPECT_TRUE(with_gap.WriteTo((seeds / "gap.GTK").string(), &err)) << err;
  EXPECT_TRUE(one.WriteTo((seeds / "one.GTK").string(), &err)) << err;
  // The target also reads its input as plain records, and the target of the modes reads only those.
  const std::filesystem::path edit_seeds = std::filesystem::path(dir) / "gtk_edit_fuzzer";
  std::filesystem::create_directories(edit_seeds);
  for (const auto& [name, track] : {std::pair{"small.plain", SmallTrack()}, std::pair{"gap.plain", with_gap}}) {
    GtkRecords records;
    ASSERT_TRUE(DecodeGtk(track.Bytes(), kDefaultKey, &records, &err)) << err;
    const std::vector<std::uint8_t> plain = EncodePlainGtk(records);
    GtkRecords again;
    ASSERT_TRUE(DecodePlainGtk(plain, &again, &err)) << err;
    // Enciphering the records read back from the plain form must give the fixture's file byte for
    // byte, so both seed forms describe the same track.
    EXPECT_EQ(EncodeGtk(again, kDefaultKey), track.Bytes()) << name;
    for (const std::filesystem::path& folder : {seeds, edit_seeds}) {
      EXPECT_TRUE(common::WriteFileAtomically((folder / name).string(), plain, &err)) << err;
    }
  }
}

}  // namespace
}  // namespace kurvex
