#include "mesh/t15_pieces.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

std::string PrintedWith(LogSwitch s, const std::function<void()>& fn) {
  Configuration c;
  c.switches[static_cast<int>(s)] = 1;
  ScopedConfiguration scope(c);
  ::testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// A straight slice from x = 0 to x = 10 with lines at lateral y.
const Point3 kStart0{0, -5, 0}, kEnd0{10, -5, 0};
const Point3 kStart1{0, 5, 0}, kEnd1{10, 5, 0};
// Cut planes run from the left line to the right one, so their normals point forward.
const Plane kNear = VerticalPlaneThrough({0, 5, 0}, {0, -5, 0});
const Plane kFar = VerticalPlaneThrough({10, 5, 0}, {10, -5, 0});

Plane PlaneOfPiece(const Trackside& store, const PlaneList& planes, int cid, int k) {
  return planes.PlaneAt(*store.PiecePlane(cid, k));
}

TEST(T15Pieces, GroupPieceInternsRightLeftNearFarAndLogsTheirIndices) {
  Trackside store;
  PlaneList planes;
  int cid = -1;
  const std::string out = PrintedWith(LogSwitch::t15, [&] {
    cid = MakeGroupPiece(store, planes, kStart0, kEnd0, kStart1, kEnd1, kNear, kFar, 3);
  });
  // All four normals ((0, 1, 0) twice, (1, 0, 0) twice) fall into bucket 7, so the bucket
  // indices and the ids both follow the interning order right, left, near, far.
  for (int k = 1; k <= 4; ++k) {
    const PoolRef ref = *store.PiecePlane(cid, k);
    const int expected_id = k == 4 ? 0 : k == 2 ? 1 : k == 3 ? 2 : 3;
    EXPECT_EQ(ref.kind, 7);
    EXPECT_EQ(planes.Id(ref), expected_id) << "plane " << k;
  }
  EXPECT_EQ(out, "T15 made: R    0, L    1, N    2, F    3\nant: 3, 0\n");
  const T15Piece& p = store.Pieces()[cid];
  EXPECT_EQ(p.side, 0);
  EXPECT_EQ(p.section, 3);
  for (int link : p.links) EXPECT_EQ(link, -1);
  // Both side normals point to the left of travel (+y on a track heading +x).
  EXPECT_GT(PlaneOfPiece(store, planes, cid, 4).ny, 0.99);
  EXPECT_GT(PlaneOfPiece(store, planes, cid, 2).ny, 0.99);
}

TEST(T15Pieces, InfieldAndOutfieldHaveAFixedUnboundedSide) {
  Trackside store;
  PlaneList planes;
  const int in = MakeInfieldPiece(store, planes, kStart0, kEnd0, kNear, kFar, 0);
  const int out = MakeOutfieldPiece(store, planes, kStart1, kEnd1, kNear, kFar, 0);
  EXPECT_EQ(store.Pieces()[in].side, -1);
  EXPECT_EQ(store.Pieces()[out].side, 1);
  const PoolRef in_right = *store.PiecePlane(in, 4);
  const PoolRef out_left = *store.PiecePlane(out, 2);
  EXPECT_EQ(in_right.kind, 7);
  EXPECT_EQ(out_left.kind, 7);
  const Plane r = planes.PlaneAt(in_right), l = planes.PlaneAt(out_left);
  EXPECT_EQ(r.nx, 0);
  EXPECT_EQ(r.ny, 0);
  EXPECT_EQ(r.nz, 0);
  EXPECT_EQ(r.d, 100);
  EXPECT_EQ(l.d, -100);
  EXPECT_NEAR(PlaneOfPiece(store, planes, in, 2).d, VerticalPlaneThrough(kStart0, kEnd0).d, 0);
  EXPECT_NEAR(PlaneOfPiece(store, planes, out, 4).d, VerticalPlaneThrough(kStart1, kEnd1).d, 0);

  // The store's own rule then names the pieces by the sign of that d.
  store.ComputePieceGeometry(planes);
  EXPECT_EQ(store.Pieces()[in].side, 1);
  EXPECT_EQ(store.Pieces()[out].side, -1);
}

// Pieces with no planes worth looking at: only their links are tested.
std::vector<int> MakePieces(Trackside& store, int n) {
  std::vector<int> cids;
  for (int i = 0; i < n; ++i) cids.push_back(store.AddPiece(0, 7, 0, 7, 0, 7, 0, 7, 0, 0));
  return cids;
}

using Links = std::array<int, 5>;

TEST(T15Pieces, LinksAcrossSlicesOfEveryLayout) {
  struct Case {
    SluLayout layout;
    std::vector<Links> expected;  // per slice: links 1 to 5
  };
  const std::vector<Case> cases = {
      {SluLayout::kStraight, {{-1, -1, -1, -1, 1}, {-1, -1, -1, -1, 2}, {-1, -1, -1, -1, -1}}},
      {SluLayout::kHalfResolutionCorner,
       {{-1, -1, -1, -1, 1}, {-1, -1, -1, -1, 2}, {3, -1, -1, -1, -1}, {-1, -1, 2, -1, -1}}},
      {SluLayout::kFullCorner,
       {{-1, -1, -1, -1, 1},
        {2, -1, -1, -1, 3},
        {-1, -1, 1, -1, 5},
        {4, -1, -1, -1, -1},
        {-1, -1, 3, -1, -1},
        {6, -1, -1, -1, -1},
        {-1, -1, 5, -1, -1}}},
  };
  for (const Case& c : cases) {
    Trackside store;
    const std::vector<int> cids = MakePieces(store, int(SlicesOf(c.layout).size()));
    LinkAcrossSlices(store, c.layout, cids);
    for (std::size_t i = 0; i < cids.size(); ++i) {
      EXPECT_EQ(store.Pieces()[cids[i]].links, c.expected[i])
          << "layout " << int(c.layout) << " slice " << i;
    }
  }
}

TEST(T15Pieces, LateralLinksFromInfieldToOutfield) {
  Trackside store;
  const std::vector<int> p = MakePieces(store, 5);  // infield, three groups, outfield
  const std::string out = PrintedWith(LogSwitch::t15, [&] {
    LinkFirstGroup(store, p[1], p[0]);
    LinkNextGroup(store, p[2], p[1]);
    LinkLastGroup(store, p[3], p[2], p[4]);
  });
  EXPECT_EQ(store.Pieces()[p[0]].links, (Links{-1, 1, -1, -1, -1}));
  EXPECT_EQ(store.Pieces()[p[1]].links, (Links{-1, 2, -1, 0, -1}));
  EXPECT_EQ(store.Pieces()[p[2]].links, (Links{-1, 3, -1, 1, -1}));
  EXPECT_EQ(store.Pieces()[p[3]].links, (Links{-1, 4, -1, 2, -1}));
  EXPECT_EQ(store.Pieces()[p[4]].links, (Links{-1, -1, -1, 3, -1}));
  // The first group also sets the link of a previous group that does not exist.
  EXPECT_NE(out.find("nt15    -1.2 ->     1\n"), std::string::npos) << out;
}

// A track of n SLUs whose low tree holds its main piece and one more piece.
void AddSlus(Track3DO& track, int n) {
  for (int i = 0; i < n; ++i) {
    const std::vector<int> cids = MakePieces(*track.trackside, 2);
    auto group = MakeNode<GroupNode>();
    group->AddChild(MakeNode<T15RefNode>(cids[0]));
    group->AddChild(MakeNode<T15RefNode>(cids[1]));
    SluEntry entry;
    entry.subtrees[6] = group;
    entry.cid = cids[1];
    track.slus.push_back(std::move(entry));
  }
}

int Forward(const Track3DO& t, int cid) { return t.trackside->Pieces()[cid].links[0]; }
int Backward(const Track3DO& t, int cid) { return t.trackside->Pieces()[cid].links[2]; }

TEST(T15Pieces, PsfbPointersCloseTheLoop) {
  for (int n : {1, 2, 3, 5}) {
    Track3DO track;
    AddSlus(track, n);
    SetPSFBPtrs(track);
    std::vector<int> expected_tfo;
    for (int i = 0; i < n; ++i) expected_tfo.push_back(track.slus[i].cid);
    expected_tfo.push_back(-1);
    EXPECT_EQ(track.TFOList, expected_tfo) << n << " SLUs";
    for (int i = 0; i < n; ++i) {
      const int next = track.slus[(i + 1) % n].cid;
      const int previous = track.slus[(i + n - 1) % n].cid;
      for (int cid : {2 * i, 2 * i + 1}) {
        EXPECT_EQ(Forward(track, cid), next) << n << " SLUs, piece " << cid;
        EXPECT_EQ(Backward(track, cid), previous) << n << " SLUs, piece " << cid;
      }
    }
  }
}

TEST(T15Pieces, PsfbPointersLog) {
  Track3DO track;
  AddSlus(track, 3);  // main pieces 1, 3, 5
  const std::string out = PrintedWith(LogSwitch::trackmanic, [&] { SetPSFBPtrs(track); });
  EXPECT_EQ(out,
            "SetPSFBPtrs\nffff=1\nfor ct1 3, f=5, b=1\nLast (ct1=5), ffff=1, bb=3\nbbbb=5\n"
            "First (ct1=1), ff=3, bbbb=5\n");
}

}  // namespace
}  // namespace kurvex
