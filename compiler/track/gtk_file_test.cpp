/*
 * Checks loading and writing of track files on small tracks built in memory, written to a
 * temporary directory and read back. Most cases take the records of a fixture, change single words
 * to exact values, and compare the loaded description or the rewritten records with them. Because
 * filler comes from a generator shared by the process, tests that depend on its values reset it
 * first. Refusals are checked by return value, by printed message and by the description staying
 * empty.
 */
#include "track/gtk_file.h"

#include <filesystem>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "track/gtk_records.h"
#include "track/pseudo_random.h"
#include "track/track_test_util.h"

namespace kurvex {
namespace {

using cipher::kDefaultKey;
using testing::Loaded;
using testing::Printed;
using testing::TempDir;

// Metres per length unit, written out here so that the expected values do not follow a change of
// the loader's own constant.
constexpr double kUnit = 5.08000000002032e-05;

// Uses EXPECT because ASSERT can only return from a void function; if decoding fails, the caller
// gets default records, since the decoder fills its output on success alone.
GtkRecords ReadRecords(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  GtkRecords r;
  EXPECT_TRUE(DecodeGtk(bytes, kDefaultKey, &r, &err)) << err;
  return r;
}

// Two traces, a straight, a corner and a section of kind 3, with exact words where it matters.
TrackFixture MixedTrack() {
  // The sections carry two, no and one walls, so the middle one exercises the wall cursor. Kind 3
  // checks that a kind other than 1 is read with the corner layout, and the heading of 190 lies
  // outside the range a word can hold without wrapping.
  TrackFixture f({-4, 4});
  f.AddStraight(100);
  f.AddCorner(30, 90);
  FixtureSection odd;
  odd.kind = 3;
  odd.length = 10;
  odd.Orientation = 190;
  odd.centre_x = 1;
  odd.centre_y = 2;
  odd.Curvature = -45;
  f.AddSection(odd);
  GtkRecord& e = f.Elevation(1, 1);
  e[gtk::kDelta1] = -7;
  e[gtk::kDelta2] = 100;
  e[gtk::kDelta3] = 2000000000;
  e[gtk::kAlt] = 123456;
  f.AddWall(0, {-5, -5.5, 2048, 11, 1.25, -12, 13, 14});
  f.AddWall(0, {5, 5, 10, 0, 0, 0, 0, 0});
  f.AddWall(2, {-3, -3, 4, 0, 0, 0, 0, 0});
  return f;
}

TEST(GtkFileTest, LoadFillsTheDescription) {
  TempDir dir;
  TrackFixture f = MixedTrack();
  GtkRecords raw = f.Records();
  raw.sections[0].a[3] = 100;  // straight of exactly 100 length units
  std::string err;
  ASSERT_TRUE(TrackFixture::WriteRecords(dir.File("m.GTK"), raw, &err)) << err;
  TrackDescription td;
  ASSERT_EQ(LoadGtk(dir.File("m.GTK"), kDefaultKey, &td), LoadResult::kLoaded);

  EXPECT_EQ(td.TraceCount(), 2);
  EXPECT_EQ(td.SectionCount(), 3);
  EXPECT_EQ(td.ElevationCount(), 6);
  EXPECT_EQ(td.WallCount(), 3);
  // The expected value passes through a word as well, because a position in the file is a whole
  // number of units and -4 m need not be one.
  EXPECT_DOUBLE_EQ(td.Traces[0], gtk::MetresToWord(-4) * kUnit);
  EXPECT_EQ(td.Traces[2], 0.0);

  const Elevation& e = td.ElevationAt(1, 1);
  EXPECT_EQ(e.index, 3);
  EXPECT_EQ(e.section, 1);
  EXPECT_EQ(e.units.delta1, -7);
  // delta4 and delta5 are the slope's coefficients, 3 * delta1 and 2 * delta2: 3 * -7 = -21 and 2
  // * 100 = 200.
  EXPECT_EQ(e.units.delta4, -21);
  EXPECT_EQ(e.units.delta5, 200);
  EXPECT_EQ(e.units.delta3, 2000000000);
  EXPECT_DOUBLE_EQ(e.delta3, 2000000000 * kUnit);
  EXPECT_DOUBLE_EQ(e.Alt, 123456 * kUnit);
  // A corner stores the signed radius of each trace; the trace at -4 or 4 shifts the radius of 30,
  // and trace 1 gives 26 here.
  EXPECT_DOUBLE_EQ(e.x_or_radius, gtk::MetresToWord(30 - 4) * kUnit);

  const Section& straight = td.sections[0];
  EXPECT_EQ(straight.kind, 1);
  EXPECT_EQ(straight.length_units, 100);
  EXPECT_DOUBLE_EQ(straight.end, 100 * kUnit);
  EXPECT_EQ(straight.start_angle, 3.0);
  const Section& corner = td.sections[1];
  EXPECT_EQ(corner.start_units, 100);
  EXPECT_DOUBLE_EQ(corner.start, 100 * kUnit);
  EXPECT_NEAR(corner.Curvature, 90, 1e-6);
  EXPECT_NEAR(corner.centre_y, 30, 1e-4);
  const Section& odd = td.sections[2];
  EXPECT_EQ(odd.kind, 3);
  // Headings wrap at half a turn: 190 - 360 = -170.
  EXPECT_NEAR(odd.Orientation, -170, 1e-6);
  EXPECT_NEAR(odd.Curvature, -45, 1e-6);
  EXPECT_EQ(odd.WallIdx, 2);
  EXPECT_EQ(odd.WallCount, 1);
  // The units are added as integers before the one conversion, as the loader does; word 1 is the
  // length in the corner layout.
  EXPECT_DOUBLE_EQ(td.total_length, (100 + raw.sections[1].a[1] + raw.sections[2].a[1]) * kUnit);

  const Wall& w = td.walls[0];
  EXPECT_DOUBLE_EQ(w.To, gtk::MetresToWord(-5.5) * kUnit);
  EXPECT_DOUBLE_EQ(w.Height, gtk::MetresToWord(1.25) * kUnit);
  EXPECT_EQ(w.Surface, 2048);
  EXPECT_EQ(w.Unknown1, 11);
  EXPECT_DOUBLE_EQ(w.Unknown2_metres, -12 * kUnit);
  EXPECT_EQ(w.Zero1, 13);
  EXPECT_EQ(w.Zero2, 14);
  EXPECT_EQ(td.walls[1].section, 0);
  EXPECT_EQ(td.walls[2].section, 1);  // the cursor moves on by one section per wall
}

TEST(GtkFileTest, WriteThenLoadKeepsIntegersAndTruncatesLengths) {
  TempDir dir;
  TrackFixture f = MixedTrack();
  // Bytes between the walls and the section table. The description does not hold them, so the
  // written file must be exactly 40 bytes shorter.
  f.gap = std::vector<std::uint8_t>(40, 0xAB);
  GtkRecords raw = f.Records();
  raw.sections[0].a[3] = 100;
  raw.walls[0].a[gtk::kWallFrom] = 19685;
  raw.walls[0].a[gtk::kWallTo] = -100;
  raw.walls[0].b[gtk::kWallHeight] = 1000;
  // Half a turn is the edge of the heading range: it is stored as the smallest 32-bit value, loads
  // as -180 and must be written as the same word.
  raw.sections[1].a[3] = gtk::HeadingToWord(180);
  std::string err;
  ASSERT_TRUE(TrackFixture::WriteRecords(dir.File("in.GTK"), raw, &err)) << err;
  TrackDescription td;
  ASSERT_EQ(LoadGtk(dir.File("in.GTK"), kDefaultKey, &td), LoadResult::kLoaded);
  EXPECT_EQ(td.sections[1].Orientation, -180.0);
  ASSERT_TRUE(WriteGk2(td, dir.File("out.GK2"), kDefaultKey, &err)) << err;

  const GtkRecords out = ReadRecords(dir.File("out.GK2"));
  EXPECT_EQ(out.sections[0].a[3], 99);  // 100 units -> metres -> 99 units
  // Truncation goes towards zero, so 19685 loses a unit and -100 becomes -99, while 1000 converts
  // back exactly. Rounding in the writer would break these expectations.
  EXPECT_EQ(out.walls[0].a[gtk::kWallFrom], 19684);
  EXPECT_EQ(out.walls[0].a[gtk::kWallTo], -99);
  EXPECT_EQ(out.walls[0].b[gtk::kWallHeight], 1000);
  EXPECT_EQ(out.sections[1].a[3], std::numeric_limits<std::int32_t>::min());
  EXPECT_TRUE(out.gap.empty());
  EXPECT_EQ(std::filesystem::file_size(dir.File("out.GK2")), std::filesystem::file_size(dir.File("in.GTK")) - 40);
  // A kind other than 1 or 2 keeps its kind and the corner layout; its heading wrapped on load.
  EXPECT_EQ(out.sections[2].a[0], 3);
  EXPECT_NEAR(gtk::WordToHeading(out.sections[2].a[3]), -170, 1e-6);
  EXPECT_NEAR(gtk::WordToArc(out.sections[2].b[0]), -45, 1e-6);
  EXPECT_EQ(out.sections[2].b[5], 2);  // WallIdx
  // Coefficients and heights travel as integers and must match exactly. The two position words of
  // a record go through metres and are left out of the comparison.
  for (std::size_t i = 0; i < raw.elevations.size(); ++i) {
    for (int w : {gtk::kDelta1, gtk::kDelta2, gtk::kDelta3, gtk::kAlt}) {
      EXPECT_EQ(out.elevations[i][w], raw.elevations[i][w]) << i << " " << w;
    }
  }
  for (std::size_t i = 0; i < raw.walls.size(); ++i) {
    for (int w : {gtk::kWallSurface, gtk::kWallUnknown1}) EXPECT_EQ(out.walls[i].a[w], raw.walls[i].a[w]);
    for (int w : {gtk::kWallUnknown2, gtk::kWallZero1, gtk::kWallZero2}) EXPECT_EQ(out.walls[i].b[w], raw.walls[i].b[w]);
  }
  for (std::size_t s = 0; s < raw.sections.size(); ++s) EXPECT_EQ(WallCountOf(out.sections[s]), WallCountOf(raw.sections[s]));
}

TEST(GtkFileTest, FillerWordsComeFromTheGeneratorInFileOrder) {
  TempDir dir;
  TrackDescription td = Loaded(MixedTrack(), dir);
  std::string err;
  // Without a reset before each write, the second file would continue the sequence and differ in
  // its filler.
  ResetPseudoRandom();
  ASSERT_TRUE(WriteGk2(td, dir.File("a.GK2"), kDefaultKey, &err)) << err;
  ResetPseudoRandom();
  ASSERT_TRUE(WriteGk2(td, dir.File("b.GK2"), kDefaultKey, &err)) << err;
  std::vector<std::uint8_t> a, b;
  ASSERT_TRUE(common::ReadWholeFile(dir.File("a.GK2"), &a, &err));
  ASSERT_TRUE(common::ReadWholeFile(dir.File("b.GK2"), &b, &err));
  EXPECT_EQ(a, b);
  // The generator's first draws are 41, 18467, 6334, 26500; the header's first fillers are w0, w1.
  const GtkRecords r = ReadRecords(dir.File("a.GK2"));
  EXPECT_EQ(r.head, (std::array<std::uint8_t, 8>{'G', 'T', 'R', 'K', 1, 0, 0, 0}));
  // Each filler word takes two draws, the first as its high half: 41 * 65536 + 18467 = 2705443.
  // Words 2 and 5 hold the counts and take no draws.
  EXPECT_EQ(r.header[0], 41 * 65536 + 18467);
  EXPECT_EQ(r.header[1], 6334 * 65536 + 26500);
  EXPECT_EQ(r.header[2], 2);
  EXPECT_EQ(r.header[5], 3);
}

// The filler of every written file rests on this sequence, so a changed generator would change the
// output bytes even though the track stays the same.
TEST(GtkFileTest, PseudoRandomIsTheClassicSequence) {
  ResetPseudoRandom();
  for (int expected : {41, 18467, 6334, 26500, 19169, 15724}) EXPECT_EQ(PseudoRandom(), expected);
}

TEST(GtkFileTest, UnreadableFilesAreReportedAndLeaveTheDescriptionEmpty) {
  TempDir dir;
  TrackDescription td;
  LoadResult result{};
  EXPECT_EQ(Printed([&] { result = LoadGtk(dir.File("none.GTK"), kDefaultKey, &td); }),
            "Cannot open GTK: '" + dir.File("none.GTK") + "'\n");
  EXPECT_EQ(result, LoadResult::kCannotOpen);
  EXPECT_EQ(td.SectionCount(), 0);

  GtkRecords raw = MixedTrack().Records();
  // The file itself is intact and readable; only the count is out of range, so the refusal comes
  // from the decoder and not from opening it.
  raw.header[gtk::kTraceCount] = 0;
  std::string err;
  ASSERT_TRUE(TrackFixture::WriteRecords(dir.File("bad.GTK"), raw, &err));
  EXPECT_EQ(Printed([&] { result = LoadGtk(dir.File("bad.GTK"), kDefaultKey, &td); }),
            "Bad GTK: '" + dir.File("bad.GTK") + "': the header gives 0 traces per section (1 to 16 allowed)\n");
  EXPECT_EQ(result, LoadResult::kMalformed);
  EXPECT_EQ(td.SectionCount(), 0);
  EXPECT_EQ(td.ElevationCount(), 0);

  // A directory is no file to read.
  EXPECT_EQ(Printed([&] { result = LoadGtk(dir.File(""), kDefaultKey, &td); }), "Cannot open GTK: '" + dir.File("") + "'\n");
  EXPECT_EQ(result, LoadResult::kCannotOpen);

  // A huge file is refused before it is read (sparse, so the test stays cheap).
  {
    std::ofstream(dir.File("huge.GTK")).put('x');
  }
  // One byte above the limit of 2^28 = 268435456, the smallest size that must be refused.
  std::filesystem::resize_file(dir.File("huge.GTK"), (std::uintmax_t(1) << 28) + 1);
  EXPECT_EQ(Printed([&] { result = LoadGtk(dir.File("huge.GTK"), kDefaultKey, &td); }),
            "Bad GTK: '" + dir.File("huge.GTK") +
                "': the file has 268435457 bytes, more than a track description can have (268435456)\n");
  EXPECT_EQ(result, LoadResult::kMalformed);

  // Enciphered with another key, the header is garbage and refused.
  TrackFixture f = MixedTrack();
  ASSERT_TRUE(f.WriteTo(dir.File("key.GTK"), &err, cipher::Key{{1, 2, 3, 4}}));
  // Only the start of the message is compared, because the counts read with the wrong key decide
  // which check refuses the file.
  EXPECT_NE(Printed([&] { result = LoadGtk(dir.File("key.GTK"), kDefaultKey, &td); }).find("Bad GTK: '"), std::string::npos);
  EXPECT_EQ(result, LoadResult::kMalformed);
}

// Both sections claim walls 0 and 1, which the decoder accepts. Wall 2 moves the cursor to section
// 1; wall 3 lies outside that range too, but there is no further section, so the cursor must stay
// instead of running past the end.
TEST(GtkFileTest, WallsWithOverlappingRangesStayWithinTheSections) {
  TempDir dir;
  TrackFixture f({-1, 1});
  f.AddStraight(10);
  f.AddStraight(10);
  for (int s = 0; s < 2; ++s) {
    f.AddWall(s, {-1, -1, 2048, 0, 1, 0, 0, 0});
    f.AddWall(s, {1, 1, 10, 0, 0, 0, 0, 0});
  }
  GtkRecords raw = f.Records();
  raw.sections[1].b[7] = 0;  // second section names the first section's walls
  std::string err;
  ASSERT_TRUE(TrackFixture::WriteRecords(dir.File("o.GTK"), raw, &err));
  TrackDescription td;
  ASSERT_EQ(LoadGtk(dir.File("o.GTK"), kDefaultKey, &td), LoadResult::kLoaded);
  ASSERT_EQ(td.WallCount(), 4);
  EXPECT_EQ(td.walls[2].section, 1);
  EXPECT_EQ(td.walls[3].section, 1);
}

TEST(GtkFileTest, UnwritableGk2IsReportedAndLeavesNothing) {
  TempDir dir;
  TrackDescription td = Loaded(MixedTrack(), dir);
  std::string err;
  // The parent directory does not exist, so the write must fail without creating the target, and
  // the error must name the path.
  const std::string path = dir.File("missing/out.GK2");
  EXPECT_FALSE(WriteGk2(td, path, kDefaultKey, &err));
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kurvex
