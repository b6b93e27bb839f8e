#pragma once
// The building operations the mesh generator uses to make nodes: texture lookups in the track's
// texture list, the texture node of a surface, the plane node that wraps a polygon with the
// polygon's own plane, and the group of polygon subtrees that ends in a reference to a T15
// piece.

#include <string>
#include <string_view>
#include <vector>

#include "object/node3d.h"
#include "object/track3do.h"

namespace kurvex {

class PlaneList;
class VertexList;

// Repeat lengths of a texture, in metres.
struct TextureRepeat {
  double near_far = 45.0;
  double left_right = 45.0;
};

// The name of the first entry, in file order, with this surface, subtype and side; the list's
// default name when there is none.
std::string FindTextureName(const TextureList& list, int surface, int subtype, int side);
// The repeat lengths of the first entry with this surface, subtype and side; 45 and 45 when
// there is none.
TextureRepeat FindTextureRepeat(const TextureList& list, int surface, int subtype, int side);

// The texture class of a surface type: 1-3 -> 0, 4-7 -> 1, 4001 and 4002 -> 10, 4003 -> 20,
// anything else 2.
int TextureClassOf(int surface);

// What a texture node of subtype 5 says of a surface: the name FindTextureName gives and the
// surface's class. Logs under tracktex. The name lives as long as the list.
struct TextureChoice {
  std::string_view name;
  int texture_class = 0;
};
TextureChoice ChooseTexture(int surface, int side, int subtype, const TextureList& list);

// A TextureNode of subtype 5 over `child`, named by FindTextureName(list, surface, subtype,
// side), with the surface's class and no string offset yet. Logs under tracktex.
NodeRef<TextureNode> MakeTextureNode(int surface, int side, int subtype, const TextureList& list,
                                     NodePtr child);

// The test the polygon plane has always used: P1 - P0 and P2 - P0 point the same way (atan2
// gives equal degrees) in the x-y plane and in the y-z plane.
bool SameDirections(const Point3& p0, const Point3& p1, const Point3& p2);

// A PlaneNode 0x6 over `child` (may be null) carrying the plane of `polygon`, oriented by the
// order of its first three vertices, found or added in `planes`. The plane (0, 1, 0), d = 0 is
// always interned first; it is the answer for a polygon of fewer than three vertices and, with
// "t6node.error" under trackpolys, for three vertices that give no plane (on one line or
// coincident).
NodeRef<PlaneNode> MakeT6Node(NodePtr child, const PolygonNode& polygon, const VertexList& vertices,
                              PlaneList& planes);
// The plane MakeT6Node gives a polygon of `count` vertices whose first three are a, b and c
// (ignored below three), without making the node.
PoolRef T6Plane(std::size_t count, PoolRef a, PoolRef b, PoolRef c, const VertexList& vertices,
                PlaneList& planes);

// One polygon subtree of a group, with the section, wall and flag its maker gave it (only the
// node is used to build the group).
struct T4GroupEntry {
  NodePtr node;
  int section = 0;
  int wall = 0;
  int flag = 0;
};

// An ordered list of polygon subtrees that becomes a GroupNode ending in a reference to the
// T15 piece that contains them.
class T4GroupList {
 public:
  void Append(NodePtr node, int section, int wall, int flag);
  // Appends the other list's entries in order; the nodes are shared, not copied.
  void AppendAll(const T4GroupList& other);
  // The same for a list that is not needed after: its entries are moved, not copied.
  void AppendAll(T4GroupList&& other);
  void SetId(int cid) { id_ = cid; }
  int id() const { return id_; }
  const std::vector<T4GroupEntry>& entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }

  // A new GroupNode with the entries' nodes in order and, last, a T15RefNode to the piece id
  // (-1 until SetId). Logs each entry under lists.
  NodeRef<GroupNode> BuildGroup() const;

 private:
  std::vector<T4GroupEntry> entries_;
  int id_ = -1;
};

}  // namespace kurvex
