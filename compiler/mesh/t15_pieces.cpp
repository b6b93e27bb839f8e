#include "mesh/t15_pieces.h"

#include <cstdio>

#include "frontend/configuration.h"
#include "mesh/mesh_log.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

// The side of an unbounded piece: a zero normal with a fixed constant.
constexpr Plane kInfieldRight{0, 0, 0, 100};
constexpr Plane kOutfieldLeft{0, 0, 0, -100};

constexpr int kGroupSide = 0;
constexpr int kInfieldSide = -1;
constexpr int kOutfieldSide = 1;

// The side given here is only what the piece was made as. The store's ComputePieceGeometry
// replaces it by its own rule (the sign of the zero-normal plane's d), which gives +1 to the
// infield piece (d = 100, right plane) and -1 to the outfield piece (d = -100, left plane);
// trackside attachment selects pieces by that computed side, and the file does not hold it.
int MakePiece(Trackside& trackside, PlaneList& planes, const Plane& right, const Plane& left,
              const Plane& near, const Plane& far, int side, int section) {
  const int r = planes.InternPlane(right);
  const int l = planes.InternPlane(left);
  const int n = planes.InternPlane(near);
  const int f = planes.InternPlane(far);
  MeshLog(LogSwitch::t15, "T15 made: R%5d, L%5d, N%5d, F%5d\n", r, l, n, f);
  const auto kind = [](const Plane& p) { return Pool::Octant(p.nx, p.ny, p.nz); };
  return trackside.AddPiece(r, kind(right), l, kind(left), n, kind(near), f, kind(far), side,
                            section);
}

void Link(Trackside& trackside, int cid, int k, int value) {
  // A link to a piece that does not exist is refused by the store; the result says no more
  // than the log line it prints.
  trackside.SetPieceLink(cid, k, value);
}

void LinkAlong(Trackside& trackside, int behind, int ahead) {
  Link(trackside, behind, 1, ahead);
  Link(trackside, ahead, 3, behind);
}

int MainOf(const Track3DO& track, std::size_t i) { return track.slus[i].cid; }

// Links every piece of the entry's whole-SLU low-resolution tree (slot 7).
void LinkLowTree(Track3DO& track, std::size_t i, int forward, int backward) {
  const NodePtr& low = track.slus[i].subtrees[6];
  if (low) low->SetPieceLinks(forward, backward, *track.trackside);
}

}  // namespace

int MakeGroupPiece(Trackside& trackside, PlaneList& planes, const Point3& right_start,
                   const Point3& right_end, const Point3& left_start, const Point3& left_end,
                   const Plane& near, const Plane& far, int section) {
  return MakePiece(trackside, planes, VerticalPlaneThrough(right_start, right_end),
                   VerticalPlaneThrough(left_start, left_end), near, far, kGroupSide, section);
}

int MakeInfieldPiece(Trackside& trackside, PlaneList& planes, const Point3& first_start,
                     const Point3& first_end, const Plane& near, const Plane& far, int section) {
  return MakePiece(trackside, planes, kInfieldRight, VerticalPlaneThrough(first_start, first_end),
                   near, far, kInfieldSide, section);
}

int MakeOutfieldPiece(Trackside& trackside, PlaneList& planes, const Point3& closing_start,
                      const Point3& closing_end, const Plane& near, const Plane& far,
                      int section) {
  return MakePiece(trackside, planes, VerticalPlaneThrough(closing_start, closing_end),
                   kOutfieldLeft, near, far, kOutfieldSide, section);
}

void LinkAcrossSlices(Trackside& trackside, SluLayout layout, std::span<const int> cids) {
  const auto finer = [&](std::size_t coarse, std::size_t fine) {
    if (coarse < cids.size() && fine < cids.size()) Link(trackside, cids[coarse], 5, cids[fine]);
  };
  const auto along = [&](std::size_t behind, std::size_t ahead) {
    if (behind < cids.size() && ahead < cids.size()) LinkAlong(trackside, cids[behind], cids[ahead]);
  };
  switch (layout) {
    case SluLayout::kStraight:
      finer(0, 1);
      finer(1, 2);
      break;
    case SluLayout::kHalfResolutionCorner:
      finer(0, 1);
      finer(1, 2);
      along(2, 3);
      break;
    case SluLayout::kFullCorner:
      // Slices: whole, two halves, four quarters. The second and third quarters lie in
      // different halves and stay unlinked.
      finer(0, 1);
      finer(1, 3);
      finer(2, 5);
      along(1, 2);
      along(3, 4);
      along(5, 6);
      break;
  }
}

void LinkFirstGroup(Trackside& trackside, int group, int infield) {
  Link(trackside, group, 4, infield);
  Link(trackside, infield, 2, group);
  Link(trackside, infield, 4, -1);
  // The step that links a previous group to a new one runs for the first group too, with no
  // previous group: the store refuses it.
  Link(trackside, -1, 2, group);
}

void LinkNextGroup(Trackside& trackside, int group, int previous) {
  Link(trackside, group, 4, previous);
  Link(trackside, previous, 2, group);
}

void LinkLastGroup(Trackside& trackside, int group, int previous, int outfield) {
  Link(trackside, group, 4, previous);
  Link(trackside, group, 2, outfield);
  Link(trackside, outfield, 4, group);
  Link(trackside, previous, 2, group);
}

void SetPSFBPtrs(Track3DO& track) {
  track.TFOList.clear();
  const std::size_t count = track.slus.size();
  if (count == 0) {
    track.TFOList.push_back(-1);
    return;
  }
  const std::size_t m = count - 1;
  MeshLog(LogSwitch::trackmanic, "SetPSFBPtrs\n");
  MeshLog(LogSwitch::trackmanic, "ffff=%d\n", MainOf(track, 0));
  track.TFOList.push_back(MainOf(track, 0));
  if (m == 0) {
    // One SLU is its own neighbour both ways.
    LinkLowTree(track, 0, MainOf(track, 0), MainOf(track, 0));
    MeshLog(LogSwitch::trackmanic, "First (ct1=%d), ff=%d, bbbb=%d\n", MainOf(track, 0),
        MainOf(track, 0), MainOf(track, 0));
    track.TFOList.push_back(-1);
    return;
  }
  for (std::size_t i = 1; i < m; ++i) {
    MeshLog(LogSwitch::trackmanic, "for ct1 %d, f=%d, b=%d\n", MainOf(track, i), MainOf(track, i + 1),
        MainOf(track, i - 1));
    LinkLowTree(track, i, MainOf(track, i + 1), MainOf(track, i - 1));
    track.TFOList.push_back(MainOf(track, i));
  }
  LinkLowTree(track, m, MainOf(track, 0), MainOf(track, m - 1));
  MeshLog(LogSwitch::trackmanic, "Last (ct1=%d), ffff=%d, bb=%d\n", MainOf(track, m), MainOf(track, 0),
      MainOf(track, m - 1));
  MeshLog(LogSwitch::trackmanic, "bbbb=%d\n", MainOf(track, m));
  track.TFOList.push_back(MainOf(track, m));
  LinkLowTree(track, 0, MainOf(track, 1), MainOf(track, m));
  MeshLog(LogSwitch::trackmanic, "First (ct1=%d), ff=%d, bbbb=%d\n", MainOf(track, 0),
      MainOf(track, 1), MainOf(track, m));
  track.TFOList.push_back(-1);
}

}  // namespace kurvex
