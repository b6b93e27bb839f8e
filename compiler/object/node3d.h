#pragma once
// The typed node tree of object files.
//
// Every record of a tree starts with its 32-bit type id, which fixes the record's layout, its
// children and the class that holds it in memory. All fields are 32-bit little-endian words;
// floats are kept as doubles and rounded to single precision when written. A child is
// referred to by the offset of its record relative to the tree base, -1 for none.
//
//   id            class                record after the type word                         bytes
//   0x3, 0xA03    ParamNode            a, b, string offset, value (float), c                  24
//   0x4           GroupNode            n, n child offsets                                 8 + 4n
//   0x5           TextureNode          child, subtype, then subtype 1: string offset;         16
//                                      4: class; 5: string offset, class                 16 / 20
//   0x6..0xB      PlaneNode            plane, 1, 2, 4, 3, 3, 2 children                     12..24
//   0xD,0x13,0x16 TransformNode        seven floats, child                                    36
//   0xE           NameNode             string offset, number                                  12
//   0xF           T15RefNode           no record: the parent points at the piece record        0
//   0x10, 0x17    NumberListNode       n, n numbers                                       8 + 4n
//   0x11          ThresholdListNode    a, b, c, n, n pairs (value float, child)          20 + 8n
//   0x14          IntPairNode          a, b                                                   12
//   0x19          BoxNode              eight vertices, child                                  40
//   0x815         LineNode             a, vertex 1, vertex 2                                  16
//   polygons      see PolygonLayout    header words, n, [n (tx, ty)], n vertices, values
//
// The polygons the compiler builds are held packed (PackedPolygonNode): one node that writes
// the polygon, texture and plane records a chain of three nodes would write.
//
// Plane and vertex references are (slot, kind) pairs into the pools in memory and final
// indices on disk. A reference read from a file keeps the index as read with kind -1.
// String references are byte offsets into the string block; nodes keep their own copy of the
// text and the offset that Restring last gave it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mesh/pool.h"
#include "object/node_memory.h"
#include "object/node_ref.h"

namespace common {
class ByteWriter;
}

namespace kurvex {

class GStringList;
class ObjectSource;
class PlaneList;
class Trackside;
class VertexList;

class Node3D;
using NodePtr = NodeRef<Node3D>;

// Where the pool entries and T15 pieces a part of a compile built (mesh/mesh_parts.h) lie once
// the part is merged into the whole compiled track.
struct NodeRenumbering {
  const PoolRemap& vertices;
  const PoolRemap& planes;
  int cid_offset = 0;
  // The whole's cid for a part's piece cid; -1 (no piece) stays.
  int Cid(int cid) const { return cid >= 0 ? cid + cid_offset : cid; }
};

// One child of a node: the child (shared: a node may sit under several parents, each writing
// its own copy) and its offset as read or last written. Two words.
struct NodeLink {
  NodePtr child;
  std::int32_t offset = -1;
};
using NodeLinks = std::vector<NodeLink, NodeAllocator<NodeLink>>;

// The abstract node. The ten numbered operations keep their order; 7 to 9 belong to the polygon
// classes and nothing calls them. links() and OwnBytes() let the walks over a tree (layout,
// checks) treat leaves, parents and packed polygons alike.
//
// Nodes are made with MakeNode and held through NodeRef (node_ref.h), which counts the
// references in the node itself. Their memory comes from the node blocks (node_memory.h); the
// virtual destructor hands the block's size back to them.
class Node3D {
 public:
  explicit Node3D(int type) : type_(type) {}
  virtual ~Node3D() = default;
  Node3D(const Node3D&) = delete;
  Node3D& operator=(const Node3D&) = delete;

  static void* operator new(std::size_t bytes) { return AllocateNodeBlock(bytes); }
  static void operator delete(void* block, std::size_t bytes) { FreeNodeBlock(block, bytes); }

  int type() const { return type_; }
  // The node's children; none for the classes that have none.
  virtual const NodeLinks& links() const;

  // 1. Reads the record at tree offset `offset` and then its children. Returns 1; a problem
  // with the data is recorded in `file`.
  virtual int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                   const GStringList& strings) = 0;
  // 2. Writes the subtree in post-order at the end of `out`, whose size is base + next.
  // Returns the relative offset of this node's own record.
  virtual int Write(common::ByteWriter& out, int next, Trackside& trackside,
                    const VertexList& vertices, const PlaneList& planes) = 0;
  // 3. Bytes of this node's own record, children not included.
  virtual int Size() const = 0;
  // Bytes of every record the node writes itself, children not included: Size() but for a
  // packed polygon, whose own record comes after the records it stands for.
  virtual int OwnBytes() const { return Size(); }
  // 4. Console dump.
  virtual void Print() const {}
  // 5. Gives every name in the subtree its offset in `strings`, adding names it lacks: each
  // node's own names (RestringOwn) before its children's, or after them (NamesAfterChildren).
  void Restring(GStringList& strings) { RestringSubtree(*this, strings); }
  // Restring over the subtree, returning the bytes Write lays out for it as SubtreeBytes does:
  // the writer restrings and measures in one walk. *shared, when given, becomes true if a node
  // of the subtree has more than one owner.
  static std::size_t RestringSubtree(Node3D& node, GStringList& strings, bool* shared = nullptr);
  // The node's own names, for Restring.
  virtual void RestringOwn(GStringList&) {}
  virtual bool NamesAfterChildren() const { return false; }
  // 6. Appends a vertex to a polygon; returns the new vertex count (0 for other classes).
  virtual int AddVertex(int slot, int kind, int colour, int ignored, double tx, double ty);
  // 7. Polygon clean-up (drops repeated vertices); -1 when not a polygon.
  virtual int DropRepeatedVertices(const VertexList& vertices);
  // 8. Polygon texture coordinates from positions or a unit square.
  virtual void MakeTextureCoordinates(int mode, const VertexList& vertices);
  // 9. Polygon query; 0 in the base.
  virtual int Query() const { return 0; }
  // 10. Links the T15 pieces met in the subtree to the pieces forward and backward.
  virtual void SetPieceLinks(int forward, int backward, Trackside& trackside);
  // 11. Moves the references the node holds itself (not its children's) from a part's pools
  // and pieces to the whole's; nothing for the classes that hold none.
  virtual void Renumber(const NodeRenumbering&) {}
  // Whether more than one reference holds the node (it sits under several parents).
  bool Shared() const noexcept { return references_ > 1; }

 protected:
  int type_;

 private:
  // The NodeRef count; it fills the padding after type_, so nodes are no larger for it.
  friend void AddNodeReference(Node3D& node) noexcept { ++node.references_; }
  // True when the last reference went.
  friend bool DropNodeReference(Node3D& node) noexcept { return --node.references_ == 0; }
  std::uint32_t references_ = 0;
};

// A node with children. The leaf classes (polygons above all, of which a track has hundreds of
// thousands) derive from Node3D directly and carry no link array.
class ParentNode : public Node3D {
 public:
  using Node3D::Node3D;

  const NodeLinks& links() const override { return links_; }
  void SetPieceLinks(int forward, int backward, Trackside& trackside) override;

 protected:
  // Reads the children whose offsets are in links_ (Read fills the offsets first).
  void ReadChildren(ObjectSource& file, Trackside& trackside, const GStringList& strings);
  // Step one of Write: writes every present child from `next` on, records its offset, and
  // returns where this node's own record goes.
  int WriteChildren(common::ByteWriter& out, int next, Trackside& trackside,
                    const VertexList& vertices, const PlaneList& planes);
  void PrintChildren() const;

  NodeLinks links_;
};

// A new node of class T, held by its first reference.
template <class T, class... Args>
NodeRef<T> MakeNode(Args&&... args) {
  return NodeRef<T>(new T(std::forward<Args>(args)...));
}

// A new empty node for a type id; nothing for 0 and, with a message, for unknown ids.
NodePtr CreateNode(int type);

// Reads the child record at `offset` (-1: none) as Read does for every child. An unknown type
// gives no node; a bad record gives no node and a problem recorded in `file`.
NodePtr ReadChild(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                  const GStringList& strings);

class GroupNode : public ParentNode {
 public:
  GroupNode() : ParentNode(0x4) {}
  void AddChild(NodePtr node) { links_.push_back(NodeLink{std::move(node)}); }
  // Room for n children in all, when their number is known beforehand.
  void Reserve(std::size_t n) { links_.reserve(n); }
  int count() const { return int(links_.size()); }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 8 + 4 * count(); }
  void Print() const override;
};

class TextureNode : public ParentNode {
 public:
  TextureNode() : ParentNode(0x5) { links_.resize(1); }
  TextureNode(int subtype, std::string name, int texture_class, NodePtr child);

  int subtype = 5;
  std::string name;
  int name_offset = -1;
  int texture_class = 0;
  const NodePtr& child() const { return links_[0].child; }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override;
  void Print() const override;
  // The name is met after the textured children's.
  void RestringOwn(GStringList& strings) override;
  bool NamesAfterChildren() const override { return true; }
};

// Ids 0x6 to 0xB: a plane and 1, 2, 4, 3, 3 or 2 children.
class PlaneNode : public ParentNode {
 public:
  explicit PlaneNode(int type);
  static int ChildCount(int type);

  PoolRef plane;
  void SetChild(int i, NodePtr node) { links_.at(i).child = std::move(node); }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 8 + 4 * int(links_.size()); }
  void Print() const override;
  void Renumber(const NodeRenumbering& r) override { plane = r.planes(plane); }
};

// Ids 0xD, 0x13, 0x16: seven values and one child. In a trackside set (0x13) the values are
// x, y, z, three rotations in radians (heading first) and a scale.
class TransformNode : public ParentNode {
 public:
  explicit TransformNode(int type) : ParentNode(type) { links_.resize(1); }

  std::array<double, 7> values{};
  void SetChild(NodePtr node) { links_[0].child = std::move(node); }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 36; }
};

class NameNode : public Node3D {
 public:
  NameNode() : Node3D(0xE) {}

  std::string name;
  int name_offset = -1;
  int number = 0;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 12; }
  void RestringOwn(GStringList& strings) override;
};

// A reference to a T15 piece of the trackside store. It writes nothing: its parent records
// the piece's own offset, so all parents share the one piece record.
class T15RefNode : public Node3D {
 public:
  explicit T15RefNode(int piece = -1) : Node3D(0xF), cid(piece) {}

  int cid;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 0; }
  void Print() const override;
  void SetPieceLinks(int forward, int backward, Trackside& trackside) override;
  void Renumber(const NodeRenumbering& r) override;
};

// Ids 0x10 and 0x17: a list of numbers.
class NumberListNode : public Node3D {
 public:
  explicit NumberListNode(int type = 0x10) : Node3D(type) {}

  std::vector<std::int32_t> numbers;
  void AppendNumber(std::int32_t value) { numbers.push_back(value); }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 8 + 4 * int(numbers.size()); }
  void Print() const override;
};

class ThresholdListNode : public ParentNode {
 public:
  ThresholdListNode() : ParentNode(0x11) {}

  std::int32_t a = 0, b = 0, c = 0;
  // The float paired with each child, by child.
  std::vector<double> values;
  void AddChild(double value, NodePtr node) {
    links_.push_back(NodeLink{std::move(node), -1});
    values.push_back(value);
  }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 20 + 8 * int(links_.size()); }
};

class IntPairNode : public Node3D {
 public:
  IntPairNode() : Node3D(0x14) {}

  std::int32_t a = 0, b = 0;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 12; }
};

class BoxNode : public ParentNode {
 public:
  BoxNode() : ParentNode(0x19) { links_.resize(1); }

  std::array<PoolRef, 8> vertices{};
  void SetChild(NodePtr node) { links_[0].child = std::move(node); }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& pool,
            const PlaneList& planes) override;
  int Size() const override { return 40; }
  void Print() const override;
  void Renumber(const NodeRenumbering& r) override;
};

// Ids 0x3 and 0xA03.
class ParamNode : public Node3D {
 public:
  explicit ParamNode(int type) : Node3D(type) {}

  std::int32_t a = 0, b = 0, c = 0;
  std::string name;
  int name_offset = -1;
  double value = 0;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 24; }
  void RestringOwn(GStringList& strings) override;
};

class LineNode : public Node3D {
 public:
  LineNode() : Node3D(0x815) {}

  std::int32_t a = 0;
  PoolRef vertex1, vertex2;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& vertices,
            const PlaneList& planes) override;
  int Size() const override { return 16; }
  void Renumber(const NodeRenumbering& r) override;
};

// How a polygon id lays out its record: header words, then n, then optionally n texture
// pairs, then n vertex references, then 0, 1 or 2 arrays of n per-vertex values.
struct PolygonLayout {
  int header_words;
  bool texture_pairs;
  int value_arrays;
};

struct PolygonVertex {
  PoolRef vertex;
  double tx = 0, ty = 0;
  std::array<std::int32_t, 2> values{};
};
using PolygonVertices = std::vector<PolygonVertex, NodeAllocator<PolygonVertex>>;

// The common form of the indexed, textured and shaded polygon classes. In 0x81F and 0x820 the
// header is (0, colour) and in 0x820 the per-vertex value is the vertex colour; these are the
// two kinds the compiler builds, and the only ones AddVertex extends.
class PolygonNode : public Node3D {
 public:
  explicit PolygonNode(int type);
  static PolygonLayout LayoutOf(int type);

  std::array<std::int32_t, 3> header{};
  PolygonVertices vertices;
  // The colour of 0x81F and 0x820 polygons (second header word).
  std::int32_t colour() const { return header[1]; }
  void set_colour(std::int32_t c) { header[1] = c; }

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& pool,
            const PlaneList& planes) override;
  int Size() const override;
  void Print() const override;
  int AddVertex(int slot, int kind, int colour, int ignored, double tx, double ty) override;
  void Renumber(const NodeRenumbering& r) override;

  // The console dump of a 0x81F or 0x820 polygon (nothing for other types).
  static void PrintVertices(int type, std::int32_t colour, std::span<const PolygonVertex> vertices);
};

// Ids 0x81B to 0x81E.
class IndexedPolygonNode : public PolygonNode {
 public:
  using PolygonNode::PolygonNode;
};
// Ids 0x1F and 0x81F.
class TexturedPolygonNode : public PolygonNode {
 public:
  explicit TexturedPolygonNode(int type = 0x81F) : PolygonNode(type) {}
};
// Ids 0x20, 0x21, 0x820 and 0x821.
class ShadedPolygonNode : public PolygonNode {
 public:
  explicit ShadedPolygonNode(int type = 0x820) : PolygonNode(type) {}
};

// A polygon the compiler built (0x81F or 0x820, three or four vertices) with the texture node of
// subtype 5 over it and, for a surface polygon, the plane node 0x6 over that, held in one node.
// A track has hundreds of thousands of them, and the chain of three nodes, each with its own
// link and vertex arrays, was most of a compile's memory. Write gives exactly the chain's
// records in the chain's order (polygon, texture, plane) and returns the outer one's offset;
// Size() is the outer record's, OwnBytes() all three. The node's type is the outer record's.
// Texture coordinates are kept in single precision, the precision they are written in; the
// vertex colours of 0x820 live in a derived class, so 0x81F polygons carry none.
class PackedPolygonNode : public Node3D {
 public:
  static constexpr std::size_t kMaxVertices = 4;

  // The packed form of a polygon of type 0x81F or 0x820 with at most four vertices, each in a
  // pool (kind 0 to 7); throws std::invalid_argument for anything else. Nothing when the name
  // is new and 65,536 texture names have been numbered in the run already.
  static NodeRef<PackedPolygonNode> Make(int polygon_type, std::int32_t colour,
                                         std::span<const PolygonVertex> vertices,
                                         std::string_view texture_name, int texture_class,
                                         std::optional<PoolRef> plane);

  int polygon_type() const { return shaded() ? 0x820 : 0x81F; }
  const std::string& texture_name() const;
  int name_offset() const { return name_offset_; }

  // The same polygon as the chain of nodes it stands for.
  NodePtr Expand() const;

  int Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
           const GStringList& strings) override;
  int Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& pool,
            const PlaneList& planes) override;
  int Size() const override { return has_plane() ? kPlaneBytes : kTextureBytes; }
  int OwnBytes() const override { return PolygonBytes() + kTextureBytes + (has_plane() ? kPlaneBytes : 0); }
  void Print() const override;
  void RestringOwn(GStringList& strings) override;
  void Renumber(const NodeRenumbering& r) override;

 protected:
  PackedPolygonNode(int polygon_type, std::int32_t colour, std::span<const PolygonVertex> vertices,
                    std::uint16_t texture_name, int texture_class, std::optional<PoolRef> plane);
  // The vertex colour of vertex i (0x820).
  virtual std::int32_t VertexColour(std::size_t) const { return 0; }

 private:
  static constexpr int kTextureBytes = 20;
  static constexpr int kPlaneBytes = 12;
  // A pool reference in one word: the slot above the kind's three bits.
  static constexpr int kKindBits = 3;
  struct Vertex {
    std::uint32_t place = 0;
    float tx = 0, ty = 0;
  };
  static constexpr std::uint8_t kCountMask = 0x7;
  static constexpr std::uint8_t kShaded = 0x80;
  std::size_t count() const { return shape_ & kCountMask; }
  bool shaded() const { return (shape_ & kShaded) != 0; }
  bool has_plane() const { return type_ == 0x6; }
  int PolygonBytes() const { return 4 * (4 + (shaded() ? 4 : 3) * static_cast<int>(count())); }
  // Throws std::invalid_argument for a reference that is not to a pool entry.
  static std::uint32_t Pack(PoolRef ref);
  static PoolRef Unpack(std::uint32_t place) {
    return {static_cast<int>(place >> kKindBits), static_cast<int>(place & ((1u << kKindBits) - 1))};
  }

  // Eight words before the vertices, the node's own four included.
  std::uint32_t plane_ = 0;  // packed; only with a plane
  std::int32_t name_offset_ = -1;
  std::int32_t colour_;
  std::uint16_t texture_name_;  // the number of the interned name
  std::int8_t texture_class_;
  std::uint8_t shape_ = 0;  // the vertex count, and kShaded for 0x820
  std::array<Vertex, kMaxVertices> vertices_;
};

// Renumbers every node of the trees once, also a node that sits under several parents.
void RenumberTrees(std::span<const NodePtr> roots, const NodeRenumbering& r);

// The chain of nodes a built polygon stands for: the polygon, the texture node of subtype 5 over
// it (name offset as given) and, given a plane, the plane node 0x6 over that; the outer node.
NodePtr MakePolygonChain(int polygon_type, std::int32_t colour, std::span<const PolygonVertex> vertices,
                         std::string_view texture_name, int texture_class, std::optional<PoolRef> plane,
                         int name_offset = -1);

// A polygon the compiler built, with its texture and plane: packed, or as the chain of nodes
// (the same bytes) in a run that has numbered more texture names than a packed polygon can.
NodePtr MakeBuiltPolygon(int polygon_type, std::int32_t colour, std::span<const PolygonVertex> vertices,
                         std::string_view texture_name, int texture_class, std::optional<PoolRef> plane);

}  // namespace kurvex
