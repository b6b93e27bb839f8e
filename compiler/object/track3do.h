#pragma once
// The compiled track object and its object file, written as .N3D and read from .3DO.
//
// File layout (32-bit little-endian words, 32-bit IEEE floats):
//
//   header   "4OD3", 1, file length - 12
//   sections tag, 0, L, then L bytes of data:
//     "SZYX" vertices: w, x, y, z per vertex          "NALP" planes: nx, ny, nz, d per plane
//     "NRTS" strings, each with its zero byte, then 0xFF; space-padded to a multiple of 4
//            (the padding is not counted in L)
//     "MIRP" the node tree; L = relative end of the root record
//     "MRON" normals (read only)                       "DNAH" handle: s, o1 (read only)
//
// The tree of a compiled track. Its first word is the root pointer; that word's file position
// is the tree base, and every offset in the tree is relative to it:
//
//   0    root pointer R
//   4    the trackside sets, 48 bytes each (NameNode 0xE, TransformNode 0x13 pointing at it)
//        and the T15 piece records (64 bytes + 16 per set), in cid order
//   V    the VisList: NumberListNode 0x10, one visibility section per SLU
//        per SLU: its seven subtrees and its number list, post-order, then its GroupNode
//        with the eight offsets (-1 for an absent subtree)
//   T    the TFOList: GroupNode of piece offsets (-1 for none)
//   B    the big group: GroupNode of V, every SLU group, T
//   F    the FB list: NumberListNode 0x10, four lengths per entry in file units
//   R    the root: GroupNode of B and F
//
// Lengths: metres -> file units by truncate(metres × 19685.03937); back by × 5.08000000002032e-05.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "object/node3d.h"
#include "track/gstring_list.h"

namespace common {
class ByteWriter;
}

namespace kurvex {

class Trackside;

inline constexpr double kMetresToFileUnits = 19685.03937;
inline constexpr double kFileUnitsToMetres = 5.08000000002032e-05;
std::int32_t MetresToFileUnits(double metres);

// One entry of the VisList: an SLU and its visibility section.
struct VisEntry {
  int slu = 0;
  int section = 0;
};

// What the restringing walk learns of the SLU trees' records.
struct TreeSizes {
  std::vector<std::int64_t> slu_bytes;  // each SLU entry's subtrees, as written
  bool shared = false;                  // some node hangs under two parents
};

// The trees of one section split unit: seven subtrees (any may be absent) and a number list
// that is always present; the cid of its piece; the offset of its group once written.
struct SluEntry {
  std::array<NodePtr, 7> subtrees;
  NodeRef<NumberListNode> numbers = MakeNode<NumberListNode>(0x10);
  int cid = -1;
  int group_offset = -1;
};

// Four lengths in metres, kept in the order F, BlF, B, FlB.
struct FbEntry {
  double f = 0;
  double blf = 0;
  double b = 0;
  double flb = 0;
};

// The texture file's entries (not written into the object file).
struct TextureEntry {
  std::string mip_name;
  int surface = 0;
  int subtype = 0;
  int side = 0;
  int id = 0;
  double repeat_near_far = 0;
  double repeat_left_right = 0;
};
struct TextureList {
  std::string default_name;
  std::vector<TextureEntry> entries;
};

// A starting grid box: its id and place on the track.
struct GridBox {
  int id = 0;
  double lon = 0;
  double lat = 0;
};

// The compiled track in memory. The mesh generator fills the pools, the trees, the lists and
// the store; Save writes them; Load fills a fresh one from a file.
struct Track3DO {
  // Empty pools with the bucket capacities of the tuning file.
  Track3DO();
  ~Track3DO();
  Track3DO(const Track3DO&) = delete;
  Track3DO& operator=(const Track3DO&) = delete;

  std::unique_ptr<VertexList> vertices;
  std::unique_ptr<PlaneList> planes;
  std::unique_ptr<VertexList> normals;  // only filled by reading a file with a normal block
  GStringList strings;
  std::vector<VisEntry> VisList;
  std::vector<SluEntry> slus;
  std::vector<FbEntry> fb_list;
  std::vector<int> TFOList;  // cids, or -1
  TextureList textures;
  std::vector<GridBox> grid_boxes;
  std::unique_ptr<Trackside> trackside;
  // Polygons made by the mesh builders, and among them the groove's (surface 4003), which
  // are counted apart.
  int polygon_count = 0;
  int groove_polygon_count = 0;
  std::int64_t tree_base = 0;
  NodePtr handle_root;
  std::int64_t current_offset = 0;

  // Gives every name in the SLU trees its string offset, in SLU and subtree order, and returns
  // the bytes of those trees as written, which the same walk adds up; sizes, when given, gets
  // them per SLU entry.
  std::int64_t ReStringing(TreeSizes* sizes = nullptr);
};

// ---- Writing ----

// Builds the whole file into `out` (which must be empty): restrings the names, then writes the
// header, the vertex, plane and string blocks and the tree, with the lengths and the root pointer
// laid out before the records, so that `out` may stream to a sink. Returns the size laid out.
// With jobs above 1, that many threads write stretches of the SLU trees at once; the bytes are
// the same.
std::size_t WriteTrack3DO(Track3DO& track, common::ByteWriter& out, int jobs = 1);
// The size of the file WriteTrack3DO writes, for the names as last restrung.
std::size_t TrackFileSize(const Track3DO& track);
// Writes the file to path through a temporary file. On failure prints a message naming the
// file and returns false.
bool Save(Track3DO& track, const std::string& path, int jobs = 1);

// Section writers; each returns the bytes it wrote. The normal block is not part of a track.
int WriteVertexBlock(common::ByteWriter& out, const Pool& vertices, const char* tag = "SZYX");
int WritePlaneBlock(common::ByteWriter& out, const PlaneList& planes);
int WriteStringBlock(common::ByteWriter& out, const GStringList& strings);

// ---- Reading ----

// Reads the file at path into `track`, replacing its pools, strings and trackside store.
// False, with *err naming the file and the problem, when the file is missing or malformed.
bool Load(Track3DO& track, const std::string& path, std::string* err);
// The same on bytes already in memory; `name` is the file name used in messages.
bool LoadBytes(Track3DO& track, const std::vector<std::uint8_t>& data, const std::string& name,
               std::string* err);

}  // namespace kurvex
