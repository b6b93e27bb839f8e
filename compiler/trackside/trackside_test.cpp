/*
 * Checks a store of T15 pieces and their sets, from pieces built by hand through geometry and
 * attachment to saved bytes and back. The helpers intern planes in a PlaneList and hand the store
 * slots, so later geometry and Save calls need that same list. Geometry has to be computed before
 * sets are attached by footprint or side, and names registered before Save, which gets no string
 * list. Reading runs the other way: AddT15 starts at one piece offset, follows links and collects
 * the sets it meets. Much of the behaviour is checked through the text printed under the t15
 * switch.
 */
#include "trackside/trackside.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "object/object_source.h"

namespace kurvex {
namespace {

// What fn prints with the t15 switch on.
std::string PrintedByT15(const std::function<void()>& fn) {
  Configuration c;
  c.switches[static_cast<int>(LogSwitch::t15)] = 1;
  ScopedConfiguration scope(c);
  ::testing::internal::CaptureStdout();
  // gtest allows one stdout capture at a time, so fn must not call PrintedByT15 itself. A failing
  // EXPECT inside fn prints into the captured text as well.
  fn();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Equal planes share one slot, so two boxes that meet at x = 10 refer to the same plane there. The
// second half of the reference comes from the direction of the normal and leaves d out.
PoolRef Intern(PlaneList& planes, const Plane& p) {
  return {planes.InternPlane(p), Pool::Octant(p.nx, p.ny, p.nz)};
}

// Adds a piece from its planes 1 to 4.
int AddPieceOf(Trackside& store, PlaneList& planes, const std::array<Plane, 4>& p, int section = 0) {
  // Separate initialisers run from left to right, so new slots are handed out in plane order 1 to
  // 4. Inside the argument list below the order would be unspecified, and the plane ids expected
  // by the save test could change.
  const PoolRef r1 = Intern(planes, p[0]), r2 = Intern(planes, p[1]), r3 = Intern(planes, p[2]),
                r4 = Intern(planes, p[3]);
  // AddPiece takes its planes in the order 4, 2, 3, 1, slot before kind, while the array p runs
  // from 1 to 4.
  return store.AddPiece(r4.slot, r4.kind, r2.slot, r2.kind, r3.slot, r3.kind, r1.slot, r1.kind, 0,
                        section);
}

// The box [x0, x1] × [y0, y1]: far and near planes across x, left and right across y.
std::array<Plane, 4> Box(double x0, double x1, double y0, double y1) {
  // A plane holds the points where nx·x + ny·y + nz·z + d = 0, so the wall at x1 has d = -x1. Both
  // walls of a pair have the same normal direction, and a bound of 0 gives d = -0.0, which shows
  // up in the printed geometry.
  return {Plane{1, 0, 0, -x1}, Plane{0, 1, 0, -y1}, Plane{1, 0, 0, -x0}, Plane{0, 1, 0, -y0}};
}

TEST(TracksideTest, PiecesKeepTheirPlanesAndLinks) {
  Trackside store;
  // All eight slot and kind values are chosen so that a mixed-up plane order shows: plane 4 is (4,
  // 0), plane 2 is (2, 1), plane 3 is (3, 2) and plane 1 is (1, 3). Offset -1 and section 12
  // follow.
  std::string out = PrintedByT15([&] { EXPECT_EQ(store.AddPiece(4, 0, 2, 1, 3, 2, 1, 3, -1, 12), 0); });
  EXPECT_EQ(out, "ant: 12, -1\n");
  EXPECT_EQ(store.AddPiece(0, 0, 0, 0, 0, 0, 0, 0, 0, 13), 1);
  EXPECT_EQ(store.PiecePlane(0, 1), (PoolRef{1, 3}));
  EXPECT_EQ(store.PiecePlane(0, 2), (PoolRef{2, 1}));
  EXPECT_EQ(store.PiecePlane(0, 3), (PoolRef{3, 2}));
  EXPECT_EQ(store.PiecePlane(0, 4), (PoolRef{4, 0}));
  // Cids are 0 and 1 here, so 2 and -1 lie just outside the range at either end and give an empty
  // result.
  EXPECT_FALSE(store.PiecePlane(2, 1).has_value());
  EXPECT_FALSE(store.PiecePlane(-1, 1).has_value());

  const T15Piece& p = store.Pieces()[0];
  EXPECT_EQ(p.offset, -1);
  EXPECT_EQ(p.plane5, -1);
  EXPECT_EQ(p.links, (std::array<int, 5>{-1, -1, -1, -1, -1}));

  struct Case {
    int cid, k, value, result;
  };
  // Link k runs from 1 to 5 and is kept at links[k - 1]. A k outside that range gives -2 and an
  // unknown cid gives -1; the value 9 in those cases must not turn up in the links checked
  // afterwards.
  for (const Case& c : {Case{0, 1, 1, 0}, Case{0, 5, 1, 0}, Case{1, 3, 0, 0}, Case{0, 6, 9, -2},
                        Case{0, 0, 9, -2}, Case{2, 1, 9, -1}, Case{-1, 2, 9, -1}}) {
    EXPECT_EQ(store.SetPieceLink(c.cid, c.k, c.value), c.result) << c.cid << "." << c.k;
  }
  EXPECT_EQ(store.Pieces()[0].links, (std::array<int, 5>{1, -1, -1, -1, 1}));
  EXPECT_EQ(store.Pieces()[1].links, (std::array<int, 5>{-1, -1, 0, -1, -1}));
  // The message comes before the checks, so a rejected call is logged too.
  out = PrintedByT15([&] { store.SetPieceLink(-1, 6, 7); });
  EXPECT_EQ(out, "nt15    -1.6 ->     7\n");
  EXPECT_EQ(store.PieceOffset(0), -1);
  // An unknown cid gives -1, the same answer as for piece 0, which was added with offset -1. The
  // result alone does not tell the two apart.
  EXPECT_EQ(store.PieceOffset(5), -1);
}

// A piece's set list starts empty and holds nothing until a set comes; a copied piece has a list
// of its own.
TEST(TracksideTest, SetListsAreCopiedWithTheirPieces) {
  T15Piece a;
  EXPECT_TRUE(a.set_ids.empty());
  EXPECT_EQ(a.set_ids.begin(), a.set_ids.end());
  a.set_ids.reserve(0);
  EXPECT_TRUE(a.set_ids.empty());
  a.set_ids.push_back(3);
  a.set_ids.push_back(7);

  T15Piece b = a;
  // Growing the copy must leave a at {3, 7}; with a shared buffer or count the 9 could reach both
  // pieces.
  b.set_ids.push_back(9);
  const auto ids = [](const T15Piece& p) { return std::vector<int>(p.set_ids.begin(), p.set_ids.end()); };
  EXPECT_EQ(ids(a), (std::vector<int>{3, 7}));
  EXPECT_EQ(ids(b), (std::vector<int>{3, 7, 9}));
  // Assignment replaces a list that already has three entries, so the 9 must go rather than stay
  // behind the two copied ids.
  b = a;
  EXPECT_EQ(ids(b), (std::vector<int>{3, 7}));
  a.set_ids.clear();
  EXPECT_TRUE(a.set_ids.empty());
  EXPECT_EQ(b.set_ids.size(), 2u);
}

TEST(TracksideTest, GeometryOfABoxPiece) {
  PlaneList planes;
  Trackside store;
  AddPieceOf(store, planes, Box(0, 10, 0, 4));
  // The store holds slots and no plane values, so the side, corners, centre and radius come into
  // being here, by looking the slots up in planes.
  const std::string out = PrintedByT15([&] { store.ComputePieceGeometry(planes); });
  const PieceGeometry& g = store.Geometry(0);
  EXPECT_EQ(store.Pieces()[0].side, 0);
  // Planes 3 and 4 pass through the origin (d = 0); their traces are still lines.
  const double corners[4][2] = {{10, 4}, {0, 4}, {0, 0}, {10, 0}};
  // Corner k is where plane k + 1 meets the next plane, and the last one wraps round to plane 1.
  // Corner 12 is x = 10 with y = 4, and corner 41 is x = 10 with y = 0.
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(g.corners[k].x, corners[k][0]) << k;
    EXPECT_DOUBLE_EQ(g.corners[k].y, corners[k][1]) << k;
  }
  EXPECT_DOUBLE_EQ(g.centre_x, 5);
  EXPECT_DOUBLE_EQ(g.centre_y, 2);
  // From the centre (5, 2) each corner is 5 away in x and 2 in y, and 25 + 4 = 29.
  EXPECT_DOUBLE_EQ(g.radius, std::sqrt(29.0));
  // The text pins the sign of zero too: Box negates its lower bounds, so planes 3 and 4 print
  // -0.000. Reordering the corner arithmetic can change these signs while the numeric checks above
  // still pass.
  EXPECT_EQ(out,
            "T15 cid      0 planes:\n"
            "p1: (     1.000,      0.000,      0.000) x   -10.000\n"
            "p2: (     0.000,      1.000,      0.000) x    -4.000\n"
            "p3: (     1.000,      0.000,      0.000) x    -0.000\n"
            "p4: (     0.000,      1.000,      0.000) x    -0.000\n"
            "Corner vertices:\n"
            " 12 (    10.000,      4.000)\n"
            " 23 (    -0.000,      4.000)\n"
            " 34 (     0.000,      0.000)\n"
            " 41 (    10.000,      0.000)\n"
            "Minx     -0.000 maxx     10.000\n"
            "Miny      0.000 maxy      4.000\n\n");

  EXPECT_TRUE(Trackside::Inside(g, 5, 2));
  EXPECT_TRUE(Trackside::Inside(g, 10, 4));  // on the boundary counts as inside
  EXPECT_FALSE(Trackside::Inside(g, 11, 2));
  EXPECT_FALSE(Trackside::Inside(g, 5, -0.5));
}

// A plane with a zero normal is replaced by its opposite (1 with 3, 2 with 4), moved by its own d,
// and the sign of that d becomes the side. In the first case plane 2 has d -3 and plane 4 is (0,
// 1, 0) with d -1, so plane 2 becomes (0, 1, 0) with d -4 and the side is -1.
TEST(TracksideTest, ADegeneratePlaneGivesTheSideAndTakesTheOppositeNormal) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    std::array<Plane, 4> planes;
    int side;
    int replaced;   // plane index replaced, or -1
    Plane becomes;  // what it becomes
  };
  const Case cases[] = {
      {"plane 2 with d -3", {Plane{1, 0, 0, -10}, Plane{0, 0, 0, -3}, Plane{1, 0, 0, 0}, Plane{0, 1, 0, -1}},
       -1, 1, Plane{0, 1, 0, -4}},
      {"outfield plane 2 with d -100", {Plane{1, 0, 0, -10}, Plane{0, 0, 0, -100}, Plane{1, 0, 0, 0}, Plane{0, 1, 0, 0}},
       -1, 1, Plane{0, 1, 0, -100}},
      {"infield plane 4 with d 100", {Plane{1, 0, 0, -10}, Plane{0, 1, 0, -4}, Plane{1, 0, 0, 0}, Plane{0, 0, 0, 100}},
       1, 3, Plane{0, 1, 0, 96}},
      {"only the first of two", {Plane{0, 0, 0, 2}, Plane{0, 1, 0, -4}, Plane{1, 0, 0, -1}, Plane{0, 0, 0, -5}},
       1, 0, Plane{1, 0, 0, 1}},
      // A true plane at 45° has components that sum to zero; it bounds the piece all the same.
      {"45 degrees", {Plane{s, -s, 0, -3}, Plane{0, 1, 0, -4}, Plane{s, -s, 0, 2}, Plane{0, 1, 0, 0}},
       0, -1, Plane{}},
  };
  for (const Case& c : cases) {
    PlaneList planes;
    Trackside store;
    AddPieceOf(store, planes, c.planes);
    store.ComputePieceGeometry(planes);
    EXPECT_EQ(store.Pieces()[0].side, c.side) << c.what;
    const PieceGeometry& g = store.Geometry(0);
    for (int k = 0; k < 4; ++k) {
      // Planes other than the replaced one must come through unchanged. In the case with two zero
      // normals this means that plane 4 keeps its zero normal and its d of -5.
      const Plane want = k == c.replaced ? c.becomes : c.planes[k];
      EXPECT_EQ(g.planes[k].nx, want.nx) << c.what << " plane " << k + 1;
      EXPECT_EQ(g.planes[k].ny, want.ny) << c.what << " plane " << k + 1;
      EXPECT_EQ(g.planes[k].d, want.d) << c.what << " plane " << k + 1;
    }
  }
}

TEST(TracksideTest, CornersOfParallelTracesStayAtTheOrigin) {
  PlaneList planes;
  Trackside store;
  // Planes 1 and 2 are parallel: corner 12 cannot be found.
  AddPieceOf(store, planes, {Plane{1, 0, 0, -10}, Plane{1, 0, 0, -8}, Plane{0, 1, 0, -2}, Plane{0, 1, 0, -6}});
  store.ComputePieceGeometry(planes);
  const PieceGeometry& g = store.Geometry(0);
  // The failure stays with the corner concerned: corner 23 is still found from x = 8 and y = 2,
  // giving (8, 2).
  EXPECT_EQ(g.corners[0].x, 0);
  EXPECT_EQ(g.corners[0].y, 0);
  EXPECT_DOUBLE_EQ(g.corners[1].x, 8);
  EXPECT_DOUBLE_EQ(g.corners[1].y, 2);
}

// Sets up five pieces whose cids follow the order of adding. Two boxes and two side pieces share
// section 3, so a match there depends on the side as well as the section. gtest builds a new
// fixture for every test, so set ids start at 0 each time.
class AttachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddPieceOf(store_, planes_, Box(0, 10, 0, 4), 3);    // cid 0, side 0
    AddPieceOf(store_, planes_, Box(10, 20, 0, 4), 3);   // cid 1, side 0
    // cid 2: infield of section 3 (side −1), cid 3: outfield of section 3 (side 1),
    // cid 4: infield of section 4.
    AddPieceOf(store_, planes_, {Plane{1, 0, 0, -10}, Plane{0, 0, 0, -100}, Plane{1, 0, 0, 0}, Plane{0, 1, 0, 0}}, 3);
    // Both section 3 side pieces also cover ground inside cid 0. Here plane 4 becomes y = -96,
    // since -4 + 100 = 96, so cid 3 spans y from -96 to 4; cid 2 spans 0 to 100. A footprint
    // result without them therefore shows that side pieces are passed over.
    AddPieceOf(store_, planes_, {Plane{1, 0, 0, -10}, Plane{0, 1, 0, -4}, Plane{1, 0, 0, 0}, Plane{0, 0, 0, 100}}, 3);
    AddPieceOf(store_, planes_, {Plane{1, 0, 0, -10}, Plane{0, 0, 0, -100}, Plane{1, 0, 0, 0}, Plane{0, 1, 0, 0}}, 4);
    // Has to follow the last AddPieceOf and come before any attaching: the side of a piece depends
    // on plane values that AddPiece is not given.
    store_.ComputePieceGeometry(planes_);
  }

  // Attaches an object with these vertices by its footprint; returns the cids it went to.
  std::vector<int> ByFootprint(const std::vector<std::array<double, 2>>& points) {
    VertexList vertices;
    // The box starts inside out, minima at 1e8 and maxima at -1e8, so the first point sets all
    // four bounds. Without points it stays that way, with centre 0 and radius -1e8.
    Footprint f{0, 0, -1e8, 1e8, -1e8, 1e8, -1e8};
    for (const auto& p : points) {
      vertices.InternPoint2D(p[0], p[1], 0);
      f.min_x = std::min(f.min_x, p[0]);
      f.max_x = std::max(f.max_x, p[0]);
      f.min_y = std::min(f.min_y, p[1]);
      f.max_y = std::max(f.max_y, p[1]);
    }
    f.centre_x = (f.min_x + f.max_x) / 2;
    f.centre_y = (f.min_y + f.max_y) / 2;
    // Needs a second pass, because the centre is known once all points have been through the box.
    for (const auto& p : points) f.radius = std::max(f.radius, std::hypot(p[0] - f.centre_x, p[1] - f.centre_y));
    const int id = store_.AttachByFootprint({1, 2, 3}, "tree", vertices, f, strings_);
    return AttachedTo(id);
  }

  // Looks from the pieces to the set, as the piece lists hold the link between them. A cid appears
  // once even if its list had the same set twice, so a double attachment would go unnoticed here.
  std::vector<int> AttachedTo(int set_id) const {
    std::vector<int> cids;
    for (const T15Piece& p : store_.Pieces()) {
      if (std::find(p.set_ids.begin(), p.set_ids.end(), set_id) != p.set_ids.end()) cids.push_back(p.cid);
    }
    return cids;
  }

  PlaneList planes_;
  Trackside store_;
  GStringList strings_;
};

TEST_F(AttachTest, FootprintNeedsAnOverlappingBoxAndAVertexInside) {
  EXPECT_EQ(ByFootprint({{2, 1}, {3, 2}}), (std::vector<int>{0}));
  // The vertices fall on different sides of the shared wall at x = 10: (9, 1) lies in cid 0 and
  // (11, 3) in cid 1, so one set goes to both.
  EXPECT_EQ(ByFootprint({{9, 1}, {11, 3}}), (std::vector<int>{0, 1}));
  // The same box as a piece's is no strict overlap.
  EXPECT_EQ(ByFootprint({{0, 0}, {10, 4}}), (std::vector<int>{}));
  // Box overlaps piece 0 but no vertex lies in it.
  EXPECT_EQ(ByFootprint({{-5, 1}, {-1, 3}, {-3, 20}, {12, 20}}), (std::vector<int>{}));
  // An object without vertices: the empty box of the loader is attached nowhere.
  EXPECT_EQ(ByFootprint({}), (std::vector<int>{}));
  // All five calls made a set, including the three whose set went to no piece, and the repeated
  // name was registered once.
  EXPECT_EQ(store_.Sets().size(), 5u);
  EXPECT_EQ(strings_.Count(), 1);
}

TEST_F(AttachTest, InfieldAndOutfieldGoBySideAndSection) {
  EXPECT_EQ(AttachedTo(store_.AttachInfield({}, "a", 3, strings_)), (std::vector<int>{2}));
  EXPECT_EQ(AttachedTo(store_.AttachInfield({}, "a", 4, strings_)), (std::vector<int>{4}));
  int id = -1;
  const std::string out = PrintedByT15([&] { id = store_.AttachOutfield({}, "b", 3, {7, 8, 9}, strings_); });
  EXPECT_EQ(AttachedTo(id), (std::vector<int>{3}));
  // The ID is 2 because the two infield calls took 0 and 1, and F is the cid. Five tests means one
  // for each piece in the store, with cid 3 the single match.
  EXPECT_NE(out.find("contains(?) this TSO (     7.000,      8.000) x     9.000\n"
                     "ASID, F:     3, ID:     2\n"
                     "no. of tests      5, no. successes:      1\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(AttachedTo(store_.AttachOutfield({}, "b", 9, {}, strings_)), (std::vector<int>{}));

  // Pieces refer to sets by id, so the store's sets and the id lists of the pieces have to be
  // emptied together; an id left behind would refer to a set that is gone.
  store_.ClearSets();
  EXPECT_TRUE(store_.Sets().empty());
  for (const T15Piece& p : store_.Pieces()) EXPECT_TRUE(p.set_ids.empty());
}

TEST(TracksideTest, SetsRegisterTheirNames) {
  GStringList strings;
  strings.AddString("bush");
  Trackside store;
  // "bush" fills offsets 0 to 4 with its terminating zero, so "tree" starts at 5. A name already
  // in the list gives back its old offset, as for sets 1 and 2.
  EXPECT_EQ(store.AddSet({1, 2, 3, 0.5, 0, 0, 1}, "tree", strings), 0);
  EXPECT_EQ(store.AddSet({4, 5, 6, 0, 0, 0, 2}, "bush", strings), 1);
  EXPECT_EQ(store.AddSet({}, "tree", strings), 2);
  EXPECT_EQ(strings.Count(), 2);
  // The checks after Restringing read through this same reference, so they see the new offsets
  // without fetching the sets again.
  const auto& sets = store.Sets();
  EXPECT_EQ(sets[0].name_offset, 5);
  EXPECT_EQ(sets[1].name_offset, 0);
  EXPECT_EQ(sets[2].name_offset, 5);
  EXPECT_EQ(sets[0].name, "tree");
  EXPECT_EQ(sets[0].number, 0);
  EXPECT_EQ(sets[0].transform_offset, -1);
  EXPECT_EQ(sets[1].z, 6);

  // The writer clears the string list and registers the names again, set names first.
  strings.Clear();
  // In the emptied list set 0 comes first, so "tree" moves to 0 and "bush" to 5, the reverse of
  // before. Offsets taken before the clearing no longer fit the list.
  const std::string out = PrintedByT15([&] { store.Restringing(strings); });
  EXPECT_EQ(out.rfind("Trackside::Restringing\n", 0), 0u) << out;
  EXPECT_EQ(sets[0].name_offset, 0);
  EXPECT_EQ(sets[1].name_offset, 5);
  EXPECT_EQ(sets[2].name_offset, 0);
  EXPECT_EQ(strings.Count(), 2);
}

// A store with two sets and three pieces: piece 0 lists both sets and links to 1 and back to
// itself, piece 1 lists set 1 and has a link to a cid that does not exist, piece 2 nothing.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddPieceOf(store_, planes_, Box(0, 10, 0, 4));
    AddPieceOf(store_, planes_, Box(10, 20, 0, 4));
    AddPieceOf(store_, planes_, Box(20, 30, 0, 4));
    store_.AddSet({1, 2, 3, 0.5, 0, 0, 1}, "tree", strings_);
    store_.AddSet({-1, -2, -3, 0, 0.25, 0, 2}, "stand", strings_);
    store_.AttachSet(0, 0);
    store_.AttachSet(0, 1);
    store_.AttachSet(1, 1);
    store_.SetPieceLink(0, 1, 1);
    store_.SetPieceLink(0, 3, 0);
    store_.SetPieceLink(1, 3, 0);
    // No piece has cid 42. SetPieceLink takes the value as it is, and Save writes -1 for it.
    store_.SetPieceLink(1, 5, 42);
    store_.Restringing(strings_);
  }

  // Saves after a 4-byte root pointer at tree base `base`, as the writer does.
  std::vector<std::uint8_t> Saved(int* written, int base = 0) {
    // Offsets in the saved data count from base, not from the start of the buffer. With base 8 the
    // first record sits at byte 12 and is known as offset 4.
    common::ByteWriter out;
    for (int i = 0; i < base + 4; ++i) out.PutU8(0xAB);
    *written = store_.Save(out, base, 4, planes_);
    return out.bytes();
  }

  PlaneList planes_;
  Trackside store_;
  GStringList strings_;
};

std::vector<std::int32_t> Words(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::vector<std::int32_t> words;
  for (std::size_t i = from; i + 4 <= bytes.size(); i += 4) {
    words.push_back(static_cast<std::int32_t>(common::LoadU32(bytes.data() + i)));
  }
  return words;
}

// Keeps the bits of the float, so that floats and integers can be compared in one list of words;
// 0.0 and -0.0 count as different.
std::int32_t FloatWord(float f) { return std::bit_cast<std::int32_t>(f); }

TEST_F(SaveTest, WritesSetsThenPiecesWithOffsets) {
  int written = 0;
  const auto bytes = Saved(&written, 8);
  // A set takes 48 bytes, 12 for its name record and 36 for its transform record. A piece takes 64
  // bytes and 16 more for each set it lists, so the total is 96 + 96 + 80 + 64 = 336.
  EXPECT_EQ(written, 2 * 48 + (64 + 32) + (64 + 16) + 64);
  ASSERT_EQ(bytes.size(), 12u + written);
  const auto w = Words(bytes, 12);
  const std::vector<std::int32_t> sets = {
      14, 0, 0, 19, FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(0.5f), 0, 0, FloatWord(1), 4,
      14, 5, 0, 19, FloatWord(-1), FloatWord(-2), FloatWord(-3), 0, FloatWord(0.25f), 0, FloatWord(2), 52};
  EXPECT_EQ(std::vector<std::int32_t>(w.begin(), w.begin() + 24), sets);
  // Piece 0 at 100, piece 1 at 196, piece 2 at 276. The plane ids: far 0, left 1, near 2, right 3
  // for piece 0, then the new far planes 4 and 5.
  const std::vector<std::int32_t> piece0 = {15, 0, 196, 1, -1, 2, 100, 3, -1, -1, -1, 0, 0, 0, 0, 2,
                                            FloatWord(1), FloatWord(2), FloatWord(3), 16,
                                            FloatWord(-1), FloatWord(-2), FloatWord(-3), 64};
  EXPECT_EQ(std::vector<std::int32_t>(w.begin() + 24, w.begin() + 48), piece0);
  const std::vector<std::int32_t> piece1 = {15, 4, -1, 1, -1, 0, 100, 3, -1, -1, -1, 0, 0, 0, 0, 1,
                                            FloatWord(-1), FloatWord(-2), FloatWord(-3), 64};
  EXPECT_EQ(std::vector<std::int32_t>(w.begin() + 48, w.begin() + 68), piece1);
  EXPECT_EQ(store_.PieceOffset(0), 100);
  EXPECT_EQ(store_.PieceOffset(2), 276);
  // Set 1 begins at 4 + 48 = 52 with its name record, and its transform record follows 12 bytes
  // later at 64.
  EXPECT_EQ(store_.Sets()[1].transform_offset, 64);
  EXPECT_EQ(store_.Sets()[1].name_record_offset, 52);
  // Links stay cids, so saving again writes the same bytes.
  EXPECT_EQ(store_.Pieces()[0].links[0], 1);
  int again = 0;
  EXPECT_EQ(Saved(&again, 8), bytes);
}

TEST(TracksideTest, SavingNothingWritesNothing) {
  Trackside store;
  PlaneList planes;
  common::ByteWriter out;
  out.PutI32(0);
  // The caller has already written the root pointer, so the 4 bytes are its own and Save adds
  // none. The headings are printed even for an empty store.
  const std::string printed = PrintedByT15([&] { EXPECT_EQ(store.Save(out, 0, 4, planes), 0); });
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(printed, "Trackside::Save\nGenOffsets\nSave t-f's\n");
}

TEST_F(SaveTest, ReadsBackWhatItSaved) {
  int written = 0;
  const auto bytes = Saved(&written);
  ObjectSource file(bytes, "round.3DO");
  Trackside read;
  // With base 0 the offsets are plain file positions, and piece 0 is at 100. The file holds name
  // offsets and no text, so the list that was used for saving must be passed again.
  std::string out = PrintedByT15([&] { EXPECT_EQ(read.AddT15(file, 100, strings_), 0); });
  ASSERT_TRUE(file.ok()) << file.problem();
  ASSERT_EQ(read.Pieces().size(), 2u);  // piece 2 is linked from nowhere
  ASSERT_EQ(read.Sets().size(), 2u);    // set 1 is met twice, kept once

  const T15Piece& p0 = read.Pieces()[0];
  EXPECT_EQ(p0.offset, 100);
  // An offset of -1 in the file reads back as link -3, while a piece made by AddPiece starts with
  // links of -1.
  EXPECT_EQ(p0.links, (std::array<int, 5>{1, -3, 0, -3, -3}));
  EXPECT_EQ(p0.planes[1], (PoolRef{1, 0}));
  EXPECT_EQ(std::vector<int>(p0.set_ids.begin(), p0.set_ids.end()), (std::vector<int>{0, 1}));
  EXPECT_EQ(std::vector<int>(read.Pieces()[1].set_ids.begin(), read.Pieces()[1].set_ids.end()), (std::vector<int>{1}));
  const TracksideSet& s = read.Sets()[1];
  EXPECT_EQ(s.name, "stand");
  EXPECT_EQ(s.transform.rot2, 0.25);
  EXPECT_EQ(s.transform.scale, 2);
  EXPECT_EQ(s.x, -1);
  EXPECT_EQ(s.transform_offset, 64);
  EXPECT_EQ(s.name_record_offset, 52);
  // Both pieces list set 1; it keeps the offset of the piece that was read first, 100, and not
  // 196.
  EXPECT_EQ(s.piece_offset, 100);

  // Offsets print in hex: 64 is 100 and C4 is 196. A piece gets its cid before its links are
  // followed, so the links back to piece 0 end in a "pants" line instead of a loop. The closing
  // line of a piece comes after those of the pieces it leads to, so cid 1 closes before cid 0.
  EXPECT_EQ(out,
            "AddT15 @ 0x      64.  0xf, 0x00000064, 2 sets\n"
            "Set @ 0x00000010, ASID, F:     0, ID:     0\n"
            "Set @ 0x00000040, ASID, F:     0, ID:     1\n"
            "\n"
            ": 0x      c4, 0xffffffff, 0x      64, 0xffffffff, 0xffffffff\n"
            "T-F children, (0x000000C4, 0xFFFFFFFF, 0x00000064, 0xFFFFFFFF), 0xFFFFFFFF\n"
            "AddT15 @ 0x      C4.  0xf, 0x000000C4, 1 sets\n"
            "Set @ 0x00000040, already added this set, t13offset:       40\n"
            "ASID, F:     1, ID:     1\n"
            "\n"
            ": 0xffffffff, 0xffffffff, 0x      64, 0xffffffff, 0xffffffff\n"
            "T-F children, (0xFFFFFFFF, 0xFFFFFFFF, 0x00000064, 0xFFFFFFFF), 0xFFFFFFFF\n"
            "AddT15 @ 0x      64.  pants\n"
            "T-F cid(     1), id(      C4), (     1), o1(    -3), o2(    -3), o3(     0), o4(    -3), o5(    -3)\n"
            "AddT15 @ 0x      64.  pants\n"
            "T-F cid(     0), id(      64), (     0), o1(     1), o2(    -3), o3(     0), o4(    -3), o5(    -3)\n");

  // Met again, e.g. through another list entry: the same cid, nothing read.
  out = PrintedByT15([&] { EXPECT_EQ(read.AddT15(file, 196, strings_), 1); });
  EXPECT_EQ(out, "AddT15 @ 0x      C4.  pants\n");
  EXPECT_EQ(read.AddT15(file, -1, strings_), -1);
  EXPECT_EQ(read.Pieces().size(), 2u);
}

// A tree of `count` pieces of no sets, each linking by link 1 to the next; the last links to -1.
std::vector<std::uint8_t> Chain(int count) {
  common::ByteWriter out;
  out.PutI32(0);
  for (int i = 0; i < count; ++i) {
    // Piece i starts at 4 + 64 · i, after the root word; in a chain of two, piece 0 links to 68.
    const int next = i + 1 < count ? 4 + 64 * (i + 1) : -1;
    for (std::int32_t w : {15, 0, next, 0, -1, 0, -1, 0, -1, -1, -1, 0, 0, 0, 0, 0}) out.PutI32(w);
  }
  return out.bytes();
}

TEST(TracksideReadTest, FollowsALongChainOfLinksWithoutRecursion) {
  // Following links by nested calls would need 100000 of them open at once. Cids still come out in
  // chain order, so piece i links to i + 1.
  const int count = 100000;
  const auto bytes = Chain(count);
  ObjectSource file(bytes, "chain.3DO");
  Trackside store;
  GStringList strings;
  EXPECT_EQ(store.AddT15(file, 4, strings), 0);
  ASSERT_TRUE(file.ok()) << file.problem();
  ASSERT_EQ(store.Pieces().size(), static_cast<std::size_t>(count));
  EXPECT_EQ(store.Pieces()[0].links[0], 1);
  EXPECT_EQ(store.Pieces()[count - 2].links[0], count - 1);
  EXPECT_EQ(store.Pieces()[count - 1].links[0], -3);
}

TEST(TracksideReadTest, RefusesRecordsTheDataDoesNotHold) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    std::int32_t offset;
  };
  const auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    common::StoreU32(b.data() + at, static_cast<std::uint32_t>(v));
  };
  // Chain(2) is 132 bytes long, with pieces at 4 and 68. Byte 60 of a piece is its set count and
  // byte 8 its first link. The bad link sits in the second piece, so a failure met further along
  // the chain has to reach the result of the first call. A count of 0x7FFFFFFF times 16 bytes does
  // not fit in 32 bits.
  const Case cases[] = {
      {"start outside the tree", [](auto&) {}, 1 << 20},
      {"negative offset", [](auto&) {}, -8},
      {"cut short", [](auto& b) { for (int i = 0; i < 4; ++i) b.pop_back(); }, 4 + 64},
      {"set count beyond the data", [&](auto& b) { put(b, 4 + 60, 0x7FFFFFFF); }, 4},
      {"negative set count", [&](auto& b) { put(b, 4 + 60, -2); }, 4},
      {"link outside the tree", [&](auto& b) { put(b, 4 + 64 + 8, 0x40000000); }, 4},
      {"set record outside the tree",
       [&](auto& b) {
         put(b, 4 + 60, 1);
         // Makes room for the one set entry straight after the fixed 64 bytes; the last word of
         // that entry, 12 bytes in, is the offset of the transform record.
         b.insert(b.begin() + 4 + 64, 16, 0);
         put(b, 4 + 64 + 12, 9999);
       },
       4},
  };
  for (const Case& c : cases) {
    auto bytes = Chain(2);
    c.spoil(bytes);
    ObjectSource file(bytes, "bad.3DO");
    Trackside store;
    GStringList strings;
    EXPECT_EQ(store.AddT15(file, c.offset, strings), -1) << c.what;
    EXPECT_FALSE(file.ok()) << c.what;
    EXPECT_FALSE(file.problem().empty()) << c.what;
  }
}

// Each piece claims 64 bytes of the file; these overlap, one every 16 bytes, each linking by
// link 5 to the next, so together they claim four times the file.
std::vector<std::uint8_t> OverlappingPieces(int size) {
  common::ByteWriter out;
  for (int p = 0; p < size; p += 4) {
    // The piece at 4 has its set count at 64, a multiple of 16, so it is 0. Its link 5 is at 40,
    // where 40 - 20 = 20 gives the start of the next piece.
    const int word = p % 16 == 0 ? 0 : p % 16 == 8 ? p - 20 : -1;  // set count, link 5, other
    // The last 64 bytes hold -1, so no link leads to a record that runs past the end.
    out.PutI32(p + 64 >= size ? -1 : word);
  }
  return out.bytes();
}

// One piece listing `sets` sets, each its own transform record, all naming one name record.
std::vector<std::uint8_t> SetsSharingAName(int sets) {
  common::ByteWriter out;
  for (std::int32_t w : {15, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1, 0, 0, 0, 0, sets}) out.PutI32(w);
  // For 40 sets the transforms start at 64 + 640 = 704 and the name record at 704 + 1440 = 2144,
  // which makes a file of 2156 bytes. The piece is at offset 0, with no root word before it.
  const int transforms = 64 + 16 * sets, name = transforms + 36 * sets;
  for (int i = 0; i < sets; ++i) {
    for (std::int32_t w : {0, 0, 0, transforms + 36 * i}) out.PutI32(w);
  }
  for (int i = 0; i < sets; ++i) {
    out.PutI32(19);
    for (int k = 0; k < 7; ++k) out.PutF32(1.0);
    out.PutI32(name);
  }
  for (std::int32_t w : {14, 0, 0}) out.PutI32(w);
  return out.bytes();
}

TEST(TracksideReadTest, RefusesToGrowBeyondTheFile) {
  GStringList strings;
  // Forty sets with this name need 8000 characters against a file of 2156 bytes, whereas "tree"
  // needs 160. Separate transform records keep the sets from being taken for one.
  strings.AddString(std::string(200, 'n'));
  {
    const auto bytes = OverlappingPieces(64 * 1024);
    ObjectSource file(bytes, "overlap.3DO");
    Trackside store;
    EXPECT_EQ(store.AddT15(file, 4, strings), -1);
    EXPECT_EQ(file.problem(), "the T15 pieces and trackside sets take more room than the file holds");
  }
  {
    const auto bytes = SetsSharingAName(40);
    ObjectSource file(bytes, "names.3DO");
    Trackside store;
    EXPECT_EQ(store.AddT15(file, 0, strings), -1);
    EXPECT_EQ(file.problem(), "the names of the trackside sets add up to more than the file's size");
  }
  {
    // The same with short names is a valid file.
    const auto bytes = SetsSharingAName(40);
    ObjectSource file(bytes, "names.3DO");
    GStringList short_names;
    short_names.AddString("tree");
    Trackside store;
    EXPECT_EQ(store.AddT15(file, 0, short_names), 0);
    EXPECT_TRUE(file.ok()) << file.problem();
    EXPECT_EQ(store.Sets().size(), 40u);
  }
}

TEST(TracksideTest, PrintPiecesListsPlaneSlotsWithLinks) {
  Trackside store;
  store.AddPiece(4, 0, 2, 0, 3, 0, 1, 0, 0, 0);
  // Piece 7 does not exist, and the listing still shows the link as stored, beside the slot of
  // plane 2. The last pair is plane 5, which AddPiece leaves at -1.
  store.SetPieceLink(0, 2, 7);
  const std::string out = PrintedByT15([&] { store.PrintPieces(); });
  EXPECT_EQ(out,
            "  1 T15's:\n"
            "cid:     0, po's:     1.[   -1]     2.[    7]     3.[   -1]     4.[   -1]    -1.[   -1]\n");
}

}  // namespace
}  // namespace kurvex
