/*
 * Compiles small made-up tracks and checks the geometry that comes out: cut lists, slice trees,
 * links between pieces and printed messages. A fixture gets sections and walls, is loaded into a
 * track description and split into SLUs, which are then built one by one into a shared compiled
 * object. Helpers walk the finished subtrees and return piece numbers, and the tests look those up
 * in the piece store. The tuning has to be in force before anything is cut or built, and the pass
 * that links pieces along the track runs only after the builds it has to join.
 */
#include "mesh/section_mesh.h"

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "mesh/slu.h"
#include "mesh/t15_pieces.h"
#include "object/track3do.h"
#include "track/groove.h"
#include "track/track_test_util.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

using testing::Loaded;
using testing::Printed;
using testing::TempDir;

// The piece counts expected below hold for these tuning values, so changing one means working the
// counts out again. One log switch is turned on per configuration, which lets a test compare the
// printed text without output from other switches mixed in.
Configuration Tuned(LogSwitch on = LogSwitch::nodes) {
  Configuration c;
  c.tuning.nu_l_one = 50;
  c.tuning.nu_l_two = 200;
  c.tuning.nu_d_one = 10;
  c.tuning.nu_d_two = 10;
  c.tuning.nu_d_three = 20;
  c.tuning.MAX_ERROR = 1;
  c.switches[static_cast<int>(on)] = 1;
  return c;
}

// Right barrier band, road, left barrier band, closing wall.
void AddTypicalWalls(TrackFixture& f, int s, std::int32_t first_zero2 = 0) {
  // The walls go in from right to left, the order in which the builder pairs them. Four walls make
  // three pairs, -8 to -7, -7 to 7 and 7 to 8, and each pair here becomes a group of its own. Only
  // this first wall takes the caller's flags; the other three stay at zero.
  f.AddWall(s, {-8, -8, 2048, 0, 1, 0, 0, first_zero2});
  f.AddWall(s, {-7, -7, 1, 0, 0, 0, 0, 0});
  f.AddWall(s, {7, 7, 2049, 0, 2, 0, 0, 0});
  f.AddWall(s, {8, 8, 10, 0, 0, 0, 0, 0});
}

// These are the lateral positions of the traces. The typical walls run parallel at 7 and 8 on
// either side, outside the outermost trace, so they add no crossing cuts.
TrackFixture Fixture() { return TrackFixture({-6, -2, 0, 2, 6}); }

// A compile of the SLUs of a track, one at a time.
struct Compiled {
  // The groove index takes its length from the member, not from the parameter, which has already
  // been moved from by then.
  explicit Compiled(TrackDescription t) : track(std::move(t)), groove(track.total_length) {
    slus = BuildSluList(track);
  }
  // A successful build appends its entry to the object, so entry i belongs to SLU i only when the
  // builds run in order from 0 and none fails.
  bool Build(int i) { return BuildSluMesh(ctx, slus.slus[std::size_t(i)]); }
  // The fatal assertion needs a function returning void and leaves only this function, so the
  // calling test carries on after a failed build.
  void BuildAll() {
    for (int i = 0; i < slus.Count(); ++i) ASSERT_TRUE(Build(i));
  }

  // Members are initialised in the order they are declared: groove needs track, and ctx needs
  // track, object and groove, so ctx comes after them. Builds made through ctx appear in object,
  // so ctx refers back into this struct, and a copy would go on building into the original.
  TrackDescription track;
  Track3DO object;
  GrooveIndex groove;
  SluList slus;
  PolygonContext ctx{track, object, groove};
};

// Lengths and lateral positions pass through the file's length units, so fractions come out
// within a few millionths of the round values.
void ExpectLists(const std::vector<CutList>& lists, const std::vector<std::vector<double>>& expected,
                 const std::string& what) {
  // The size checks are fatal because the loops below index both sides with the expected sizes.
  ASSERT_EQ(lists.size(), expected.size()) << what;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_EQ(lists[i].values().size(), expected[i].size()) << what << ", list " << i;
    for (std::size_t k = 0; k < expected[i].size(); ++k) {
      EXPECT_NEAR(lists[i][int(k)], expected[i][k], 1e-5) << what << ", list " << i;
    }
  }
}

TEST(SectionMesh, PieceCountsAndEvenCutsOfAStraight) {
  struct Case {
    double length;
    std::int32_t zero2;
    std::string printed;
    std::vector<std::vector<double>> lists;  // empty: not checked
  };
  // The flags sit on the first wall. Without them 100 m gives 10, 12 and 14 pieces; 0x800
  // multiplies these by 5 to 50, 60 and 70, 0x1000 doubles them to 20, 24 and 28, and 0x100 brings
  // them down to one piece, which leaves just the slice ends 0 and 1. The lists come in the order
  // low, medium, high.
  const std::vector<Case> cases = {
      // A length of 100 m in the file is a hair below 100 (1968503 units): 100.001 gives 10.
      {100.001, 0, "nupieces1=10, nupieces2=12, nupieces4=14\n", {}},
      {100.001, 0x100, "nupieces1=1, nupieces2=1, nupieces4=1\n", {{0, 1}, {0, 1}, {0, 1}}},
      {100.001, 0x800, "Increasing nu by 5 !\nnupieces1=50, nupieces2=60, nupieces4=70\n", {}},
      {100.001, 0x1000, "Increasing nu by 2 !\nnupieces1=20, nupieces2=24, nupieces4=28\n", {}},
      // N1 = 4 gives N2 = N4 = 4: the high list gets no even cuts.
      {40.001, 0, "nupieces1=4, nupieces2=4, nupieces4=4\n",
       {{0, 0.25, 0.5, 0.75, 1}, {0, 0.25, 0.5, 0.75, 1}, {0, 1}}},
  };
  ScopedConfiguration config(Tuned());
  for (const Case& c : cases) {
    TempDir dir;
    TrackFixture f = Fixture();
    f.AddStraight(c.length);
    AddTypicalWalls(f, 0, c.zero2);
    const TrackDescription track = Loaded(f, dir);
    const SluList slus = BuildSluList(track);
    std::vector<CutList> lists;
    // The whole output is compared, so one extra message would fail the case as well.
    EXPECT_EQ(Printed([&] { lists = SliceCutLists(track, slus.slus[0]); }), c.printed);
    ASSERT_EQ(lists.size(), 3u);
    if (!c.lists.empty()) ExpectLists(lists, c.lists, c.printed);
  }
}

TEST(SectionMesh, AWallLineCrossingATraceCutsEveryList) {
  ScopedConfiguration config(Tuned());
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddStraight(100);
  // The 0x100 flag holds the piece counts at one, so no even cut can land at 0.5 and hide a
  // missing crossing. The wall going from 1 to 3 meets the trace at 2 after (2 - 1) / (3 - 1) =
  // 0.5 of the length.
  f.AddWall(0, {-8, -8, 2048, 0, 1, 0, 0, 0x100});
  f.AddWall(0, {-7, -7, 1, 0, 0, 0, 0, 0});
  f.AddWall(0, {1, 3, 1, 0, 0, 0, 0, 0});  // crosses the trace at 2 halfway
  f.AddWall(0, {7, 7, 2049, 0, 2, 0, 0, 0});
  f.AddWall(0, {8, 8, 10, 0, 0, 0, 0, 0});
  const TrackDescription track = Loaded(f, dir);
  std::vector<CutList> lists;
  // The temporary SLU list lives until the end of the full expression, long enough for the call
  // that takes a reference into it.
  Printed([&] { lists = SliceCutLists(track, BuildSluList(track).slus[0]); });
  ExpectLists(lists, {{0, 0.5, 1}, {0, 0.5, 1}, {0, 0.5, 1}}, "crossing");
}

// ---- Trees ----

const PlaneNode& AsPlane(const NodePtr& n, int type) {
  // Two kinds of plane node, 0xB and 0x8, share this class, so the caller names the one it
  // expects. The cast itself is unchecked; the type number is what justifies it.
  EXPECT_TRUE(n);
  EXPECT_EQ(n->type(), type);
  return static_cast<const PlaneNode&>(*n);
}

// The number returned is an index into the store's piece list, which is how the tests use it.
int CidOf(const NodePtr& n) {
  EXPECT_TRUE(n);
  EXPECT_EQ(n->type(), 0xF);
  return static_cast<const T15RefNode&>(*n).cid;
}

// The bounds-checked access throws when a node has too few links, so a malformed tree fails the
// test at that point.
NodePtr Child(const NodePtr& n, std::size_t i) { return n->links().at(i).child; }

// The pieces a group node ends in, for the wall groups of a chain from its root.
std::vector<int> GroupPieces(NodePtr chain) {
  // Pieces come out from right to left, one per boundary node plus one for the closing group:
  // three groups mean two 0x8 nodes and then a 0x4 node. In a group the piece reference is the
  // last link, so whatever stands before it does not matter here.
  std::vector<int> pieces;
  while (chain && chain->type() == 0x8) {
    const NodePtr group = Child(chain, 3);
    pieces.push_back(CidOf(group->links().back().child));
    chain = Child(chain, 0);
  }
  EXPECT_TRUE(chain);
  if (chain) {
    EXPECT_EQ(chain->type(), 0x4);
    pieces.push_back(CidOf(chain->links().back().child));
  }
  return pieces;
}

// A slice root: infield and outfield pieces, the extremity box and the chain of groups.
struct SliceTree {
  // Piece numbers start at 0, so -1 marks a piece that was not found.
  int infield = -1;
  int outfield = -1;
  std::vector<int> groups;
};

// The child numbers swap between the two planes: the infield piece hangs on child 1 of the first,
// the outfield piece on child 0 of the second. The remaining child leads on towards the box and
// the chain.
SliceTree ReadSlice(const NodePtr& root) {
  SliceTree t;
  AsPlane(root, 0xB);
  t.infield = CidOf(Child(root, 1));
  const NodePtr outer = Child(root, 0);
  AsPlane(outer, 0xB);
  t.outfield = CidOf(Child(outer, 0));
  const NodePtr box = Child(outer, 1);
  EXPECT_EQ(box->type(), 0x19);
  t.groups = GroupPieces(Child(box, 0));
  return t;
}

TEST(SectionMesh, TypicalWallsMakeThreeGroupsWithTheRoadAsMainPiece) {
  ScopedConfiguration config(Tuned());
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddStraight(100);
  AddTypicalWalls(f, 0);
  Compiled c(Loaded(f, dir));
  Printed([&] { c.BuildAll(); });
  ASSERT_EQ(c.object.slus.size(), 1u);
  const SluEntry& e = c.object.slus[0];
  // Slots are counted from 1 and the array from 0. A straight has a single slice per resolution:
  // high in slot 1, medium in 5, low in 7.
  for (int slot : {1, 5, 7}) ASSERT_TRUE(e.subtrees[std::size_t(slot - 1)]) << slot;
  for (int slot : {2, 3, 4, 6}) EXPECT_FALSE(e.subtrees[std::size_t(slot - 1)]) << slot;
  const Trackside& store = *c.object.trackside;
  const SliceTree low = ReadSlice(e.subtrees[6]);
  ASSERT_EQ(low.groups.size(), 3u);
  // The main piece is the middle group of the low slice, the road between -7 and 7.
  EXPECT_EQ(e.cid, low.groups[1]);
  // The slice's own root planes: the infield's left plane and the outfield's right plane.
  EXPECT_EQ(AsPlane(e.subtrees[6], 0xB).plane, *store.PiecePlane(low.infield, 2));
  EXPECT_EQ(AsPlane(Child(e.subtrees[6], 0), 0xB).plane, *store.PiecePlane(low.outfield, 4));
  // Lateral links from infield to outfield, and each piece to its finer counterpart.
  const std::vector<int> row = {low.infield, low.groups[0], low.groups[1], low.groups[2], low.outfield};
  // The row runs from right to left, so link 1 leads to the left neighbour and link 3 back to the
  // right one.
  for (std::size_t i = 0; i + 1 < row.size(); ++i) {
    EXPECT_EQ(store.Pieces()[std::size_t(row[i])].links[1], row[i + 1]);
    EXPECT_EQ(store.Pieces()[std::size_t(row[i + 1])].links[3], row[i]);
  }
  const SliceTree medium = ReadSlice(e.subtrees[4]);
  const SliceTree high = ReadSlice(e.subtrees[0]);
  EXPECT_EQ(store.Pieces()[std::size_t(low.groups[1])].links[4], medium.groups[1]);
  EXPECT_EQ(store.Pieces()[std::size_t(medium.groups[1])].links[4], high.groups[1]);
  EXPECT_EQ(store.Pieces()[std::size_t(low.infield)].links[4], medium.infield);
  EXPECT_EQ(store.Pieces()[std::size_t(medium.outfield)].links[4], high.outfield);
  // With one slice per resolution there is no later slice start to record, so the four lon values
  // stay 0.
  EXPECT_EQ(e.numbers->numbers, std::vector<std::int32_t>(4, 0));
}

TEST(SectionMesh, HalfResolutionCornerFillsSlotsOneTwoFiveSeven) {
  ScopedConfiguration config(Tuned());
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddCorner(50, 90);
  // The 0x10000 flag on the first wall asks for the half resolution build: two high slices in
  // slots 1 and 2, but one medium and one low slice.
  AddTypicalWalls(f, 0, 0x10000);
  f.AddStraight(100);
  AddTypicalWalls(f, 1);
  Compiled c(Loaded(f, dir));
  ASSERT_EQ(c.slus.Count(), 2);  // the corner is one SLU
  std::string out;
  out = Printed([&] { c.BuildAll(); });
  EXPECT_NE(out.find("Half Resolution Corner!\n"), std::string::npos);
  const SluEntry& e = c.object.slus[0];
  for (int slot = 1; slot <= 7; ++slot) {
    const bool filled = slot == 1 || slot == 2 || slot == 5 || slot == 7;
    EXPECT_EQ(bool(e.subtrees[std::size_t(slot - 1)]), filled) << slot;
  }
  // lon values: the start, then the middle three times.
  const std::int32_t middle = MetresToFileUnits(c.slus.slus[0].length / 2);
  EXPECT_EQ(e.numbers->numbers, (std::vector<std::int32_t>{0, middle, middle, middle}));

  // Links 0 and 2, forward and back along the track, are read only after this pass, which needs
  // both SLUs in place.
  Printed([&] { SetPSFBPtrs(c.object); });
  const Trackside& store = *c.object.trackside;
  const SliceTree medium = ReadSlice(e.subtrees[4]);
  for (int cid : {medium.infield, medium.groups[0], medium.groups[1], medium.outfield}) {
    // -1 means no link. The medium pieces of such a corner have no neighbour along the track, but
    // link 4 still takes them to the first high half.
    EXPECT_EQ(store.Pieces()[std::size_t(cid)].links[0], -1) << cid;
    EXPECT_EQ(store.Pieces()[std::size_t(cid)].links[2], -1) << cid;
  }
  // The high halves follow one another; the medium pieces lead to the first half.
  const SliceTree first_half = ReadSlice(e.subtrees[0]);
  const SliceTree second_half = ReadSlice(e.subtrees[1]);
  EXPECT_EQ(store.Pieces()[std::size_t(first_half.groups[1])].links[0], second_half.groups[1]);
  EXPECT_EQ(store.Pieces()[std::size_t(second_half.groups[1])].links[2], first_half.groups[1]);
  EXPECT_EQ(store.Pieces()[std::size_t(medium.groups[1])].links[4], first_half.groups[1]);
}

TEST(SectionMesh, FullCornerFillsEverySlot) {
  ScopedConfiguration config(Tuned());
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddCorner(50, 90);
  AddTypicalWalls(f, 0);
  Compiled c(Loaded(f, dir));
  Printed([&] { c.BuildAll(); });
  const SluEntry& e = c.object.slus[0];
  // A full corner has four high slices in slots 1 to 4, two medium in 5 and 6 and one low in 7.
  // The lon values are the starts of the four high quarters.
  for (int slot = 1; slot <= 7; ++slot) EXPECT_TRUE(e.subtrees[std::size_t(slot - 1)]) << slot;
  const double len = c.slus.slus[0].length;
  EXPECT_EQ(e.numbers->numbers,
            (std::vector<std::int32_t>{0, MetresToFileUnits(len / 4), MetresToFileUnits(len / 2),
                                       MetresToFileUnits(3 * len / 4)}));
}

TEST(SectionMesh, ExtremityOutput) {
  ScopedConfiguration config(Tuned(LogSwitch::trackextremities));
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddStraight(100);
  AddTypicalWalls(f, 0);
  f.AddCorner(50, 90);
  AddTypicalWalls(f, 1);
  f.AddCorner(50, 90);
  AddTypicalWalls(f, 2, 0x10000);
  Compiled c(Loaded(f, dir));
  ASSERT_EQ(c.slus.Count(), 3);
  // Building the SLUs separately keeps the output of each in its own string.
  const std::string straight = Printed([&] { ASSERT_TRUE(c.Build(0)); });
  const std::string corner = Printed([&] { ASSERT_TRUE(c.Build(1)); });
  const std::string half = Printed([&] { ASSERT_TRUE(c.Build(2)); });
  const std::string rows = "Low-Res\nLeft:  \nRight: \nMed-Res\nLeft:  \nRight: \n";
  EXPECT_NE(straight.find("Extremity Vertices, section: 0\nr:l:" + rows + "High-Res\nLeft:  \nRight: \n"),
            std::string::npos) << straight;
  // The shared rows end after one medium pair, so the corner adds a second medium pair and then
  // four high ones, one pair per slice. The half resolution corner prints no extremities at all.
  EXPECT_NE(corner.find("Extremity Vertices, section: 1\n4r:4l:5r:5l:6r:6l:7r:7l:"
                        "Extremity Vertices, section: 1\n" + rows + "Left:  \nRight: \nHigh-Res\n" +
                        "Left:  \nRight: \nLeft:  \nRight: \nLeft:  \nRight: \nLeft:  \nRight: \n"),
            std::string::npos) << corner;
  EXPECT_EQ(half.find("Extremity"), std::string::npos) << half;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SectionMesh, StartLineOnlyInTheLastSectionAndTwoSluLinks) {
  ScopedConfiguration config(Tuned(LogSwitch::trackgrid));
  TempDir dir;
  TrackFixture f = Fixture();
  f.AddStraight(100);
  AddTypicalWalls(f, 0);
  f.AddStraight(50);
  AddTypicalWalls(f, 1);
  Compiled c(Loaded(f, dir));
  const std::string out = Printed([&] { c.BuildAll(); });
  // The first count uses only the message's opening words, so a line added in any other section
  // would raise it; the second pins down the section and the road's walls.
  EXPECT_EQ(Count(out, "Adding s/f line"), 1) << out;
  EXPECT_EQ(Count(out, "Adding s/f line, section 1, wall:     -7.0000 to      7.0000\n"), 1);

  Printed([&] { SetPSFBPtrs(c.object); });
  const Trackside& store = *c.object.trackside;
  for (int s = 0; s < 2; ++s) {
    // On a closed track of two SLUs the next and the previous one are the same. Low pieces link to
    // the main piece of that SLU, even from the infield and outfield, and not to their
    // counterparts there.
    const int other = c.object.slus[std::size_t(1 - s)].cid;
    const SliceTree low = ReadSlice(c.object.slus[std::size_t(s)].subtrees[6]);
    std::vector<int> pieces = low.groups;
    pieces.push_back(low.infield);
    pieces.push_back(low.outfield);
    for (int cid : pieces) {
      EXPECT_EQ(store.Pieces()[std::size_t(cid)].links[0], other) << "SLU " << s << " piece " << cid;
      EXPECT_EQ(store.Pieces()[std::size_t(cid)].links[2], other) << "SLU " << s << " piece " << cid;
    }
  }
  // The list holds the main pieces in SLU order and ends with -1.
  EXPECT_EQ(c.object.TFOList,
            (std::vector<int>{c.object.slus[0].cid, c.object.slus[1].cid, -1}));
}

// Walls the wall check does not stop, on the last section (which it never looks at).
TEST(SectionMesh, UnusualWallLayoutsStillGiveACompleteTreeOrAClearStop) {
  struct Case {
    const char* name;
    std::vector<FixtureWall> walls;
    int groups;  // -1: the section cannot be closed
  };
  // Pairs with the same kind of wall at both ends do not end a group. In the second case -8 to -7
  // joins -7 to -6, so four pairs give three groups. With two closing walls the chain ends at the
  // first, at 8, and the walls at 9 and 10 add no group.
  const std::vector<Case> cases = {
      {"one group", {{-8, -8, 2048, 0, 1, 0, 0, 0}, {-7, -7, 2048, 0, 1, 0, 0, 0}, {8, 8, 10, 0, 0, 0, 0, 0}}, 1},
      {"first pair no boundary",
       {{-8, -8, 2048, 0, 1, 0, 0, 0}, {-7, -7, 2048, 0, 1, 0, 0, 0}, {-6, -6, 1, 0, 0, 0, 0, 0},
        {7, 7, 2049, 0, 2, 0, 0, 0}, {8, 8, 10, 0, 0, 0, 0, 0}},
       3},
      {"two closing walls",
       {{-8, -8, 2048, 0, 1, 0, 0, 0}, {-7, -7, 1, 0, 0, 0, 0, 0}, {7, 7, 2049, 0, 2, 0, 0, 0},
        {8, 8, 10, 0, 0, 0, 0, 0}, {9, 9, 2050, 0, 1, 0, 0, 0}, {10, 10, 10, 0, 0, 0, 0, 0}},
       3},
      {"no closing wall", {{-8, -8, 2048, 0, 1, 0, 0, 0}, {-7, -7, 1, 0, 0, 0, 0, 0}, {7, 7, 2049, 0, 2, 0, 0, 0}}, -1},
      {"one wall", {{-8, -8, 2048, 0, 1, 0, 0, 0}}, -1},
  };
  ScopedConfiguration config(Tuned());
  for (const Case& k : cases) {
    TempDir dir;
    TrackFixture f = Fixture();
    f.AddStraight(100);
    for (const FixtureWall& w : k.walls) f.AddWall(0, w);
    Compiled c(Loaded(f, dir));
    bool built = false;
    const std::string out = Printed([&] { built = c.Build(0); });
    if (k.groups < 0) {
      EXPECT_FALSE(built) << k.name;
      EXPECT_NE(out.find("Section 0 has no closing wall"), std::string::npos) << k.name << out;
      // A refused section must leave no entry behind.
      EXPECT_TRUE(c.object.slus.empty()) << k.name;
      continue;
    }
    ASSERT_TRUE(built) << k.name;
    ASSERT_EQ(c.object.slus.size(), 1u) << k.name;
    const SluEntry& e = c.object.slus[0];
    for (int slot : {1, 5, 7}) {
      const SliceTree t = ReadSlice(e.subtrees[std::size_t(slot - 1)]);
      EXPECT_EQ(int(t.groups.size()), k.groups) << k.name;
      EXPECT_GE(t.infield, 0) << k.name;
      EXPECT_GE(t.outfield, 0) << k.name;
    }
    EXPECT_GE(e.cid, 0) << k.name;
    Printed([&] { SetPSFBPtrs(c.object); });
    EXPECT_EQ(c.object.TFOList, (std::vector<int>{e.cid, -1})) << k.name;
  }
}

bool AllFinite(const Pool& pool) {
  for (const PoolEntry& e : pool.Entries()) {
    if (!std::isfinite(e.w) || !std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) return false;
  }
  return true;
}

// The wall check never looks at lengths: a section of no length, the last one too (where the
// start/finish line would lie in its last 1.5 m), must not put an infinite or undefined
// coordinate into the pools.
TEST(SectionMesh, SectionsOfNoLengthGiveFiniteCoordinates) {
  ScopedConfiguration config(Tuned());
  // The index names the section that gets no length: a straight of length 0 for 0 and 2, a corner
  // of angle 0 for 1. The other two keep their normal size, so the empty one is tried first,
  // between neighbours and last.
  for (int zero : {0, 1, 2}) {
    TempDir dir;
    TrackFixture f = Fixture();
    for (int s = 0; s < 3; ++s) {
      if (s == 1) {
        f.AddCorner(50, s == zero ? 0 : 45);
      } else {
        f.AddStraight(s == zero ? 0 : 100);
      }
      AddTypicalWalls(f, s);
    }
    Compiled c(Loaded(f, dir));
    Printed([&] { c.BuildAll(); });
    // The section without length still gets its own entry.
    EXPECT_EQ(c.object.slus.size(), 3u) << zero;
    EXPECT_TRUE(AllFinite(*c.object.vertices)) << zero;
    EXPECT_TRUE(AllFinite(*c.object.planes)) << zero;
  }
}

}  // namespace
}  // namespace kurvex
