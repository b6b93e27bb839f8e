/*
 * Builds the texture, plane and group nodes that wrap polygons in an object tree. Texture names,
 * repeats and classes are looked up from a surface, subtype and side, with defaults where the list
 * has no entry. A plane node gets its plane from the polygon's first three vertices, or the upward
 * plane if these give none. T4GroupList gathers finished nodes in order and turns them into one
 * group that ends with a reference to the list's own id.
 */
#include "object/node_building.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/console_output.h"
#include "frontend/configuration.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "track/track_description.h"

namespace kurvex {
namespace {

// The first entry matching all three keys wins, so order matters among duplicates. The pointer
// leads into list.entries and lasts only as long as that stays unchanged.
const TextureEntry* FindTexture(const TextureList& list, int surface, int subtype, int side) {
  for (const TextureEntry& e : list.entries) {
    if (e.surface == surface && e.subtype == subtype && e.side == side) return &e;
  }
  return nullptr;
}

Point3 PositionOf(const VertexList& vertices, PoolRef v, bool* found) {
  const PoolEntry* e = vertices.Get(v);
  // Only ever clears found, so several calls can share one flag that the caller has set to true.
  if (!e) {
    *found = false;
    return {};
  }
  return {e->x, e->y, e->z};
}

// Direction of (a, b) in degrees, as the collinearity test compares it.
double DirectionDeg(double a, double b) { return std::atan2(b, a) * kDegreesPerRadian; }

// Whether (a1, a2) and (b1, b2) give the same direction. Two directions whose sine apart is
// more than 1e-9 (the cross product against the lengths' product, squared) are far more ulps
// apart in angle than atan2's rounding could make equal; only nearly parallel ones, zero
// lengths, and anything not finite on the way need the comparison itself.
bool SameDirection(double a1, double a2, double b1, double b2) {
  const double cross = a1 * b2 - a2 * b1;
  // For (1, 0) and (0, 1) the cross product is 1, so this returns at once. For (1, 0) and (-1, 0)
  // it is 0, and the angles 0 and 180 then tell them apart. A NaN makes the test false and also
  // falls through.
  if (cross * cross > 1e-18 * (a1 * a1 + a2 * a2) * (b1 * b1 + b2 * b2)) return false;
  return DirectionDeg(a1, a2) == DirectionDeg(b1, b2);
}

// Returns a reference into the list, either an entry's name or the default, so the list has to
// outlive its use.
const std::string& TextureNameOf(const TextureList& list, int surface, int subtype, int side) {
  const TextureEntry* e = FindTexture(list, surface, subtype, side);
  return e ? e->mip_name : list.default_name;
}

}  // namespace

// Compares the differences from p0 by angle, first in x and y, then in y and z. From the origin,
// (1, 1, 1) and (2, 2, 2) give 45 degrees in both and pass; (-1, -1, -1) gives -135 and does not,
// so T6Plane leaves that case to Usable.
bool SameDirections(const Point3& p0, const Point3& p1, const Point3& p2) {
  const Point3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const Point3 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  return SameDirection(a.x, a.y, b.x, b.y) && SameDirection(a.y, a.z, b.y, b.z);
}

namespace {

// A plane made from points that have none (opposite directions on one line, or coincident
// points the direction test lets through) has no usable normal.
bool Usable(const Plane& p) {
  const bool finite = std::isfinite(p.nx) && std::isfinite(p.ny) && std::isfinite(p.nz) &&
                      std::isfinite(p.d);
  return finite && (p.nx != 0 || p.ny != 0 || p.nz != 0);
}

}  // namespace

std::string FindTextureName(const TextureList& list, int surface, int subtype, int side) {
  return std::string(TextureNameOf(list, surface, subtype, side));
}

TextureRepeat FindTextureRepeat(const TextureList& list, int surface, int subtype, int side) {
  const TextureEntry* e = FindTexture(list, surface, subtype, side);
  // Without an entry the repeat is value-initialised; the list's default name plays no part here.
  if (!e) return {};
  return {e->repeat_near_far, e->repeat_left_right};
}

int TextureClassOf(int surface) {
  if (surface >= 1 && surface <= 3) return 0;
  if (surface >= 4 && surface <= 7) return 1;
  if (surface == 4001 || surface == 4002) return 10;
  if (surface == 4003) return 20;
  return 2;
}

TextureChoice ChooseTexture(int surface, int side, int subtype, const TextureList& list) {
  if (LogOn(LogSwitch::tracktex)) {
    common::ConsolePrint("N5: surface %4d subtype %2d side %1d\n", surface, subtype, side);
  }
  // Side comes before subtype in this function's parameters but after it in the lookups. All are
  // ints, so the compiler would not notice a swap.
  return {TextureNameOf(list, surface, subtype, side), TextureClassOf(surface)};
}

NodeRef<TextureNode> MakeTextureNode(int surface, int side, int subtype, const TextureList& list,
                                     NodePtr child) {
  const TextureChoice texture = ChooseTexture(surface, side, subtype, list);
  return MakeNode<TextureNode>(5, std::string(texture.name), texture.texture_class, std::move(child));
}

PoolRef T6Plane(std::size_t count, PoolRef a, PoolRef b, PoolRef c, const VertexList& vertices,
                PlaneList& planes) {
  const Plane up{0, 1, 0, 0};
  // Interned before anything else, even if the polygon then gets its own plane. Pool ids follow
  // first addition, so moving this would change the numbering.
  const PoolRef up_ref{planes.InternPlane(up), Pool::Octant(up.nx, up.ny, up.nz)};
  if (count <= 2) return up_ref;

  bool found = true;
  const Point3 p0 = PositionOf(vertices, a, &found);
  const Point3 p1 = PositionOf(vertices, b, &found);
  const Point3 p2 = PositionOf(vertices, c, &found);
  const Plane plane = PlaneFromPoints(p0, p1, p2);
  // Positions that were not found are zeros, so the plane computed from them must be dropped here,
  // before it reaches the pool.
  if (!found || SameDirections(p0, p1, p2) || !Usable(plane)) {
    if (LogOn(LogSwitch::trackpolys)) common::ConsolePrint("t6node.error\n");
    return up_ref;
  }
  return PoolRef{planes.InternPlane(plane), Pool::Octant(plane.nx, plane.ny, plane.nz)};
}

NodeRef<PlaneNode> MakeT6Node(NodePtr child, const PolygonNode& polygon, const VertexList& vertices,
                              PlaneList& planes) {
  auto node = MakeNode<PlaneNode>(0x6);
  node->SetChild(0, std::move(child));
  const auto& v = polygon.vertices;
  // Polygons with fewer than three vertices pass empty references for the rest. T6Plane returns on
  // the count before looking at them.
  const auto ref = [&](std::size_t i) { return i < v.size() ? v[i].vertex : PoolRef{}; };
  node->plane = T6Plane(v.size(), ref(0), ref(1), ref(2), vertices, planes);
  return node;
}

void T4GroupList::Append(NodePtr node, int section, int wall, int flag) {
  entries_.push_back(T4GroupEntry{std::move(node), section, wall, flag});
}

void T4GroupList::AppendAll(const T4GroupList& other) {
  // Copy first: other may be this list.
  const std::vector<T4GroupEntry> copies = other.entries_;
  entries_.insert(entries_.end(), copies.begin(), copies.end());
}

void T4GroupList::AppendAll(T4GroupList&& other) {
  // Moving a list onto itself would end in clear() and lose everything, so this case copies and
  // doubles the entries instead.
  if (&other == this) return AppendAll(static_cast<const T4GroupList&>(other));
  entries_.insert(entries_.end(), std::make_move_iterator(other.entries_.begin()),
                  std::make_move_iterator(other.entries_.end()));
  other.entries_.clear();
}

// The entries stay in the list and the group shares their nodes, so a later change to a node shows
// in both. An empty list still gives a group with one child, the reference, which is what the
// extra place in Reserve is for.
NodeRef<GroupNode> T4GroupList::BuildGroup() const {
  auto group = MakeNode<GroupNode>();
  group->Reserve(entries_.size() + 1);
  const bool log = LogOn(LogSwitch::lists);
  bool first = true;
  for (const T4GroupEntry& e : entries_) {
    if (log) common::ConsolePrint("adding t4group root node\n%s", first ? "first" : "notfirst");
    first = false;
    group->AddChild(e.node);
  }
  group->AddChild(MakeNode<T15RefNode>(id_));
  return group;
}

}  // namespace kurvex
