/*
 * Tests loading, deriving and saving against small tracks written to a temporary folder. Most
 * tests write a fixture, load it through the class's helpers and compare the model or the file's
 * bytes with values worked out from the fixture's layout. The shared fixture has 3 traces at -6, 0
 * and 6 m and 4 sections: a 100 m straight, a left-hand quarter turn of radius 5 m, a right-hand
 * eighth turn of radius 40 m and a 20 m straight. Many expected numbers below follow from those
 * figures. The last test also writes seed files for the fuzzers when asked to.
 */
#include "model/track_model.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "cipher.h"
#include "common/byte_io.h"
#include "common/file_io.h"
#include "model/height_math.h"
#include "model/model_test_support.h"
#include "track/track_fixture.h"

namespace elevo {
namespace {

using kurvex::GtkRecord;
using kurvex::TrackFixture;
using testing::FixtureTrack;
namespace gtk = kurvex::gtk;

// Where the elevation records start; repeated here so that the tests do not lean on the reader's
// own constant.
constexpr std::size_t kElevations = 168;

// Deciphers one record straight through the cipher library with its default key, so saved words
// are checked without going through ParseTrack. The caller must keep offset + 32 within the bytes.
GtkRecord RecordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  cipher::Record r;
  std::copy(bytes.begin() + offset, bytes.begin() + offset + 32, r.begin());
  cipher::Decipher(cipher::kDefaultKey, r.data());
  GtkRecord w;
  for (int i = 0; i < 8; ++i) w[i] = static_cast<std::int32_t>(common::LoadU32(r.data() + 4 * i));
  return w;
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  EXPECT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  return bytes;
}

// WriteFixture returns the full path, which the tests also look for in error messages. Writing the
// same name again replaces the earlier file.
class TrackModelTest : public testing::TempDir {
 protected:
  std::string WriteFixture(const std::string& name, const TrackFixture& f) {
    std::string err;
    EXPECT_TRUE(f.WriteTo(Path(name), &err)) << err;
    return Path(name);
  }
  // Derives as well as loads, since LoadTrack leaves trace lengths, starts and the closing column
  // unset.
  Track Load(const std::string& path) {
    Track track;
    std::string err;
    EXPECT_TRUE(LoadTrack(path, &track, &err)) << err;
    DeriveTraceData(&track);
    return track;
  }
};

TEST_F(TrackModelTest, LoadsAndDerivesTheTrack) {
  const TrackFixture fixture = FixtureTrack();
  const Track track = Load(WriteFixture("t.GTK", fixture));
  ASSERT_EQ(track.nt, 3);
  ASSERT_EQ(track.ns, 4);
  EXPECT_EQ(track.Traces[0], gtk::MetresToWord(-6));
  EXPECT_EQ(track.Traces[2], gtk::MetresToWord(6));
  // The reader fills all 16 positions from the file, and the fixture has 0 past its third trace.
  EXPECT_EQ(track.Traces[3], 0);
  EXPECT_EQ(track.TrackWidth(), 2 * gtk::MetresToWord(6));

  const ElevationCell& c = track.cell(3, 2);
  EXPECT_EQ(c.Alt, 43010);
  EXPECT_EQ(c.delta3, 299);
  EXPECT_EQ(c.delta2, -21);
  EXPECT_EQ(c.delta1, 4);
  // The fixture's records count traces from 0, so section 3, trace 2 is index 3 * 3 + 1 = 10.
  EXPECT_EQ(c.word6, fixture.Records().elevations[3 * 3 + 1][6]);
  EXPECT_EQ(c.word7, fixture.Records().elevations[3 * 3 + 1][7]);
  EXPECT_DOUBLE_EQ(track.height_max, 150000 * kUnit + 5);
  EXPECT_DOUBLE_EQ(track.height_min, -5) << "0 is in the range even when every height is above it";

  // Sections: lengths from the layout of their kind, signed radii, wall From of the first and
  // last wall (the outermost traces for a section without walls).
  const std::int32_t corner = gtk::MetresToWord(5 * std::numbers::pi / 2);
  EXPECT_EQ(track.sections[0].length, gtk::MetresToWord(100));
  EXPECT_EQ(track.sections[1].length, corner);
  EXPECT_NEAR(track.sections[1].radius * kUnit, 5, 1e-3);
  EXPECT_NEAR(track.sections[2].radius * kUnit, -40, 1e-3);
  EXPECT_EQ(track.sections[3].radius, 0);
  EXPECT_EQ(track.sections[0].first_wall_From, gtk::MetresToWord(-8));
  EXPECT_EQ(track.sections[0].last_wall_From, gtk::MetresToWord(8));
  EXPECT_EQ(track.sections[1].first_wall_From, gtk::MetresToWord(-7));
  EXPECT_EQ(track.sections[1].last_wall_From, gtk::MetresToWord(7.5));
  // Section 2 has a single wall, so its first and last are the same record.
  EXPECT_EQ(track.sections[2].first_wall_From, track.sections[2].last_wall_From);
  EXPECT_EQ(track.sections[3].first_wall_From, track.Traces[0]);
  EXPECT_EQ(track.sections[3].last_wall_From, track.Traces[2]);

  // Trace lengths: a trace beyond the corner's centre is reversed and still has a positive length.
  EXPECT_EQ(track.cell(0, 1).trace_length, track.sections[0].length);
  // Radius 5 with traces at -6 and 6 gives (5 + 6) / 5 = 2.2 and (5 - 6) / 5 = -0.2; the minus
  // sign shows up as the reversed flag. The tolerance of 2 units absorbs the rounding of the
  // radius to a whole unit.
  EXPECT_NEAR(track.cell(1, 1).trace_length, 2.2 * corner, 2);
  EXPECT_FALSE(track.cell(1, 1).reversed);
  EXPECT_NEAR(track.cell(1, 3).trace_length, 0.2 * corner, 2);
  EXPECT_TRUE(track.cell(1, 3).reversed);
  // On the right-hand corner the radius is negative: (-40 + 6) / -40 = 34 / 40, so the trace at -6
  // is the shorter, inner one.
  EXPECT_NEAR(track.cell(2, 1).trace_length, 34.0 / 40 * track.sections[2].length, 2);

  // Starts: along each trace in metres to 6 decimals, along the centre line to 3.
  EXPECT_EQ(track.cell(0, 2).trace_start, 0);
  EXPECT_DOUBLE_EQ(track.cell(1, 2).trace_start, std::floor(track.sections[0].length * kUnit * 1e6 + 0.5) / 1e6);
  // The expected value adds the whole-unit lengths before converting, as the code does; adding
  // rounded metres could differ in the last decimal.
  EXPECT_DOUBLE_EQ(track.cell(2, 1).trace_start,
                   std::floor((std::int64_t{track.cell(0, 1).trace_length} + track.cell(1, 1).trace_length) *
                                  kUnit * 1e6 + 0.5) / 1e6);
  EXPECT_NEAR(track.sections[1].start, 100, 1e-3);
  EXPECT_EQ(track.sections[1].start * 1000, std::floor(track.sections[1].start * 1000));
  // The entry after the last section marks the lap's end, here about 159.27 m.
  EXPECT_NEAR(track.sections[4].start, 100 + 5 * std::numbers::pi / 2 + 40 * std::numbers::pi / 4 + 20, 2e-3);
  EXPECT_EQ(track.sections[4].length, 0);
}

TEST_F(TrackModelTest, TheClosingColumnRepeatsSectionZero) {
  Track track = Load(WriteFixture("t.GTK", FixtureTrack()));
  for (int t = 1; t <= track.nt; ++t) {
    const ElevationCell& closing = track.cell(track.ns, t);
    EXPECT_EQ(closing.Alt, track.cell(0, t).Alt);
    EXPECT_EQ(closing.delta3, track.cell(0, t).delta3);
    EXPECT_EQ(closing.trace_length, track.cell(0, t).trace_length);
  }
  // So that rejoining the last section right after loading meets the start of the lap, not 0.
  JoinToNext(track, 2, track.ns - 1);
  const ElevationCell& last = track.cell(track.ns - 1, 2);
  // At the end of a section the fraction along it is 1, so its cubic reduces to the plain sum of
  // the four coefficients.
  EXPECT_EQ(last.Alt + last.delta3 + last.delta2 + last.delta1, track.cell(0, 2).Alt);
}

TEST_F(TrackModelTest, SavingChangesOnlyTheFillersOfTheElevationRecords) {
  const std::string path = WriteFixture("t.GTK", FixtureTrack());
  const std::vector<std::uint8_t> before = FileBytes(path);
  const Track track = Load(path);
  std::string err;
  // Saves over its own source, with a constant draw that makes both filler words predictable.
  ASSERT_TRUE(SaveTrack(track, path, path, &err, [] { return 0.5f; })) << err;
  const std::vector<std::uint8_t> after = FileBytes(path);
  ASSERT_EQ(after.size(), before.size());
  // 4 sections of 3 traces take 384 bytes, so the elevation records end at 552. Bytes outside 168
  // to 552 are compared in enciphered form, those inside word by word after deciphering.
  const std::size_t end = kElevations + 32 * 4 * 3;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kElevations, after.begin()));
  EXPECT_TRUE(std::equal(before.begin() + end, before.end(), after.begin() + end));
  for (std::size_t offset = kElevations; offset < end; offset += 32) {
    const GtkRecord old_words = RecordAt(before, offset);
    const GtkRecord new_words = RecordAt(after, offset);
    for (int w : {0, 1, 3, 4, 6, 7}) EXPECT_EQ(new_words[w], old_words[w]) << offset << " word " << w;
    EXPECT_EQ(new_words[2], 4);          // 0.5 * 268435449 - 134217721 = 3.5, halves to even
    // The half again goes to the even neighbour, here upwards to -16777212.
    EXPECT_EQ(new_words[5], -16777212);  // 0.5 * 234881017 - 134217721 = -16777212.5
  }

  // The clock's fillers stay in their ranges.
  ASSERT_TRUE(SaveTrack(track, path, path, &err)) << err;
  const std::vector<std::uint8_t> clocked = FileBytes(path);
  for (std::size_t offset = kElevations; offset < end; offset += 32) {
    const GtkRecord w = RecordAt(clocked, offset);
    // The lower bounds belong to a draw of 0, the upper ones to the excluded draw of 1: 268435449
    // - 134217721 = 134217728 and 234881017 - 134217721 = 100663296.
    EXPECT_GE(w[2], -134217721);
    EXPECT_LE(w[2], 134217728);
    EXPECT_GE(w[5], -134217721);
    EXPECT_LE(w[5], 100663296);
  }
}

TEST_F(TrackModelTest, SavingToAnotherNameLeavesTheTrackFileAlone) {
  const std::string path = WriteFixture("t.GTK", FixtureTrack());
  const std::vector<std::uint8_t> before = FileBytes(path);
  Track track = Load(path);
  // Edits two cells so that the copy must differ from the source; otherwise an unchanged source
  // file would prove little.
  ApplyTyped(track, 1, 2, 3.5, -0.02);
  ApplyTyped(track, 0, 3, -1.25, 0.01);
  std::string err;
  ASSERT_TRUE(SaveTrack(track, path, Path("copy.GTK"), &err)) << err;
  EXPECT_EQ(FileBytes(path), before);
  const Track copy = Load(Path("copy.GTK"));
  EXPECT_EQ(FileBytes(Path("copy.GTK")).size(), before.size()) << "the closing column is not written";
  for (int s = 0; s < track.ns; ++s) {
    for (int t = 1; t <= track.nt; ++t) {
      EXPECT_EQ(copy.cell(s, t).Alt, track.cell(s, t).Alt);
      EXPECT_EQ(copy.cell(s, t).delta3, track.cell(s, t).delta3);
      EXPECT_EQ(copy.cell(s, t).delta2, track.cell(s, t).delta2);
      EXPECT_EQ(copy.cell(s, t).delta1, track.cell(s, t).delta1);
    }
  }
  // 3.5 / 0.0000508 = 68897.6, rounded to the nearest whole unit.
  EXPECT_EQ(copy.cell(1, 2).Alt, 68898);  // 3.5 m
}

TEST_F(TrackModelTest, AFailedSaveNamesTheFileAndKeepsTheTrack) {
  const std::string path = WriteFixture("t.GTK", FixtureTrack());
  Track track = Load(path);
  ApplyTyped(track, 1, 2, 3.5, 0);
  const std::vector<std::uint8_t> before = FileBytes(path);
  std::string err;

  // The folder does not exist, so the write fails after the source has been read and rewritten in
  // memory.
  const std::string unwritable = Path("no such folder/copy.GTK");
  EXPECT_FALSE(SaveTrack(track, path, unwritable, &err));
  EXPECT_NE(err.find(unwritable), std::string::npos) << err;
  EXPECT_EQ(FileBytes(path), before);

  // The track file was replaced by another track since loading: its records are not overwritten.
  TrackFixture other({-6, 0, 6});
  // Same three traces but one section instead of four: the section count alone has to stop the
  // save.
  other.AddStraight(50);
  WriteFixture("t.GTK", other);
  const std::vector<std::uint8_t> other_bytes = FileBytes(path);
  EXPECT_FALSE(SaveTrack(track, path, path, &err));
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_EQ(FileBytes(path), other_bytes);

  // Now the source is missing while the target exists; the target must keep its bytes.
  EXPECT_FALSE(SaveTrack(track, Path("gone.GTK"), path, &err));
  EXPECT_NE(err.find("gone.GTK"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(path), other_bytes);
}

TEST_F(TrackModelTest, ACornerWithoutAUsableArcIsAStraight) {
  kurvex::GtkRecords records = FixtureTrack().Records();
  records.sections[1].b[0] = 0;  // arc 0: no radius
  // An arc of 1 is about 1.7e-7 degrees, which puts the radius near 2e14 units for this section's
  // length.
  records.sections[2].b[0] = 1;  // a radius beyond the range of a word
  std::string err;
  ASSERT_TRUE(TrackFixture::WriteRecords(Path("t.GTK"), records, &err)) << err;
  const Track track = Load(Path("t.GTK"));
  for (int s : {1, 2}) {
    EXPECT_EQ(track.sections[s].radius, 0) << s;
    EXPECT_EQ(track.cell(s, 1).trace_length, track.sections[s].length) << s;
    // Trace 3 is the one reversed in the left-hand corner of the unchanged fixture; with radius 0
    // the flag must stay clear.
    EXPECT_FALSE(track.cell(s, 3).reversed) << s;
  }
}

TEST_F(TrackModelTest, BadTracksAreRefusedWithAMessage) {
  const kurvex::GtkRecords good = FixtureTrack().Records();
  // Applies one change to a fresh copy of the good records and enciphers the result, so each case
  // built with it differs from a loadable track in that one respect.
  const auto with = [&](auto change) {
    kurvex::GtkRecords r = good;
    change(r);
    return kurvex::EncodeGtk(r, cipher::kDefaultKey);
  };
  // Each phrase pins down which check refused the file. 2000000000 sections pass the sign check
  // but need about 3.2e11 bytes, which would not fit 32-bit arithmetic. 16 traces are allowed, so
  // that case fails on size alone. The wall cases use b[5] for a corner and b[7] for a straight,
  // the words where each kind keeps its first wall.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* phrase;
  } cases[] = {
      {"empty.GTK", {}, "too short"},
      {"short.GTK", std::vector<std::uint8_t>(100, 7), "too short"},
      {"nt0.GTK", with([](auto& r) { r.header[gtk::kTraceCount] = 0; }), "0 traces"},
      {"nt17.GTK", with([](auto& r) { r.header[gtk::kTraceCount] = 17; }), "17 traces"},
      {"ns0.GTK", with([](auto& r) { r.header[gtk::kSectionCount] = 0; }), "0 sections"},
      {"nsneg.GTK", with([](auto& r) { r.header[gtk::kSectionCount] = -5; }), "-5 sections"},
      {"nsbig.GTK", with([](auto& r) { r.header[gtk::kSectionCount] = 2000000000; }), "too short"},
      {"nt16.GTK", with([](auto& r) { r.header[gtk::kTraceCount] = 16; }), "too short"},
      {"wall.GTK", with([](auto& r) { r.sections[2].b[5] = 40; }), "section 2 names walls 40 to 40"},
      {"wallneg.GTK", with([](auto& r) { r.sections[0].b[7] = -1; }), "section 0 names walls -1"},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    std::string err;
    ASSERT_TRUE(common::WriteFileAtomically(path, c.bytes, &err)) << err;
    Track track;
    EXPECT_FALSE(LoadTrack(path, &track, &err)) << c.name;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find(c.phrase), std::string::npos) << err;
  }
  Track track;
  std::string err;
  EXPECT_FALSE(LoadTrack(Path("missing.GTK"), &track, &err));
  EXPECT_NE(err.find("missing.GTK"), std::string::npos) << err;
}

TEST_F(TrackModelTest, AMalformedKeySettingIsALoadError) {
  // The cipher library reads its key setting once per process: check in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process that leaves through std::exit, so the fixture's own
  // clean-up is not reached and the folder is removed by hand first. Exit code 0 means that the
  // load failed and the message named both the file and the setting.
  EXPECT_EXIT(
      {
        const std::string path = WriteFixture("t.GTK", FixtureTrack());
        ::setenv("TRACK_CIPHER_KEY", "not a key", 1);
        Track track;
        std::string err;
        const bool refused = !LoadTrack(path, &track, &err) && err.find(path) != std::string::npos &&
                             err.find("TRACK_CIPHER_KEY") != std::string::npos;
        std::filesystem::remove_all(dir_);
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TrackModelTest, EveryPrefixOfATrackLoadsOrFailsCleanly) {
  const std::vector<std::uint8_t> bytes = FixtureTrack().Bytes();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Track track;
    std::string err;
    if (ParseTrack(std::span(bytes.data(), n), "prefix", &track, &err)) DeriveTraceData(&track);
    // 168 + 384 + 256 = 808 bytes is the least this track's counts allow. A longer prefix may load
    // or fail, because the section table is looked for at its end and may land on other records;
    // there the test asks just that parsing and deriving get through.
    if (n < 168 + 32 * 12 + 64 * 4) {
      EXPECT_FALSE(err.empty()) << n;
    }
  }
}

TEST_F(TrackModelTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  // Without the variable the test is skipped, so an ordinary run writes no seeds.
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  // One trace and one section are the smallest counts the reader accepts.
  TrackFixture one({0});
  one.AddStraight(10);
  one.AddWall(0, {-5, -5});
  std::string err;
  // The reader's target and the target of the height tools read the same files.
  for (const char* target : {"elevo_gtk_fuzzer", "elevo_tools_fuzzer"}) {
    const std::filesystem::path seeds = std::filesystem::path(dir) / target;
    std::filesystem::create_directories(seeds);
    EXPECT_TRUE(FixtureTrack().WriteTo((seeds / "four_sections.GTK").string(), &err)) << err;
    EXPECT_TRUE(one.WriteTo((seeds / "one_section.GTK").string(), &err)) << err;
  }
}

}  // namespace
}  // namespace elevo
