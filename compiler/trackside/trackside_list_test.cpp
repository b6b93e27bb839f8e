/*
 * Tests the list loader from text to attached sets, and the footprint measurement on its own.
 * Small builders compose list text, and the fixture's Load writes it to a temporary folder, runs
 * LoadTso on it and returns the printed output. The tests then compare three things: the sets in
 * the store, the pieces that refer to them, and the messages. Pieces, objects and archive are made
 * in SetUp before a list is loaded, and the expected piece numbers depend on the order in which
 * SetUp adds the pieces.
 */
#include "trackside/trackside_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "frontend/configuration.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"
#include "track/track_test_util.h"
#include "trackside/trackside_export.h"
#include "trackside/trackside_fixture.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::TempDir;

// One object record in the label-word format.
std::string Record(int id, int mode, double dx, double dy, double dz, double rot1, const std::string& name,
                   const std::string& comment = "") {
  // Only the numeric part goes through the fixed buffer. Name and comment are joined as strings
  // afterwards, so a comment of thousands of characters is not cut. A record takes two lines,
  // which the line numbers expected in messages rely on.
  char text[256];
  std::snprintf(text, sizeof text, "id: %d mode: %d dx: %g dy: %g dz: %g\n  r1: %g r2: 0 r3: 0 scale: 1 name: ", id,
                mode, dx, dy, dz, rot1);
  return text + name + comment + "\n";
}

// The count comes from the vector, so it agrees with the lines that follow. Two sections give "2
// references" and then two lines, three lines in all.
std::string References(const std::vector<int>& sections) {
  std::string text = std::to_string(sections.size()) + " references\n";
  for (const int s : sections) text += "ref: 1 section: " + std::to_string(s) + "\n";
  return text;
}

std::string Header(int n) { return "Objects placed by: " + std::to_string(n) + "\nfootprint, then infield, then outfield\n"; }

Configuration TsoOn() {
  Configuration c;
  c.switches[static_cast<int>(LogSwitch::tso)] = 1;
  return c;
}

// A compiled track with two box pieces (cid 0: [0, 10] × [0, 4], cid 1: [10, 20] × [0, 4]),
// infield pieces of sections 0, 1, 2 (cids 2-4) and an outfield piece of section 1 (cid 5); the
// course of the track tests for modes 2 and 3; loose objects "tree" (two vertices) and "empty"
// (none), and an archive holding "STAND".
class TsoLoadTest : public ::testing::Test {
 protected:
  // The order of the AddPiece calls fixes the cids that AttachedTo returns; a piece inserted in
  // the middle would shift the expected numbers in the tests.
  void SetUp() override {
    AddPiece(Box(0, 10, 0, 4), 0);
    AddPiece(Box(10, 20, 0, 4), 0);
    // The plane with a zero normal takes the place of one side: the second in the array for these
    // infield pieces, the fourth for the outfield piece below.
    for (int s = 0; s < 3; ++s) AddPiece({Plane{1, 0, 0, -10}, Plane{0, 0, 0, -100}, Plane{1, 0, 0, 0}, Plane{0, 1, 0, 0}}, s);
    AddPiece({Plane{1, 0, 0, -10}, Plane{0, 1, 0, -4}, Plane{1, 0, 0, 0}, Plane{0, 0, 0, 100}}, 1);
    td_ = testing::Loaded(testing::Course(), dir_);
    Write("tree.3do", ObjectFileBytes(std::vector<Point3>{{-1, -1, 0}, {1, 1, 6}}));
    Write("empty.3do", ObjectFileBytes(std::vector<Point3>{}));
    Write("t.DAT", DatArchiveBytes({{"STAND", ObjectFileBytes(std::vector<Point3>{{0, 0, 0}, {2, 0, 3}})}}));
  }

  // Each plane is written as normal and offset, so Box(0, 10, 0, 4) yields x = 10, y = 4, x = 0, y
  // = 0 in that order, which AddPiece counts on.
  static std::array<Plane, 4> Box(double x0, double x1, double y0, double y1) {
    return {Plane{1, 0, 0, -x1}, Plane{0, 1, 0, -y1}, Plane{1, 0, 0, -x0}, Plane{0, 1, 0, -y0}};
  }
  void AddPiece(const std::array<Plane, 4>& p, int section) {
    PoolRef r[4];
    for (int k = 0; k < 4; ++k) r[k] = {track_.planes->InternPlane(p[k]), Pool::Octant(p[k].nx, p[k].ny, p[k].nz)};
    // The array is passed on in the order 3, 1, 2, 0. For a Box this means the sides y0, y1, x0,
    // x1.
    track_.trackside->AddPiece(r[3].slot, r[3].kind, r[1].slot, r[1].kind, r[2].slot, r[2].kind, r[0].slot, r[0].kind,
                               0, section);
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string err;
    ASSERT_TRUE(common::WriteFileAtomically(dir_.File(name), bytes, &err)) << err;
  }
  // Loads the list `text`; returns what was printed.
  std::string Load(const std::string& text, int expect = 1) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    std::string err;
    EXPECT_TRUE(common::WriteFileAtomically(dir_.File("t.TSO"), text, &err)) << err;
    int result = 0;
    const std::string printed = Printed([&] { result = LoadTso(track_, dir_.File("t.TSO"), dir_.File("t.DAT"), td_, dir_.File("")); });
    EXPECT_EQ(result, expect);
    return printed;
  }
  const std::vector<TracksideSet>& Sets() const { return track_.trackside->Sets(); }
  // A set is known to the pieces by its index in Sets(). An empty result means that no piece
  // refers to it, which is a valid outcome for an object without vertices.
  std::vector<int> AttachedTo(int set_id) const {
    std::vector<int> cids;
    for (const T15Piece& p : track_.trackside->Pieces()) {
      if (std::find(p.set_ids.begin(), p.set_ids.end(), set_id) != p.set_ids.end()) cids.push_back(p.cid);
    }
    return cids;
  }

  TempDir dir_;
  // The framework makes a new fixture for each test, so pieces and sets start from nothing. Within
  // one test, a second Load replaces the sets of the first.
  Track3DO track_;
  TrackDescription td_;
};

TEST_F(TsoLoadTest, FirstListPlacesByModeAndAttachesByFootprint) {
  ScopedConfiguration on(TsoOn());
  const std::string long_comment = " " + std::string(5000, 'c') + "!";
  // The process's open files, where the system lists them; Windows has no such list, and there the
  // check below has nothing to compare.
  const auto open_files = [] {
#ifdef _WIN32
    return std::ptrdiff_t{0};
#else
    // Iterating over the folder takes a descriptor of its own. It is counted both before and after
    // the load, so it cancels out in the comparison.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
#endif
  };
  const auto files_before = open_files();
  // The five records cover absolute placement without and with vertices, mode 2, mode 3 with an
  // archived object, and a longitude off the track.
  const std::string printed = Load(Header(5) + Record(7, 1, 10, 20, 5, 0, "empty", " a comment") +
                                   Record(8, 1, 5, 2, 0, 0, "tree", long_comment) + Record(9, 2, 50, 2, 1, 0, "tree") +
                                   Record(10, 3, 50, -1, 0, 30, "Stand") + Record(11, 2, 1000, 2, 1.5, 0, "tree"));
  ASSERT_EQ(Sets().size(), 5u);
  const Placement& a = Sets()[0].transform;
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 20);
  EXPECT_EQ(a.z, 5);
  EXPECT_EQ(Sets()[0].name, "empty");
  EXPECT_EQ(AttachedTo(0), std::vector<int>{});  // no vertices: attached nowhere, yet kept
  // The tree's corners (-1, -1) and (1, 1) moved to (5, 2) span [4, 6] × [1, 3], which lies inside
  // the first box only.
  EXPECT_EQ(AttachedTo(1), std::vector<int>{0});

  XYZ on_track;
  // The loader makes the same conversion with the same arguments, and 50 and 2 are exact in single
  // precision, so the results can be compared for equality.
  ASSERT_EQ(td_.LonLatToXyz(50, 2, &on_track), 1);
  EXPECT_EQ(Sets()[2].transform.x, on_track.x);
  EXPECT_EQ(Sets()[2].transform.y, on_track.y);
  EXPECT_EQ(Sets()[2].transform.z, on_track.z + 1);
  // Mode 3 turns with the track: the heading at lon 50 of the first straight, minus 90.
  EXPECT_EQ(Sets()[3].transform.rot1, (30 + td_.LongToRot(50)) * kTsoDegreesToRadians);
  EXPECT_EQ(Sets()[3].name, "stand");  // found in the archive under its lower-case name
  // Off the track x and y stay lon and lat, and the height doubles dz.
  EXPECT_EQ(Sets()[4].transform.x, 1000);
  EXPECT_EQ(Sets()[4].transform.y, 2);
  // The record's dz is 1.5, and 1.5 + 1.5 = 3.
  EXPECT_EQ(Sets()[4].transform.z, 3);

  // One unbroken string checks the order as well as the wording: count, record, lookup, then
  // vertex count.
  EXPECT_NE(printed.find("n=5\nid: 7, xyzlon: 1, dxyz(10.000000, 20.000000, 5.000000), rxyz(0.000000, 0.000000, "
                         "0.000000), scale: 1.000000, string: 'empty', comment: ' a comment'\nfound the 3do "
                         "'empty.3do'\n# vertices      0\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("comment: '" + long_comment + "'\n"), std::string::npos);
  EXPECT_EQ(open_files(), files_before);  // loose objects and the archive are closed
  EXPECT_NE(printed.find("2nd option... Lon/Lat: rv: 1, xyz: ("), std::string::npos);
  EXPECT_NE(printed.find("3rd option... Lon/Lat: rv: 1,"), std::string::npos);
  // This is logged in degrees, before the conversion to radians: 30 - 90 = -60.
  EXPECT_NE(printed.find("Rotation in section=   -90.0000, Relative rotation=  -60.0000\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Vtx (     -1.0000,      -1.0000) -> Pt (      4.0000,       1.0000)\n"), std::string::npos);
  EXPECT_NE(printed.find("Lon/Lat: rv: -1, xyz: (  1000.0000,      2.0000,      3.0000)\n"), std::string::npos);
  // The text ends after the first list, so both missing counts are read as 0 instead of being
  // reported as a fault.
  EXPECT_NE(printed.find("n infield objects=0\nn outfield objects=0\n"), std::string::npos);

  // The set of the object without vertices is still written with the track.
  common::ByteWriter out;
  WriteTrack3DO(track_, out);
  const std::string bytes(out.bytes().begin(), out.bytes().end());
  // The explicit length 6 keeps the terminator in the searched string; built from the literal
  // alone, the string would stop at "empty".
  EXPECT_NE(bytes.find(std::string("empty\0", 6)), std::string::npos);
}

TEST_F(TsoLoadTest, InfieldAndOutfieldMakeOneSetPerSectionReference) {
  ScopedConfiguration on(TsoOn());
  const std::string printed =
      Load(Header(0) + "3 infield\n" + Record(1, 1, 3, 3, 0, 0, "tree") + References({0, 1, 2}) +
           Record(2, 1, 3, 3, 0, 0, "missing") + References({0, 1}) + Record(3, 1, 3, 3, 0, 0, "tree") +
           References({2}) + "1 outfield\n" + Record(4, 1, 3, 3, 0, 0, "STAND") + References({1}));
  // The first tree gives three sets, the missing object none, the second tree one and the stand
  // one: 3 + 0 + 1 + 1 = 5.
  ASSERT_EQ(Sets().size(), 5u);
  EXPECT_EQ(AttachedTo(0), std::vector<int>{2});
  EXPECT_EQ(AttachedTo(1), std::vector<int>{3});
  EXPECT_EQ(AttachedTo(2), std::vector<int>{4});
  // The references of the missing object are skipped, and the next record is read in step.
  EXPECT_EQ(AttachedTo(3), std::vector<int>{4});
  EXPECT_EQ(AttachedTo(4), std::vector<int>{5});
  EXPECT_EQ(Sets()[4].name, "stand");
  EXPECT_NE(printed.find("n infield objects=3\n"), std::string::npos);
  EXPECT_NE(printed.find("id: 1, tksecref: 2\n"), std::string::npos);
  EXPECT_NE(printed.find("Did not find the 3DO 'missing' anywhere!\n"), std::string::npos);
  EXPECT_NE(printed.find("n outfield objects=1\n"), std::string::npos);

  // Without the tso switch the infield count and an outfield object's vertex count still show.
  ScopedConfiguration off{Configuration{}};
  const std::string quiet = Load(Header(0) + "0 infield\n1 outfield\n" + Record(4, 1, 3, 3, 0, 0, "tree") + References({1}));
  // Comparing the whole output also shows that nothing else is printed while the switch is off.
  EXPECT_EQ(quiet, "n=0\nn infield objects=0\n# vertices      2\n");
}

TEST_F(TsoLoadTest, TheExportedListLoadsAsAFirstList) {
  Track3DO sample;
  BuildSampleTrack(sample, 3, 3);
  // Each set of the sample needs an object file under its name, because the loader skips an object
  // it cannot find and the count would fall short.
  for (int j = 0; j < 3; ++j) Write("set" + std::to_string(j) + ".3do", ObjectFileBytes(std::vector<Point3>{{0, 0, 0}}));
  const std::string printed = Load(TsoText(sample));
  ASSERT_EQ(Sets().size(), 3u);
  for (int j = 0; j < 3; ++j) {
    const Placement& want = sample.trackside->Sets()[j].transform;
    const Placement& got = Sets()[j].transform;
    EXPECT_EQ(Sets()[j].name, sample.trackside->Sets()[j].name);
    for (const auto& [w, g] : {std::pair{want.x, got.x}, {want.y, got.y}, {want.z, got.z}, {want.scale, got.scale}}) {
      // Three decimals leave an error of up to 0.0005. For the rotation below, the loader scales
      // that error to about 0.0000087, hence the tighter tolerance of 1e-5.
      EXPECT_NEAR(g, w, 5e-4) << j;
    }
    // The export writes radians, which the loader takes for degrees.
    EXPECT_NEAR(got.rot1, want.rot1 * kTsoDegreesToRadians, 1e-5) << j;
  }
  EXPECT_NE(printed.find("n=3\n"), std::string::npos);
  EXPECT_NE(printed.find("n infield objects=0\n"), std::string::npos);
}

TEST(FootprintTest, TurnsByTheLoadersFactorAndMeasuresTheBox) {
  const auto measure = [](const std::vector<Point3>& points, const Placement& p, VertexList* turned) {
    const std::vector<std::uint8_t> bytes = ObjectFileBytes(points);
    ObjectFile file;
    file.bytes = bytes;
    return MeasureFootprint(*OpenVertexBlock(file), p, ObjectList::kFirst, turned);
  };
  VertexList turned;
  Placement p;
  p.rot1 = 90 * kTsoDegreesToRadians;
  Footprint f = measure({{1, 0, 0}}, p, &turned);
  // The loader's factor is slightly larger than pi / 180. Over 90 degrees the excess grows to
  // about 8.45e-11, and the cosine becomes its negative. A factor rounded from pi would give about
  // 6e-17 and fail here.
  EXPECT_NEAR(f.min_x, -8.45e-11, 0.01e-11);
  EXPECT_EQ(f.max_x, f.min_x);
  EXPECT_EQ(f.min_y, 1.0);
  // With a single vertex, the centre of the box is the vertex itself.
  EXPECT_EQ(f.radius, 0);

  p = Placement{5, 2, 0, 0, 0, 0, 1};
  // MeasureFootprint adds to the list it is given, so each measurement gets a new one; otherwise
  // Total would also count earlier vertices.
  VertexList square;
  f = measure({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, 1, 0}}, p, &square);
  EXPECT_EQ(square.Total(), 4);  // the repeated vertex is kept once
  EXPECT_EQ(f.min_x, 4);
  EXPECT_EQ(f.max_y, 3);
  EXPECT_EQ(f.centre_x, 5);
  EXPECT_EQ(f.centre_y, 2);
  // The centre (5, 2) is one unit from each side of the box, so a corner lies sqrt(1 + 1) away.
  EXPECT_DOUBLE_EQ(f.radius, std::sqrt(2.0));

  VertexList none;
  f = measure({}, p, &none);
  // Without vertices the loop changes nothing and the starting limits remain. They cancel out in
  // the centre, (1e8 - 1e8) / 2 = 0.
  EXPECT_EQ(f.min_x, 100000000.0);
  EXPECT_EQ(f.min_y, 100000000.0);
  EXPECT_EQ(f.max_x, -100000000.0);
  EXPECT_EQ(f.max_y, -100000000.0);
  EXPECT_EQ(f.centre_x, 0);
  EXPECT_EQ(f.centre_y, 0);
  EXPECT_EQ(f.radius, -100000000.0);
}

TEST_F(TsoLoadTest, AMalformedListStopsAtTheFaultAndKeepsTheSetsMade) {
  const std::string good = Record(1, 1, 3, 3, 0, 0, "tree");
  struct Case {
    std::string text;
    const char* message;
    // Sets left after the fault. The case that ends inside its second reference expects 1, because
    // each reference is attached as soon as it is read.
    std::size_t sets;
  } cases[] = {
      {Header(3) + good, "line 5: the list ends inside object 2 of 3 of the first list", 1},
      {Header(-1) + good, "line 1: the object count is negative (-1)", 0},
      {Header(1) + "id: 1 mode: 1 dx: 3 dy:", "line 3: the list ends inside object 1 of 1 of the first list", 0},
      {Header(2) + good + "id: x1 mode: 1", "line 5: a number was expected in object 2 of 2 of the first list, found 'x1'", 1},
      {Header(1) + "id: 1 mode: 1 dx: 3 dy: nan", "line 3: a number was expected in object 1 of 1 of the first list, found 'nan'", 0},
      {Header(1) + "id: 1 mode: 1\ndx: 1e39", "line 4: a number was expected in object 1 of 1 of the first list, found '1e39'", 0},
      {Header(1) + "id: 99999999999", "line 3: a number was expected in object 1 of 1 of the first list, found '99999999999'", 0},
      {Header(1) + good + "many infield\n", "line 5: a number was expected in the infield count, found 'many'", 1},
      {Header(0) + "1 infield\n" + good + "2 refs\nref: 1 section: 0\nref: 2", "line 8: the list ends inside section reference 2 of object 1 of 1 of the infield list", 1},
      {Header(0) + "1 infield\n" + good + "-2 refs\n", "line 6: the section reference count is negative (-2)", 0},
  };
  for (const Case& c : cases) {
    // Load also checks for the result 1: a fault inside the list does not make LoadTso fail. The
    // sets are cleared at the start of each load, so the counts do not add up across cases.
    const std::string printed = Load(c.text);
    EXPECT_NE(printed.find("TSO file '" + dir_.File("t.TSO") + "', " + c.message + "; the rest of the list is skipped\n"),
              std::string::npos)
        << c.text << "\n--\n" << printed;
    EXPECT_EQ(Sets().size(), c.sets) << c.text;
  }
}

// Numbers are read as fscanf's "%f" reads them, so a record stays in step with its labels: a
// hexadecimal number, an exponent without digits (taken and ignored) and a value too small for
// single precision (0). "0x" without a digit is no number.
TEST_F(TsoLoadTest, NumbersAreReadAsScanfReadsThem) {
  // 0x1p3 is 1 × 2^3 = 8, "1e" reads as 1, "45e+" as 45, and 1e-46 lies below the smallest
  // single-precision value.
  const std::string odd = "id: 1 mode: 1 dx: 0x1p3 dy: 1e dz: 1e-46\n  r1: 45e+ r2: 0 r3: 0 scale: .5 name: tree\n";
  Load(Header(2) + odd + Record(2, 1, 3, 3, 0, 0, "tree"));
  // The second set proves that the odd numbers were taken whole: a leftover character would be
  // read as a label and shift the values after it.
  ASSERT_EQ(Sets().size(), 2u);
  const Placement& p = Sets()[0].transform;
  EXPECT_EQ(p.x, 8);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(p.rot1, 45 * kTsoDegreesToRadians);
  EXPECT_EQ(p.scale, 0.5);

  const std::string printed = Load(Header(1) + "id: 1 mode: 1 dx: 0x dy: 3 dz: 0\n");
  EXPECT_NE(printed.find("line 3: a number was expected in object 1 of 1 of the first list, found '0x'"), std::string::npos)
      << printed;
  // The failed load had already cleared the two sets of the load before it.
  EXPECT_TRUE(Sets().empty());
}

TEST_F(TsoLoadTest, OnlyPlainFileNamesAreLookedUp) {
  // "../x" would reach this file from the objects' folder "sub/".
  Write("x.3do", ObjectFileBytes(std::vector<Point3>{{0, 0, 0}}));
  std::filesystem::create_directories(dir_.File("sub"));
  // The last record's object must exist in the folder that is searched, to show that refused names
  // do not stop the list.
  std::filesystem::copy_file(dir_.File("tree.3do"), dir_.File("sub/tree.3do"));
  std::string err;
  ASSERT_TRUE(common::WriteFileAtomically(dir_.File("t.TSO"),
                                          Header(5) + Record(1, 1, 0, 0, 0, 0, "../x") + Record(2, 1, 0, 0, 0, 0, "/etc/passwd") +
                                              Record(3, 1, 0, 0, 0, 0, "a/b") + Record(4, 1, 0, 0, 0, 0, "C:x") +
                                              Record(5, 1, 0, 0, 0, 0, "tree"),
                                          &err));
  // The folder is given with its trailing slash because it is joined to the name as plain text.
  const std::string printed =
      Printed([&] { EXPECT_EQ(LoadTso(track_, dir_.File("t.TSO"), dir_.File("none.DAT"), td_, dir_.File("sub/")), 1); });
  ASSERT_EQ(Sets().size(), 1u);
  EXPECT_EQ(Sets()[0].name, "tree");
  const std::string prefix = "TSO file '" + dir_.File("t.TSO") + "', line ";
  EXPECT_NE(printed.find(prefix + "3: the 3DO name '../x' of object 1 is not a plain file name; the object is skipped\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(prefix + "5: the 3DO name '/etc/passwd' of object 2"), std::string::npos);
  EXPECT_NE(printed.find(prefix + "7: the 3DO name 'a/b' of object 3"), std::string::npos);
  EXPECT_NE(printed.find(prefix + "9: the 3DO name 'C:x' of object 4"), std::string::npos);
  // An archive that cannot be opened is only reported; the load still returns 1 and finds the tree
  // in the folder.
  EXPECT_NE(printed.find("Could not load DAT file: '" + dir_.File("none.DAT") + "'\n"), std::string::npos);
}

TEST_F(TsoLoadTest, WithoutAListNothingHappens) {
  Load(Header(1) + Record(1, 1, 3, 3, 0, 0, "tree"));
  ASSERT_EQ(Sets().size(), 1u);
  // The set loaded first must outlive the failed load: LoadTso returns before it clears the store
  // when the list cannot be read.
  std::filesystem::remove(dir_.File("t.TSO"));
  const std::string printed = Printed([&] { EXPECT_EQ(LoadTso(track_, dir_.File("t.TSO"), dir_.File("t.DAT"), td_), -1); });
  EXPECT_EQ(printed, "Could not load TSO file - major underbukser (file expected: '" + dir_.File("t.TSO") + "')\n");
  EXPECT_EQ(Sets().size(), 1u);
}

// Gives the fuzz targets of the list and of the archive valid files to start from.
TEST_F(TsoLoadTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  // GTEST_SKIP returns from the test, so the paths below are built only when the variable is set.
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR is not set";
  const std::filesystem::path tso = std::filesystem::path(dir) / "tso_fuzzer";
  const std::filesystem::path dat = std::filesystem::path(dir) / "dat_fuzzer";
  std::filesystem::create_directories(tso);
  std::filesystem::create_directories(dat);
  Track3DO sample;
  BuildSampleTrack(sample, 2, 2);
  // The first list is plain export output. The second reaches modes 1, 2 and 3, all three lists, a
  // comment, an upper-case name, an object without vertices and a missing one.
  const std::string lists[] = {
      TsoText(sample),
      Header(2) + Record(1, 1, 3, 3, 0, 0, "tree", " by its footprint") + Record(2, 3, 50, 2, 1, 45, "TREE") +
          "2 infield\n" + Record(3, 2, 20, -3, 0, 0, "empty") + References({0, 1}) + Record(4, 1, 1, 1, 1, 1, "missing") +
          References({2}) + "1 outfield\n" + Record(5, 3, 120, 4, 0, 10, "tree") + References({1, 2}),
  };
  std::string err;
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    ASSERT_TRUE(common::WriteFileAtomically((tso / ("list" + std::to_string(i) + ".TSO")).string(), lists[i], &err)) << err;
  }
  const std::vector<std::uint8_t> tree = ObjectFileBytes(std::vector<Point3>{{-1, -1, 0}, {1, 1, 4}, {0, 2, 1}});
  // The two members share the same bytes but differ in their names, one of 4 upper-case letters
  // and one of 13 lower-case letters.
  ASSERT_TRUE(common::WriteFileAtomically((dat / "two.DAT").string(),
                                          DatArchiveBytes({{"TREE", tree}, {"abcdefghijklm", tree}}), &err));
  // The object file is also written by itself, without an archive around it.
  ASSERT_TRUE(common::WriteFileAtomically((dat / "tree.3do").string(), tree, &err));
}

}  // namespace
}  // namespace kurvex
