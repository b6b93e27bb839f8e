#pragma once
// What every command needs of an object file (.N3D, .3DO): the file's bytes, the compiled
// track the compiler's reader makes of them, a walk over the node trees, and the resolution
// each SLU subtree slot carries.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "object/node3d.h"
#include "object/track3do.h"

namespace trackscope {

// Exit statuses shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitUnreadable = 2;

struct ObjectFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
  std::unique_ptr<kurvex::Track3DO> track;
};

// Reads the file with the compiler's object file reader. False, with *err naming the file and
// the problem, when it cannot be read or is malformed.
bool ReadObjectFile(const std::string& path, ObjectFile* out, std::string* err);
// The same for bytes already in memory; `name` is used in messages.
bool ReadObjectBytes(std::vector<std::uint8_t> bytes, const std::string& name, ObjectFile* out,
                     std::string* err);

// The levels of detail of an SLU: slot 7 holds the whole SLU at low resolution, slots 5 and 6
// the medium slices, slots 1 to 4 the high ones.
enum class Resolution { kLow, kMedium, kHigh };
inline constexpr Resolution kResolutions[] = {Resolution::kLow, Resolution::kMedium, Resolution::kHigh};
Resolution ResolutionOfSlot(int slot);  // slot 1 to 7
const char* ResolutionName(Resolution r);

// Where a node sits: the tree offset its parent recorded for it, the nearest texture node and
// the nearest polygon plane node (0x6) above it, if any.
struct NodeContext {
  std::int32_t offset = -1;
  const kurvex::TextureNode* texture = nullptr;
  const kurvex::PlaneNode* polygon_plane = nullptr;
};

// Visits every node of the subtree, parents before children, children in order.
void VisitTree(const kurvex::NodePtr& root, std::int32_t offset,
               const std::function<void(const kurvex::Node3D&, const NodeContext&)>& visit);

// The polygon classes (indexed, textured, shaded) share one form.
const kurvex::PolygonNode* AsPolygon(const kurvex::Node3D& node);

// An entry of the vertex or plane block by its index in the file; nullptr when out of range.
const kurvex::PoolEntry* EntryAt(const kurvex::Pool& pool, std::int64_t index);

// "0x1A2B" for offsets in messages.
std::string Hex(std::int64_t value);

}  // namespace trackscope

namespace kurvex {
struct T15Piece;
}

namespace trackscope {

// What a file holds, told by its first bytes ("4OD3": an object file) or else its extension
// (a .toml file is a track description in text).
enum class FileKind { kObject, kTrackDescription, kArchive, kUnknown };
FileKind KindOfFile(const std::string& path);

struct Point2 {
  double x = 0;
  double y = 0;
};
// The outline of a piece on the ground: where its planes 1 and 2, 2 and 3, 3 and 4, 4 and 1
// meet. Nothing when two neighbouring planes are parallel or have no horizontal normal (the
// open side of an infield or outfield piece).
std::optional<std::array<Point2, 4>> PieceOutline(const kurvex::T15Piece& piece,
                                                  const kurvex::PlaneList& planes);

}  // namespace trackscope
