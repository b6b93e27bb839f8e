#pragma once
// The store of T15 pieces and trackside sets.
//
// A T15 piece is a convex cell of the track bounded by four vertical planes and linked to its
// neighbours; a trackside set is one placed trackside object (position, rotations, scale and the
// object's name), listed by every piece that may contain it. The mesh generator adds pieces,
// the trackside loader adds sets and attaches them, the object file writer saves both and the
// reader rebuilds them from a file. Pieces are known by cid (0, 1, 2, ... in order of adding),
// sets by id (their position in the set list). Messages go to stdout under the t15 switch.
//
// On disk, inside the tree block of an object file (offsets relative to the tree base, all
// words 32-bit little-endian):
//
//   set, 48 bytes:  NameNode       14, name string offset, number
//                   TransformNode  19, x, y, z, rotation 1, 2, 3 (radians), scale (floats),
//                                  offset of the NameNode
//   piece, 64 + 16 n bytes:
//      0  15
//      4  plane 1 (index in the plane block)   8  link 1 (piece offset or -1)
//     12  plane 2                               16  link 2
//     20  plane 3                               24  link 3
//     28  plane 4                               32  link 4
//     36  link 5                                40  plane 5 (kept as read; -1 when made here)
//     44  flags 1 to 4 (kept as read; 0 when made here)
//     60  n, the number of sets
//     64 + 16 i  set i: x, y, z (floats), offset of its TransformNode

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/byte_io.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "track/gstring_list.h"

namespace kurvex {

class ObjectSource;

// Where a trackside object stands: position, rotations 1 (heading), 2, 3 in radians, scale.
struct Placement {
  double x = 0;
  double y = 0;
  double z = 0;
  double rot1 = 0;
  double rot2 = 0;
  double rot3 = 0;
  double scale = 1;
};

// An object's outline on the ground: the box of its turned and moved vertices, the box's
// centre and the largest distance from it to a vertex.
struct Footprint {
  double centre_x = 0;
  double centre_y = 0;
  double radius = 0;
  double min_x = 0;
  double max_x = 0;
  double min_y = 0;
  double max_y = 0;
};

// The outline of a piece in the x-y plane, made by ComputePieceGeometry.
struct PieceGeometry {
  std::array<Plane, 4> planes{};  // planes 1 to 4; a degenerate plane is replaced
  struct Corner {
    double x = 0;
    double y = 0;
  };
  std::array<Corner, 4> corners{};  // where planes 1 and 2, 2 and 3, 3 and 4, 4 and 1 meet
  double min_x = 0;
  double max_x = 0;
  double min_y = 0;
  double max_y = 0;
  double centre_x = 0;
  double centre_y = 0;
  double radius = 0;
};

// The sets attached to a piece, in order. Most pieces have none, so the list is one pointer
// until its first set comes.
class SetIds {
 public:
  SetIds() = default;
  SetIds(const SetIds& other) : ids_(other.ids_ ? std::make_unique<std::vector<int>>(*other.ids_) : nullptr) {}
  SetIds& operator=(const SetIds& other) {
    if (this != &other) ids_ = other.ids_ ? std::make_unique<std::vector<int>>(*other.ids_) : nullptr;
    return *this;
  }
  SetIds(SetIds&&) noexcept = default;
  SetIds& operator=(SetIds&&) noexcept = default;
  ~SetIds() = default;

  std::size_t size() const { return ids_ ? ids_->size() : 0; }
  bool empty() const { return size() == 0; }
  const int* begin() const { return ids_ ? ids_->data() : nullptr; }
  const int* end() const { return ids_ ? ids_->data() + ids_->size() : nullptr; }
  void push_back(int id) { List().push_back(id); }
  void reserve(std::size_t n) {
    if (n > 0) List().reserve(n);
  }
  void clear() { ids_.reset(); }

 private:
  std::vector<int>& List() {
    if (!ids_) ids_ = std::make_unique<std::vector<int>>();
    return *ids_;
  }

  std::unique_ptr<std::vector<int>> ids_;
};

struct T15Piece {
  int offset = -1;  // in the tree: once saved, or where it was read from
  int cid = 0;
  int side = 0;  // 0: four true planes; 1 or -1: one degenerate plane (by its d's sign)
  std::array<PoolRef, 4> planes{};  // plane k at [k - 1]
  std::array<int, 5> links{-1, -1, -1, -1, -1};  // cids; link k at [k - 1]
  int plane5 = -1;
  std::array<int, 4> flags{};
  int section = 0;
  SetIds set_ids;
};

struct TracksideSet {
  int id = 0;
  double x = 0;  // position as listed by the pieces
  double y = 0;
  double z = 0;
  int piece_offset = -1;  // the piece a read set was met through
  Placement transform;
  int transform_offset = -1;    // of its TransformNode, once saved or as read
  int name_offset = -1;         // in the string list
  int number = 0;
  std::string name;
  int name_record_offset = -1;  // of its NameNode, once saved or as read
};

class Trackside {
 public:
  // Adds a piece with the planes in the order right (4), left (2), near (3), far (1) and
  // returns its cid. The side is replaced by ComputePieceGeometry.
  int AddPiece(int plane4_slot, int plane4_kind, int plane2_slot, int plane2_kind, int plane3_slot,
               int plane3_kind, int plane1_slot, int plane1_kind, int side, int section);
  // Plane k (1 to 4) of a piece, or nothing for an unknown cid or k.
  std::optional<PoolRef> PiecePlane(int cid, int k) const;
  // Sets link k (1 to 5) of a piece: 0, or -2 for a bad k, -1 for an unknown cid.
  int SetPieceLink(int cid, int k, int value);
  // The piece's offset in the tree (-1 before it is saved), or -1 for an unknown cid.
  int PieceOffset(int cid) const;
  // Appends the pieces a part of the compile made (mesh/mesh_parts.h), their cids and links
  // moved by the number of pieces here before and their planes by `planes`, and empties the
  // part's list. Returns that number, by which the part's cids move.
  int AbsorbPieces(Trackside& part, const PoolRemap& planes);

  // Reads the piece record at tree offset `offset` with its sets and, depth first, every piece
  // it links to, and returns its cid. A piece already read at that offset is not read again;
  // -1 for offset -1, and -1 when the data fails a check (file.ok() is then false and names the
  // problem). Long chains of links are walked without recursion.
  int AddT15(ObjectSource& file, std::int32_t offset, const GStringList& strings);

  // Drops every set and empties every piece's set list.
  void ClearSets();
  // Fills each piece's geometry and side from its planes.
  void ComputePieceGeometry(const PlaneList& planes);
  // A piece's geometry as last computed (kept apart from the pieces: only placing sets uses it).
  const PieceGeometry& Geometry(int cid) const { return geometry_.at(static_cast<std::size_t>(cid)); }

  // Appends a set (registering its name in the string list) and returns its id.
  int AddSet(const Placement& placement, std::string_view name, GStringList& strings);
  void AttachSet(int cid, int set_id);
  // Adds a set and attaches it to every piece with side 0 that contains one of the object's
  // vertices (in the list's order), after box and circle tests. Returns the set id.
  int AttachByFootprint(const Placement& placement, std::string_view name,
                        const VertexList& object_vertices, const Footprint& object,
                        GStringList& strings);
  // Adds a set and attaches it to every piece of the section with side -1 (infield) or
  // 1 (outfield). The object's footprint only appears in the outfield messages.
  int AttachInfield(const Placement& placement, std::string_view name, int section,
                    GStringList& strings);
  int AttachOutfield(const Placement& placement, std::string_view name, int section,
                     const Footprint& object, GStringList& strings);

  // Registers every set's name in the string list, in set order, and keeps its offset.
  void Restringing(GStringList& strings);
  // Writes the sets and then the pieces at the end of `out`, which must hold base + start bytes
  // (base: the tree base in the file, start: the relative offset to write at). Gives sets and
  // pieces their offsets; links are written as piece offsets and stay cids in memory. Returns
  // the number of bytes written.
  int Save(common::ByteWriter& out, std::int64_t base, std::int32_t start, const PlaneList& planes);
  // The number of bytes Save writes.
  int SavedBytes() const;

  void PrintPieces() const;

  const std::deque<T15Piece>& Pieces() const { return pieces_; }
  const std::vector<TracksideSet>& Sets() const { return sets_; }

  // The sign (1, 0, -1) of nx·x + ny·y + d.
  static int SideOf(const Plane& p, double x, double y);
  // Not strictly on one side of both planes 1 and 3, nor of both planes 2 and 4.
  static bool Inside(const PieceGeometry& g, double x, double y);

 private:
  struct PieceFrame;
  // The cid of the piece at offset: known already, or read now and pushed onto the walk's stack.
  // -1 when the data fails a check.
  int Meet(ObjectSource& file, std::int32_t offset, const GStringList& strings,
           std::vector<PieceFrame>* stack);
  // Reads one piece record and its sets; -1 when the data fails a check.
  int ReadPiece(ObjectSource& file, std::int32_t offset, const GStringList& strings,
                std::array<std::int32_t, 5>* file_links);
  int ReadSet(ObjectSource& file, std::int32_t piece_offset, std::int32_t record_at,
              const GStringList& strings);
  // Records of a valid file do not overlap, so the pieces (64 + 16 n bytes) and the sets'
  // transform records (36 bytes) read cannot take more room than the file; nor, with names of a sane length, can the copies
  // of the sets' names. These bounds keep a crafted file from growing the store beyond a small
  // multiple of its size. False (and the problem recorded in file) when a bound is passed.
  bool Claim(ObjectSource& file, std::int64_t bytes);
  bool ClaimName(ObjectSource& file, std::size_t length);
  void PrintContains(const T15Piece& piece, const Footprint& object) const;

  std::deque<T15Piece> pieces_;  // growing never moves them
  std::vector<PieceGeometry> geometry_;  // by cid
  std::vector<TracksideSet> sets_;
  std::unordered_map<std::int32_t, int> cid_at_offset_;     // pieces read from a file
  std::unordered_map<std::int32_t, int> set_at_transform_;  // sets read from a file
  std::int64_t record_bytes_read_ = 0;
  std::int64_t name_bytes_read_ = 0;
};

}  // namespace kurvex
