/*
 * Assembles a complete compiled track directly in a Track3DO from fixed formulas. BuildSampleTrack
 * first adds the pieces and keeps their cids, then builds each SLU's trees round its cid, and last
 * attaches the sets. The helpers intern vertices and planes in the track's pools while they build
 * nodes, so calling one changes the track as well as returning a tree. Tests pin digests of files
 * written from these tracks, so a changed coordinate or name here changes the bytes they expect.
 */
#include "object/track3do_fixture.h"

#include <string>

#include "trackside/trackside.h"

namespace kurvex {
namespace {

// The slot and the octant must come from the same coordinates, since nodes store them as a pair.
PoolRef Vertex(Track3DO& track, double x, double y, double z) {
  return PoolRef{track.vertices->InternVertex(x, y, z), Pool::Octant(x, y, z)};
}

PoolRef PlaneRef(Track3DO& track, const Plane& p) {
  return PoolRef{track.planes->InternPlane(p), Pool::Octant(p.nx, p.ny, p.nz)};
}

// A four-cornered polygon of the given class near (x, y), on a plane node.
NodePtr Polygon(Track3DO& track, int type, double x, double y) {
  auto polygon = MakeNode<PolygonNode>(type);
  polygon->set_colour(0x00FF8000 + type);
  const double corners[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (int k = 0; k < 4; ++k) {
    const PoolRef v = Vertex(track, x + corners[k][0], y + corners[k][1], 0.5);
    // Dividing by the 4 by 3 extent brings the last two arguments into 0 to 1: corner 2 passes (1,
    // 1).
    polygon->AddVertex(v.slot, v.kind, 0x10101010 * k, -1, corners[k][0] / 4, corners[k][1] / 3);
  }
  return polygon;
}

NodePtr OnPlane(Track3DO& track, NodePtr child, double x) {
  auto node = MakeNode<PlaneNode>(0x6);
  // The small shift with x gives each polygon of a group its own plane: x = 0 gives d = -0.5, x =
  // 10 gives -0.51.
  node->plane = PlaneRef(track, Plane{0, 0, 1, -0.5 - x * 1e-3});
  node->SetChild(0, std::move(child));
  return node;
}

NodePtr SluGroup(Track3DO& track, int slu, int cid, int polygons) {
  auto group = MakeNode<GroupNode>();
  for (int p = 0; p < polygons; ++p) {
    const double x = 10.0 * slu + 0.5 * p;
    if (p % 2 == 0) {
      // p is even here, so the names run road0, road2, road1 and then repeat.
      auto texture = MakeNode<TextureNode>(5, "road" + std::to_string(p % 3), 1,
                                                   Polygon(track, 0x81F, x, 0));
      group->AddChild(OnPlane(track, texture, x));
    } else {
      group->AddChild(OnPlane(track, Polygon(track, 0x820, x, 5), x));
    }
  }
  group->AddChild(MakeNode<T15RefNode>(cid));
  return group;
}

NodePtr Box(Track3DO& track, int slu) {
  auto box = MakeNode<BoxNode>();
  for (int k = 0; k < 8; ++k) {
    // The bits of k pick the corner: k = 5 sets the x and z bits, giving (10 * slu + 1, -2, 1).
    box->vertices[k] = Vertex(track, 10.0 * slu + (k & 1), -2.0 + (k >> 1 & 1), 1.0 * (k >> 2));
  }
  box->SetChild(Polygon(track, 0x81F, 10.0 * slu, -2));
  return box;
}

NodePtr Split(Track3DO& track, int slu, int cid) {
  auto node = MakeNode<PlaneNode>(0x7);
  node->plane = PlaneRef(track, Plane{1, 0, 0, -10.0 * slu});
  auto thresholds = MakeNode<ThresholdListNode>();
  thresholds->a = slu;
  thresholds->AddChild(25.5, Polygon(track, 0x81F, 10.0 * slu, 9));
  thresholds->AddChild(100, nullptr);
  node->SetChild(0, thresholds);
  node->SetChild(1, MakeNode<T15RefNode>(cid));
  return node;
}

// The four normals point into the piece, which spans ten units in x and -20 to 20 in y; piece 2
// lies between x = 20 and x = 30.
int AddRingPiece(Track3DO& track, int i) {
  const double x0 = 10.0 * i, x1 = x0 + 10;
  const PoolRef far = PlaneRef(track, Plane{-1, 0, 0, x1});
  const PoolRef left = PlaneRef(track, Plane{0, -1, 0, 20});
  const PoolRef near = PlaneRef(track, Plane{1, 0, 0, -x0});
  const PoolRef right = PlaneRef(track, Plane{0, 1, 0, 20});
  return track.trackside->AddPiece(right.slot, right.kind, left.slot, left.kind, near.slot,
                                   near.kind, far.slot, far.kind, 0, i);
}

}  // namespace

void BuildSampleTrack(Track3DO& track, int slus, int sets, int polygons) {
  std::vector<int> cids;
  // All pieces must exist before the next loop, because an SLU links to the cid of the piece after
  // it.
  for (int i = 0; i < slus; ++i) cids.push_back(AddRingPiece(track, i));
  for (int i = 0; i < slus; ++i) {
    SluEntry slu;
    slu.cid = cids[i];
    slu.subtrees[0] = SluGroup(track, i, cids[i], polygons);
    slu.subtrees[1] = Box(track, i);
    slu.subtrees[3] = MakeNode<T15RefNode>(cids[i]);
    slu.subtrees[6] = Split(track, i, cids[i]);
    slu.numbers->AppendNumber(i);
    slu.numbers->AppendNumber(i + 1);
    // The last subtree links the SLU's piece to its neighbours, as the mesh generator does.
    slu.subtrees[6]->SetPieceLinks(cids[(i + 1) % slus], cids[(i + slus - 1) % slus],
                                   *track.trackside);
    track.slus.push_back(std::move(slu));
    track.VisList.push_back(VisEntry{i, i});
    track.TFOList.push_back(cids[i]);
  }
  track.TFOList.push_back(-1);
  // The test on slus keeps the modulo below from dividing by zero on a track without pieces.
  for (int j = 0; j < sets && slus > 0; ++j) {
    const Placement place{10.0 * j + 1, 2.5, 0.25, 0.5, 0, 0.125, 1};
    const int id = track.trackside->AddSet(place, "set" + std::to_string(j), track.strings);
    track.trackside->AttachSet(cids[j % slus], id);
    // With one piece both indices come to 0, so the second attachment is skipped; with three, set
    // 2 joins pieces 2 and 0.
    if (slus > 1) track.trackside->AttachSet(cids[(j + 1) % slus], id);
  }
  track.fb_list.push_back(FbEntry{1, -1, 2.5, 0});
  track.fb_list.push_back(FbEntry{0.5, 0.25, -0.5, 3});
}

}  // namespace kurvex
