/*
 * Reads, writes, prints and renumbers the tree of typed nodes that makes up a 3D object. Reading
 * goes from the parent down: a record gives the offsets of its children, and ReadChild makes each
 * from the type word found there. Writing goes from the leaves up, and Write returns the offset
 * that the parent has to store. Names must be placed with RestringSubtree before writing, since
 * Write puts out only their offsets. Built polygons are normally packed into one node that stands
 * for a chain of two or three records.
 */
#include "object/node3d.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "common/byte_io.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "object/object_source.h"
#include "track/gstring_list.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

constexpr int kT15RefType = 0xF;

// The index a reference has in the written vertex or plane block. A reference read from a
// file (kind -1) is an index already.
std::int32_t FinalIndex(const Pool& pool, PoolRef r) { return r.kind < 0 ? r.slot : pool.Id(r); }

// Kind -1 marks the slot as a final index from a file, which FinalIndex passes through without
// asking the pool.
PoolRef ReadRef(ObjectSource& file, std::int32_t offset, std::int64_t at) {
  std::int32_t index = -1;
  file.ReadWord(offset, at, &index);
  return PoolRef{index, -1};
}

// The result of ReadWord is dropped here, so a record can be read field by field; ReadChild asks
// file.ok() once the record is done.
std::int32_t Word(ObjectSource& file, std::int32_t offset, std::int64_t at) {
  std::int32_t v = 0;
  file.ReadWord(offset, at, &v);
  return v;
}

double Float(ObjectSource& file, std::int32_t offset, std::int64_t at) {
  double v = 0;
  file.ReadFloat(offset, at, &v);
  return v;
}

// Looks a name up, adding it when missing; -1 and the message when it cannot be found again.
int NameOffset(GStringList& strings, const std::string& name, const char* failure) {
  int offset = strings.FindString(name);
  if (offset < 0) {
    strings.AddString(name);
    offset = strings.FindString(name);
  }
  if (offset < 0) std::printf("%s", failure);
  return offset;
}

// Needs the offsets that WriteChildren has just stored. The -1 for a missing child is what
// ReadChild takes as no child.
void PutLinkOffsets(common::ByteWriter& out, const NodeLinks& links) {
  for (const NodeLink& link : links) out.PutI32(link.child ? link.offset : -1);
}

}  // namespace

// ---- Node3D ----

const NodeLinks& Node3D::links() const {
  // One empty list serves all nodes without children, so tree walks can loop over links() without
  // knowing the node type.
  static const NodeLinks none;
  return none;
}

// Gives every name in the subtree its offset in `strings` and returns the sum of OwnBytes.
// NamesAfterChildren decides whether a node's name enters the list before or after those below it,
// and so the order of the list. `*shared` is only ever set to true, so the caller must clear it
// first. A node reached through two parents is visited, and its bytes are added, twice.
std::size_t Node3D::RestringSubtree(Node3D& node, GStringList& strings, bool* shared) {
  const bool after = node.NamesAfterChildren();
  if (!after) node.RestringOwn(strings);
  if (shared != nullptr && node.Shared()) *shared = true;
  auto bytes = static_cast<std::size_t>(node.OwnBytes());
  for (const NodeLink& link : node.links()) {
    if (link.child) bytes += RestringSubtree(*link.child, strings, shared);
  }
  if (after) node.RestringOwn(strings);
  return bytes;
}

// The 0 means that no vertex was taken; PolygonNode returns its new vertex count, which is at
// least 1.
int Node3D::AddVertex(int, int, int, int, double, double) { return 0; }

int Node3D::DropRepeatedVertices(const VertexList&) { return -1; }

void Node3D::MakeTextureCoordinates(int, const VertexList&) {}

// Ends the walk that ParentNode passes down; of the nodes without children, T15RefNode is the one
// here that acts on it.
void Node3D::SetPieceLinks(int, int, Trackside&) {}

// ---- ParentNode ----

void ParentNode::SetPieceLinks(int forward, int backward, Trackside& trackside) {
  for (NodeLink& link : links_) {
    if (link.child) link.child->SetPieceLinks(forward, backward, trackside);
  }
}

// The caller must have filled in the link offsets. The first failure ends the loop, and the
// children not reached stay as they were.
void ParentNode::ReadChildren(ObjectSource& file, Trackside& trackside, const GStringList& strings) {
  for (NodeLink& link : links_) {
    if (!file.ok()) return;
    link.child = ReadChild(file, link.offset, trackside, strings);
  }
}

// Writes the children one after another from `next` and returns the position after the last, which
// is where the parent's own record goes. Example from 0: a texture over a four-corner 0x81F
// polygon puts the polygon at 0 (64 bytes) and the texture at 64 (20 bytes), so the link gets 64
// and the parent starts at 84.
int ParentNode::WriteChildren(common::ByteWriter& out, int next, Trackside& trackside,
                          const VertexList& vertices, const PlaneList& planes) {
  int pos = next;
  for (NodeLink& link : links_) {
    if (!link.child) {
      // Clears an offset left from reading or from an earlier write.
      link.offset = -1;
      continue;
    }
    // The child's own descendants come first in the output, so its record usually starts later
    // than `pos`. Size() has to equal the bytes its Write puts out, or every later offset is
    // wrong.
    link.offset = link.child->Write(out, pos, trackside, vertices, planes);
    // A piece reference writes nothing; the piece record lies elsewhere.
    if (link.child->type() != kT15RefType) pos = link.offset + link.child->Size();
  }
  return pos;
}

void ParentNode::PrintChildren() const {
  for (const NodeLink& link : links_) {
    if (link.child) link.child->Print();
  }
}

// Returns null for offset -1, for type 0, for an unknown type and for a failed read. The first
// three do not themselves make the read fail: the parent keeps an empty link and later writes -1
// for it.
NodePtr ReadChild(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                  const GStringList& strings) {
  if (offset == -1 || !file.ok()) return nullptr;
  std::int32_t type = 0;
  if (!file.ReadWord(offset, 0, &type)) return nullptr;
  NodePtr node = CreateNode(type);
  // Enter and Leave enclose the read of this record and of everything below it, as Read calls back
  // into ReadChild. Leave is called only when Enter succeeded.
  if (!node || !file.Enter(offset)) return nullptr;
  node->Read(file, offset, trackside, strings);
  file.Leave();
  // After a failure the half-read node is dropped with its subtree instead of being linked in.
  return file.ok() ? node : nullptr;
}

// Types that share a class pass their number on, since the class picks its layout or child count
// by it. A new type needs a case here before files that hold it can be read.
NodePtr CreateNode(int type) {
  switch (type) {
    case 0x0: return nullptr;
    case 0x3:
    case 0xA03: return MakeNode<ParamNode>(type);
    case 0x4: return MakeNode<GroupNode>();
    case 0x5: return MakeNode<TextureNode>();
    case 0x6:
    case 0x7:
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB: return MakeNode<PlaneNode>(type);
    case 0xD:
    case 0x13:
    case 0x16: return MakeNode<TransformNode>(type);
    case 0xE: return MakeNode<NameNode>();
    case 0xF: return MakeNode<T15RefNode>();
    case 0x10:
    case 0x17: return MakeNode<NumberListNode>(type);
    case 0x11: return MakeNode<ThresholdListNode>();
    case 0x14: return MakeNode<IntPairNode>();
    case 0x19: return MakeNode<BoxNode>();
    case 0x815: return MakeNode<LineNode>();
    case 0x81B:
    case 0x81C:
    case 0x81D:
    case 0x81E: return MakeNode<IndexedPolygonNode>(type);
    case 0x1F:
    case 0x81F: return MakeNode<TexturedPolygonNode>(type);
    case 0x20:
    case 0x21:
    case 0x820:
    case 0x821: return MakeNode<ShadedPolygonNode>(type);
    default:
      std::printf("Unknown type: %3X\n", static_cast<unsigned>(type));
      return nullptr;
  }
}

// ---- GroupNode ----

int GroupNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                    const GStringList& strings) {
  const std::int32_t n = Word(file, offset, 4);
  // Two fixed words, type and count, then n items of one word each. The check comes before the
  // resize, so a count that does not fit in the file never sets the size of the list. The 1
  // returned is the same either way; ReadChild goes by file.ok().
  if (!file.Fits(offset, 2, n, 1, "a group record")) return 1;
  links_.resize(n);
  for (std::int32_t i = 0; i < n; ++i) links_[i].offset = Word(file, offset, 8 + 4 * i);
  ReadChildren(file, trackside, strings);
  return 1;
}

int GroupNode::Write(common::ByteWriter& out, int next, Trackside& trackside,
                     const VertexList& vertices, const PlaneList& planes) {
  // The children must be written first: PutLinkOffsets below puts out the offsets this call
  // stores.
  const int pos = WriteChildren(out, next, trackside, vertices, planes);
  out.PutI32(type_);
  out.PutI32(count());
  PutLinkOffsets(out, links_);
  return pos;
}

void GroupNode::Print() const {
  std::printf("Type   4 node, %5d children\n", count());
  for (const NodeLink& link : links_) {
    std::printf("  [%8X]: ", static_cast<unsigned>(link.offset));
    if (link.child) link.child->Print();
    else std::printf("Null child\n");
  }
}

// ---- TextureNode ----

TextureNode::TextureNode(int subtype_, std::string name_, int texture_class_, NodePtr child)
    : ParentNode(0x5), subtype(subtype_), name(std::move(name_)), texture_class(texture_class_) {
  // The single link exists even when the child is null, which lets Read set links_[0] without a
  // check.
  links_.push_back(NodeLink{std::move(child)});
}

// Three words for type, child and subtype, one more for a name or a class, two more for both. Must
// agree with the conditions in Write.
int TextureNode::Size() const {
  switch (subtype) {
    case 1:
    case 4: return 16;
    case 5: return 20;
    default: return 12;  // an unknown subtype carries neither name nor class
  }
}

int TextureNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                      const GStringList& strings) {
  links_[0].offset = Word(file, offset, 4);
  subtype = Word(file, offset, 8);
  // The name is kept as text besides its offset, so that RestringOwn can look it up in another
  // string list.
  if (subtype == 1 || subtype == 5) {
    name_offset = Word(file, offset, 12);
    name = strings.StringAt(name_offset);
  }
  // Without a name the class moves up to byte 12; subtype 5 has the name offset there and the
  // class at 16.
  if (subtype == 4) texture_class = Word(file, offset, 12);
  if (subtype == 5) texture_class = Word(file, offset, 16);
  ReadChildren(file, trackside, strings);
  return 1;
}

int TextureNode::Write(common::ByteWriter& out, int next, Trackside& trackside,
                       const VertexList& vertices, const PlaneList& planes) {
  const int pos = WriteChildren(out, next, trackside, vertices, planes);
  out.PutI32(type_);
  PutLinkOffsets(out, links_);
  out.PutI32(subtype);
  if (subtype == 1 || subtype == 5) out.PutI32(name_offset);
  if (subtype == 4 || subtype == 5) out.PutI32(texture_class);
  return pos;
}

void TextureNode::Print() const {
  std::printf("[0x  5]: '%s', class :%4d\n", name.c_str(), texture_class);
  PrintChildren();
}

void TextureNode::RestringOwn(GStringList& strings) {
  // The other subtypes write no name offset, so their names are kept out of the string list.
  if (subtype == 1 || subtype == 5) name_offset = NameOffset(strings, name, "Doh! - 5\n");
}

// ---- PlaneNode ----

PlaneNode::PlaneNode(int type) : ParentNode(type) { links_.resize(ChildCount(type)); }

int PlaneNode::ChildCount(int type) {
  // Indexed from type 0x6: type 0x8 takes kCounts[2] and has 4 children. The record holds no count
  // of its own, so the constructor sizes the links from this table and Read relies on it.
  static constexpr int kCounts[] = {1, 2, 4, 3, 3, 2};
  return type >= 0x6 && type <= 0xB ? kCounts[type - 0x6] : 0;
}

int PlaneNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                    const GStringList& strings) {
  plane = ReadRef(file, offset, 4);
  for (std::size_t i = 0; i < links_.size(); ++i) links_[i].offset = Word(file, offset, 8 + 4 * i);
  ReadChildren(file, trackside, strings);
  return 1;
}

int PlaneNode::Write(common::ByteWriter& out, int next, Trackside& trackside,
                     const VertexList& vertices, const PlaneList& planes) {
  const int pos = WriteChildren(out, next, trackside, vertices, planes);
  out.PutI32(type_);
  // The reference is turned into an index only now, which lets Renumber change it up to the moment
  // of writing.
  out.PutI32(FinalIndex(planes, plane));
  PutLinkOffsets(out, links_);
  return pos;
}

void PlaneNode::Print() const {
  // These two types print nothing, and neither does the subtree below them.
  if (type_ == 0x7 || type_ == 0x8) return;
  std::printf("Type %3X, plane: %6d\n", static_cast<unsigned>(type_), plane.slot);
  // Only these types report an empty link, by letter: the third one prints as "c: NULL".
  const bool name_absent = type_ == 0x9 || type_ == 0xA;
  for (std::size_t i = 0; i < links_.size(); ++i) {
    if (links_[i].child) links_[i].child->Print();
    else if (name_absent) std::printf("%c: NULL\n", static_cast<char>('a' + i));
  }
}

// ---- TransformNode ----

int TransformNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                        const GStringList& strings) {
  // The type word and seven values fill bytes 0 to 31, ahead of the child offset at 32; `values`
  // must hold exactly seven for Read and Write to agree.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = Float(file, offset, 4 + 4 * i);
  links_[0].offset = Word(file, offset, 32);
  ReadChildren(file, trackside, strings);
  return 1;
}

int TransformNode::Write(common::ByteWriter& out, int next, Trackside& trackside,
                         const VertexList& vertices, const PlaneList& planes) {
  const int pos = WriteChildren(out, next, trackside, vertices, planes);
  out.PutI32(type_);
  for (double v : values) out.PutF32(v);
  PutLinkOffsets(out, links_);
  return pos;
}

// ---- NameNode ----

int NameNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList& strings) {
  name_offset = Word(file, offset, 4);
  number = Word(file, offset, 8);
  name = strings.StringAt(name_offset);
  return 1;
}

int NameNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList&,
                    const PlaneList&) {
  out.PutI32(type_);
  out.PutI32(name_offset);
  out.PutI32(number);
  // With no children in front of it, the record starts at `next` itself.
  return next;
}

void NameNode::RestringOwn(GStringList& strings) {
  name_offset = NameOffset(strings, name, "Doh! - 5\n");
}

// ---- T15RefNode ----

int T15RefNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                     const GStringList& strings) {
  // The piece record at this offset is handed to the trackside, and the node keeps only the id it
  // gets back.
  cid = trackside.AddT15(file, offset, strings);
  return 1;
}

int T15RefNode::Write(common::ByteWriter&, int, Trackside& trackside, const VertexList&,
                      const PlaneList&) {
  // Writes no bytes and gives the parent the offset of the piece's record, so the trackside must
  // have settled its piece offsets before the tree is written.
  return trackside.PieceOffset(cid);
}

void T15RefNode::Print() const { std::printf("Node   F, cid: %5d\n", cid); }

void T15RefNode::SetPieceLinks(int forward, int backward, Trackside& trackside) {
  trackside.SetPieceLink(cid, 1, forward);
  trackside.SetPieceLink(cid, 3, backward);
}

// Runs when pieces get new ids; a cid left unchanged would make Write and SetPieceLinks address
// another piece.
void T15RefNode::Renumber(const NodeRenumbering& r) { cid = r.Cid(cid); }

// ---- NumberListNode ----

int NumberListNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList&) {
  const std::int32_t n = Word(file, offset, 4);
  // A list that does not fit leaves `numbers` as it was, empty for a new node.
  if (!file.Fits(offset, 2, n, 1, "a number list")) return 1;
  numbers.resize(n);
  for (std::int32_t i = 0; i < n; ++i) numbers[i] = Word(file, offset, 8 + 4 * i);
  return 1;
}

int NumberListNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList&,
                          const PlaneList&) {
  out.PutI32(type_);
  out.PutI32(static_cast<std::int32_t>(numbers.size()));
  for (std::int32_t v : numbers) out.PutI32(v);
  return next;
}

void NumberListNode::Print() const {
  if (type_ != 0x10) return;
  std::printf("Type  10, %5d numbers.\n", static_cast<int>(numbers.size()));
  for (std::int32_t v : numbers) std::printf(" %10d, ", v);
  std::printf(".\n");
}

// ---- ThresholdListNode ----

int ThresholdListNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                            const GStringList& strings) {
  a = Word(file, offset, 4);
  b = Word(file, offset, 8);
  c = Word(file, offset, 12);
  const std::int32_t n = Word(file, offset, 16);
  // Five fixed words, then n pairs of a value and a child offset. The pairs start at byte 20, so
  // pair 1 has its value at 28 and its offset at 32.
  if (!file.Fits(offset, 5, n, 2, "a threshold list")) return 1;
  links_.resize(n);
  values.resize(n);
  for (std::int32_t i = 0; i < n; ++i) {
    values[i] = Float(file, offset, 20 + 8 * i);
    links_[i].offset = Word(file, offset, 24 + 8 * i);
  }
  ReadChildren(file, trackside, strings);
  return 1;
}

int ThresholdListNode::Write(common::ByteWriter& out, int next, Trackside& trackside,
                             const VertexList& vertices, const PlaneList& planes) {
  const int pos = WriteChildren(out, next, trackside, vertices, planes);
  out.PutI32(type_);
  out.PutI32(a);
  out.PutI32(b);
  out.PutI32(c);
  out.PutI32(static_cast<std::int32_t>(links_.size()));
  for (std::size_t i = 0; i < links_.size(); ++i) {
    const NodeLink& link = links_[i];
    // An empty link writes 0.0 and -1 whatever value it had, so its threshold does not survive a
    // write. A link beyond the end of `values` also gets 0.0, but keeps its child.
    out.PutF32(link.child && i < values.size() ? values[i] : 0.0);
    out.PutI32(link.child ? link.offset : -1);
  }
  return pos;
}

// ---- IntPairNode ----

int IntPairNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList&) {
  a = Word(file, offset, 4);
  b = Word(file, offset, 8);
  return 1;
}

int IntPairNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList&,
                       const PlaneList&) {
  out.PutI32(type_);
  out.PutI32(a);
  out.PutI32(b);
  return next;
}

// ---- BoxNode ----

int BoxNode::Read(ObjectSource& file, std::int32_t offset, Trackside& trackside,
                  const GStringList& strings) {
  // Eight references fill bytes 4 to 35, which puts the child offset at 36.
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = ReadRef(file, offset, 4 + 4 * i);
  links_[0].offset = Word(file, offset, 36);
  ReadChildren(file, trackside, strings);
  return 1;
}

int BoxNode::Write(common::ByteWriter& out, int next, Trackside& trackside, const VertexList& pool,
                   const PlaneList& planes) {
  const int pos = WriteChildren(out, next, trackside, pool, planes);
  out.PutI32(type_);
  for (PoolRef r : vertices) out.PutI32(FinalIndex(pool, r));
  PutLinkOffsets(out, links_);
  return pos;
}

void BoxNode::Print() const {
  std::printf("Type  19, vertices: %d, %d, %d, %d, %d, %d, %d, %d\n", vertices[0].slot,
              vertices[1].slot, vertices[2].slot, vertices[3].slot, vertices[4].slot,
              vertices[5].slot, vertices[6].slot, vertices[7].slot);
  PrintChildren();
}

// ---- ParamNode ----

int ParamNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList& strings) {
  a = Word(file, offset, 4);
  b = Word(file, offset, 8);
  // The name offset sits between the integers and the float, and Write keeps the same order. The
  // offset read here belongs to the file's string list and holds for output only after
  // RestringOwn.
  name_offset = Word(file, offset, 12);
  value = Float(file, offset, 16);
  c = Word(file, offset, 20);
  name = strings.StringAt(name_offset);
  return 1;
}

int ParamNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList&,
                     const PlaneList&) {
  out.PutI32(type_);
  out.PutI32(a);
  out.PutI32(b);
  out.PutI32(name_offset);
  out.PutF32(value);
  out.PutI32(c);
  return next;
}

void ParamNode::RestringOwn(GStringList& strings) {
  name_offset = NameOffset(strings, name, "Doh!\n");
}

// ---- LineNode ----

int LineNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList&) {
  a = Word(file, offset, 4);
  // Both are file indices at this point and become pool references only in nodes built by the
  // compiler.
  vertex1 = ReadRef(file, offset, 8);
  vertex2 = ReadRef(file, offset, 12);
  return 1;
}

int LineNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList& vertices,
                    const PlaneList&) {
  out.PutI32(type_);
  out.PutI32(a);
  out.PutI32(FinalIndex(vertices, vertex1));
  out.PutI32(FinalIndex(vertices, vertex2));
  return next;
}

// ---- PolygonNode ----

PolygonNode::PolygonNode(int type) : Node3D(type) {}

// Gives the header words after the type, whether texture pairs are present, and the number of
// value arrays. Size, Read and Write all follow this one table, so a changed row alters the three
// together.
PolygonLayout PolygonNode::LayoutOf(int type) {
  switch (type) {
    case 0x1F: return {2, true, 0};
    case 0x20: return {3, true, 1};
    case 0x21: return {2, true, 1};
    case 0x81B: return {1, false, 0};
    case 0x81C:
    case 0x81D: return {1, false, 1};
    case 0x81E: return {1, false, 2};
    case 0x81F: return {2, true, 0};
    default: return {2, true, 1};  // 0x820, 0x821
  }
}

int PolygonNode::Size() const {
  const PolygonLayout layout = LayoutOf(type_);
  // Each vertex takes one word for its reference, two for a texture pair and one for each value
  // array. The 2 in the next line is the type and the count. A 0x81F polygon with four vertices is
  // 4 * (2 + 2 + 3 * 4) = 64 bytes, a 0x820 one 80.
  const int per_vertex = 1 + (layout.texture_pairs ? 2 : 0) + layout.value_arrays;
  return 4 * (2 + layout.header_words + per_vertex * int(vertices.size()));
}

int PolygonNode::Read(ObjectSource& file, std::int32_t offset, Trackside&, const GStringList&) {
  const PolygonLayout layout = LayoutOf(type_);
  const int h = layout.header_words;
  for (int i = 0; i < h; ++i) header[i] = Word(file, offset, 4 + 4 * i);
  const std::int32_t n = Word(file, offset, 4 + 4 * h);
  const int per_vertex = 1 + (layout.texture_pairs ? 2 : 0) + layout.value_arrays;
  // Checked before the vertices are made; on failure the node keeps its header and no new
  // vertices.
  if (!file.Fits(offset, 2 + h, n, per_vertex, "a polygon record")) return 1;
  vertices.resize(n);
  // The first byte after type, header and count: 16 for a header of two words. The record stores
  // whole arrays one after another, first the texture pairs, then the references, then each value
  // array, so the vertices are gone through once for each.
  std::int64_t at = 8 + 4 * h;
  if (layout.texture_pairs) {
    for (PolygonVertex& v : vertices) {
      v.tx = Float(file, offset, at);
      v.ty = Float(file, offset, at + 4);
      at += 8;
    }
  }
  for (PolygonVertex& v : vertices) {
    v.vertex = ReadRef(file, offset, at);
    at += 4;
  }
  for (int k = 0; k < layout.value_arrays; ++k) {
    for (PolygonVertex& v : vertices) {
      v.values[k] = Word(file, offset, at);
      at += 4;
    }
  }
  return 1;
}

int PolygonNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList& pool,
                       const PlaneList&) {
  const PolygonLayout layout = LayoutOf(type_);
  out.PutI32(type_);
  const bool built_kind = type_ == 0x81F || type_ == 0x820;
  // These two kinds get 0 in the first header word even if a file gave another value.
  // PackedPolygonNode::Write does the same, so both forms of a polygon give equal records.
  for (int i = 0; i < layout.header_words; ++i) out.PutI32(built_kind && i == 0 ? 0 : header[i]);
  out.PutI32(static_cast<std::int32_t>(vertices.size()));
  if (layout.texture_pairs) {
    for (const PolygonVertex& v : vertices) {
      out.PutF32(v.tx);
      out.PutF32(v.ty);
    }
  }
  for (const PolygonVertex& v : vertices) out.PutI32(FinalIndex(pool, v.vertex));
  for (int k = 0; k < layout.value_arrays; ++k) {
    for (const PolygonVertex& v : vertices) out.PutI32(v.values[k]);
  }
  return next;
}

void PolygonNode::Print() const { PrintVertices(type_, colour(), vertices); }

void PolygonNode::PrintVertices(int type, std::int32_t colour, std::span<const PolygonVertex> vertices) {
  // Polygons of the other types print nothing.
  if (type != 0x81F && type != 0x820) return;
  std::printf("[0x%3X]: col 0x%08X, %3d vertices\n", static_cast<unsigned>(type),
              static_cast<unsigned>(colour), static_cast<int>(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const PolygonVertex& v = vertices[i];
    if (type == 0x81F) {
      // The number shown is the slot within the vertex's bucket, so in a built polygon two
      // different vertices can print alike.
      std::printf("[%4d]: vtx: %6d, tx,ty: (%4.2f, %4.2f)\n", int(i), v.vertex.slot, v.tx, v.ty);
    } else {
      std::printf("[%4d]: vtx: %6d, col: 0x%08X, tx,ty: (%4.2f, %4.2f)\n", int(i), v.vertex.slot,
                  static_cast<unsigned>(v.values[0]), v.tx, v.ty);
    }
  }
  std::printf("\n");
}

int PolygonNode::AddVertex(int slot, int kind, int colour, int, double tx, double ty) {
  // The 0 tells the caller that this type takes no vertices here.
  if (type_ != 0x81F && type_ != 0x820) return 0;
  // Most polygons have three or four vertices: one allocation instead of three, unless the
  // caller has made room already.
  if (vertices.capacity() == 0) vertices.reserve(4);
  PolygonVertex v;
  v.vertex = PoolRef{slot, kind};
  v.tx = tx;
  v.ty = ty;
  // The colour is ignored for 0x81F, whose record has no value array to hold it.
  if (type_ == 0x820) v.values[0] = colour;
  vertices.push_back(v);
  return int(vertices.size());
}

// ---- PackedPolygonNode ----

namespace {

// Texture names are few and repeat from polygon to polygon: each is kept once for the run, and
// a polygon holds its number.
class TextureNames {
 public:
  // As many names as a 16-bit number can tell apart, 0 to 65535.
  static constexpr std::size_t kMost = std::size_t{1} << 16;

  // Nothing when the name is new and every number is taken.
  static std::optional<std::uint16_t> Intern(std::string_view name) {
    thread_local std::uint16_t last = 0;
    thread_local bool any = false;
    // Neighbouring polygons often share a name, and this skips the lock for them. The slot can be
    // read without it because this thread has already seen the entry under the lock, and an entry
    // is never changed afterwards.
    if (any && *names_[last] == name) return last;
    const std::lock_guard<std::mutex> lock(mutex_);
    auto it = numbers_.find(name);
    if (it == numbers_.end()) {
      if (numbers_.size() == kMost) return std::nullopt;
      const auto number = static_cast<std::uint16_t>(numbers_.size());
      it = numbers_.emplace(std::string(name), number).first;
      // Points at the key inside the map. A std::map does not move its nodes when it grows, and
      // nothing is erased, so the pointer holds for the whole run.
      names_[number] = &it->first;
    }
    last = it->second;
    any = true;
    return last;
  }
  // A number given out before, on this thread or (after handing the node over) another.
  static const std::string& Name(std::uint16_t number) { return *names_[number]; }

 private:
  // Guards the map and the filling of names_; Name reads without it, which is why a number has to
  // reach another thread through a proper hand-over.
  static inline std::mutex mutex_;
  static inline std::map<std::string, std::uint16_t, std::less<>> numbers_;
  static inline std::array<const std::string*, kMost> names_{};  // stays untouched but for the names
};

// A 0x820 polygon: the packed polygon and its vertex colours.
class PackedShadedPolygonNode : public PackedPolygonNode {
 public:
  PackedShadedPolygonNode(std::int32_t colour, std::span<const PolygonVertex> vertices,
                          std::uint16_t texture_name, int texture_class, std::optional<PoolRef> plane)
      : PackedPolygonNode(0x820, colour, vertices, texture_name, texture_class, plane) {
    // The base constructor has already thrown for more vertices than colours_ can hold, so the
    // index stays in range.
    for (std::size_t i = 0; i < vertices.size(); ++i) colours_[i] = vertices[i].values[0];
  }

 protected:
  std::int32_t VertexColour(std::size_t i) const override { return colours_[i]; }

 private:
  std::array<std::int32_t, kMaxVertices> colours_{};
};

}  // namespace

NodeRef<PackedPolygonNode> PackedPolygonNode::Make(int polygon_type, std::int32_t colour,
                                                   std::span<const PolygonVertex> vertices,
                                                   std::string_view texture_name, int texture_class,
                                                   std::optional<PoolRef> plane) {
  const std::optional<std::uint16_t> name = TextureNames::Intern(texture_name);
  // An empty result sends MakeBuiltPolygon to the chain of nodes, which keeps the name as text.
  if (!name) return {};
  if (polygon_type == 0x820) {
    // Only shaded polygons pay for the colour array; the others use the base class alone.
    return MakeNode<PackedShadedPolygonNode>(colour, vertices, *name, texture_class, plane);
  }
  return NodeRef<PackedPolygonNode>(
      new PackedPolygonNode(polygon_type, colour, vertices, *name, texture_class, plane));
}

// The node takes the type of the outermost record it stands for: the plane node 0x6 when there is
// a plane, otherwise the texture node 0x5. Input that cannot be packed without loss throws.
PackedPolygonNode::PackedPolygonNode(int polygon_type, std::int32_t colour,
                                     std::span<const PolygonVertex> vertices,
                                     std::uint16_t texture_name, int texture_class,
                                     std::optional<PoolRef> plane)
    : Node3D(plane ? 0x6 : 0x5),
      colour_(colour),
      texture_name_(texture_name),
      texture_class_(static_cast<std::int8_t>(texture_class)),
      shape_(polygon_type == 0x820 ? kShaded : 0) {
  if (polygon_type != 0x81F && polygon_type != 0x820) {
    throw std::invalid_argument("a packed polygon is of type 0x81F or 0x820");
  }
  if (vertices.size() > kMaxVertices) {
    throw std::invalid_argument("a packed polygon has at most four vertices");
  }
  // Finds a class that the cast to 8 bits has changed: 200 would be stored as -56 and is refused.
  if (texture_class != texture_class_) throw std::invalid_argument("a texture class out of range");
  if (plane) plane_ = Pack(*plane);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const PolygonVertex& v = vertices[i];
    vertices_[i] = Vertex{Pack(v.vertex), static_cast<float>(v.tx), static_cast<float>(v.ty)};
  }
  // The vertex count shares one byte with the shaded flag. It is added last, after the limit has
  // been checked.
  shape_ = static_cast<std::uint8_t>(shape_ | vertices.size());
}

const std::string& PackedPolygonNode::texture_name() const { return TextureNames::Name(texture_name_); }

// Puts the slot above kKindBits bits of kind. A file index, with kind -1, is refused, as are slots
// too large for the bits left.
std::uint32_t PackedPolygonNode::Pack(PoolRef r) {
  if (r.kind < 0 || r.kind >= (1 << kKindBits) || r.slot < 0 || r.slot >= (1 << (31 - kKindBits))) {
    throw std::invalid_argument("a packed polygon refers to pool entries only");
  }
  return static_cast<std::uint32_t>(r.slot) << kKindBits | static_cast<std::uint32_t>(r.kind);
}

void PackedPolygonNode::Renumber(const NodeRenumbering& r) {
  // Pack runs again on the new place, so a renumbering that leads outside the packable range
  // throws here.
  for (std::size_t i = 0; i < count(); ++i) vertices_[i].place = Pack(r.vertices(Unpack(vertices_[i].place)));
  if (has_plane()) plane_ = Pack(r.planes(Unpack(plane_)));
}

// Builds the equivalent chain as new nodes and leaves this one unchanged. The name offset goes
// along, so a chain made after RestringOwn can be written without another pass.
NodePtr PackedPolygonNode::Expand() const {
  std::array<PolygonVertex, kMaxVertices> vertices{};
  for (std::size_t i = 0; i < count(); ++i) {
    const Vertex& v = vertices_[i];
    vertices[i] = PolygonVertex{Unpack(v.place), v.tx, v.ty, {VertexColour(i), 0}};
  }
  const std::optional<PoolRef> plane = has_plane() ? std::optional(Unpack(plane_)) : std::nullopt;
  return MakePolygonChain(polygon_type(), colour_, std::span(vertices.data(), count()), texture_name(),
                          texture_class_, plane, name_offset_);
}

// Never made by the reader: files hold the chain of nodes, which is what it reads.
int PackedPolygonNode::Read(ObjectSource&, std::int32_t, Trackside&, const GStringList&) { return 1; }

// Writes the records the expanded chain would write, in the same order: polygon, texture, then
// plane. With `next` at 1000 and four unshaded vertices the polygon lies at 1000, the texture at
// 1064 and the plane at 1084. The return value is the start of the last record, the one the parent
// must point to.
int PackedPolygonNode::Write(common::ByteWriter& out, int next, Trackside&, const VertexList& pool,
                             const PlaneList& planes) {
  const std::span<const Vertex> vertices(vertices_.data(), count());
  out.PutI32(polygon_type());
  out.PutI32(0);
  out.PutI32(colour_);
  out.PutI32(static_cast<std::int32_t>(count()));
  for (const Vertex& v : vertices) {
    out.PutF32(v.tx);
    out.PutF32(v.ty);
  }
  for (const Vertex& v : vertices) out.PutI32(FinalIndex(pool, Unpack(v.place)));
  if (shaded()) {
    for (std::size_t i = 0; i < count(); ++i) out.PutI32(VertexColour(i));
  }

  const int texture = next + PolygonBytes();
  out.PutI32(0x5);
  // The texture record's child is the polygon written just before it.
  out.PutI32(next);
  out.PutI32(5);
  out.PutI32(name_offset_);
  out.PutI32(texture_class_);
  if (!has_plane()) return texture;

  out.PutI32(0x6);
  out.PutI32(FinalIndex(planes, Unpack(plane_)));
  out.PutI32(texture);
  // kTextureBytes must equal the five words written above for the plane's offset to be right.
  return texture + kTextureBytes;
}

// Goes through the chain, so both forms print the same text.
void PackedPolygonNode::Print() const { Expand()->Print(); }

void PackedPolygonNode::RestringOwn(GStringList& strings) {
  name_offset_ = NameOffset(strings, texture_name(), "Doh! - 5\n");
}

// ---- Built polygons ----

NodePtr MakePolygonChain(int polygon_type, std::int32_t colour, std::span<const PolygonVertex> vertices,
                         std::string_view texture_name, int texture_class, std::optional<PoolRef> plane,
                         int name_offset) {
  // Built from the inside out, as each node takes over the one below it: the polygon goes into the
  // texture, the texture into the plane node if there is one.
  auto polygon = MakeNode<PolygonNode>(polygon_type);
  polygon->set_colour(colour);
  polygon->vertices.assign(vertices.begin(), vertices.end());
  auto texture = MakeNode<TextureNode>(5, std::string(texture_name), texture_class, std::move(polygon));
  texture->name_offset = name_offset;
  if (!plane) return texture;
  auto node = MakeNode<PlaneNode>(0x6);
  node->plane = *plane;
  // A 0x6 node has a single link, already made by its constructor.
  node->SetChild(0, std::move(texture));
  return node;
}

// Falls back to the chain only when the texture names have run out. Input that the packed
// constructor refuses, such as five vertices, throws from here and is not tried as a chain.
NodePtr MakeBuiltPolygon(int polygon_type, std::int32_t colour, std::span<const PolygonVertex> vertices,
                         std::string_view texture_name, int texture_class, std::optional<PoolRef> plane) {
  auto packed = PackedPolygonNode::Make(polygon_type, colour, vertices, texture_name, texture_class, plane);
  if (packed) return packed;
  return MakePolygonChain(polygon_type, colour, vertices, texture_name, texture_class, plane);
}

void BoxNode::Renumber(const NodeRenumbering& r) {
  for (PoolRef& v : vertices) v = r.vertices(v);
}

void LineNode::Renumber(const NodeRenumbering& r) {
  vertex1 = r.vertices(vertex1);
  vertex2 = r.vertices(vertex2);
}

// Changes only the references; texture values and colours stay with their vertex.
void PolygonNode::Renumber(const NodeRenumbering& r) {
  for (PolygonVertex& v : vertices) v.vertex = r.vertices(v.vertex);
}

// Visits the trees with a stack of its own, so their depth does not use up the call stack. Null
// roots are allowed.
void RenumberTrees(std::span<const NodePtr> roots, const NodeRenumbering& r) {
  std::vector<Node3D*> stack;
  for (const NodePtr& root : roots) {
    if (root) stack.push_back(root.get());
  }
  std::unordered_set<const Node3D*> shared_done;
  while (!stack.empty()) {
    Node3D* const node = stack.back();
    stack.pop_back();
    // A shared node is reached once through each parent but must be renumbered once only: with 0
    // mapped to 5 and 5 to 9, a second pass would turn the right 5 into 9. Skipping it also skips
    // its children, which were pushed on the first visit. Nodes that are not shared stay out of
    // the set.
    if (node->Shared() && !shared_done.insert(node).second) continue;
    node->Renumber(r);
    for (const NodeLink& link : node->links()) {
      if (link.child) stack.push_back(link.child.get());
    }
  }
}

}  // namespace kurvex
