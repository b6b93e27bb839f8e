/*
 * Loads a compiled object file into memory and gives other code the means to look inside it.
 * ReadObjectFile reads the bytes and passes them to ReadObjectBytes, which keeps them beside the
 * track that kurvex::LoadBytes fills from them. VisitTree then walks a subtree depth first,
 * handing over each node with its context, and EntryAt turns stored indices into pool entries.
 * KindOfFile and PieceOutline stand apart from that path: one sorts files by content or name, the
 * other intersects a piece's planes.
 */
#include "trackscope/object_file.h"

#include <cstdio>

#include "common/file_io.h"

namespace trackscope {
namespace {

// Larger than any compiled track; a wrong name cannot make us read a huge file.
constexpr std::size_t kMaxObjectFileSize = std::size_t(512) << 20;

// The context is passed by value, so what a node sets reaches its own descendants but not its
// siblings.
void Visit(const kurvex::NodePtr& node, NodeContext context,
           const std::function<void(const kurvex::Node3D&, const NodeContext&)>& visit) {
  // The visit comes before the context is updated, so a texture node or 0x6 plane node is handed
  // the one above it, not itself.
  visit(*node, context);
  if (const auto* texture = dynamic_cast<const kurvex::TextureNode*>(node.get())) {
    context.texture = texture;
  }
  if (node->type() == 0x6) context.polygon_plane = static_cast<const kurvex::PlaneNode*>(node.get());
  // The reader bounds the depth of what it reads, so recursion here stays shallow.
  for (const kurvex::NodeLink& link : node->links()) {
    if (!link.child) continue;
    NodeContext child = context;
    child.offset = link.offset;
    Visit(link.child, child, visit);
  }
}

}  // namespace

bool ReadObjectBytes(std::vector<std::uint8_t> bytes, const std::string& name, ObjectFile* out,
                     std::string* err) {
  // The result is overwritten before parsing, so after a failure it holds the new path and bytes
  // with whatever track the reader left.
  out->path = name;
  out->bytes = std::move(bytes);
  out->track = std::make_unique<kurvex::Track3DO>();
  return kurvex::LoadBytes(*out->track, out->bytes, name, err);
}

bool ReadObjectFile(const std::string& path, ObjectFile* out, std::string* err) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxObjectFileSize)) return false;
  return ReadObjectBytes(std::move(bytes), path, out, err);
}

Resolution ResolutionOfSlot(int slot) {
  if (slot == 7) return Resolution::kLow;
  if (slot == 5 || slot == 6) return Resolution::kMedium;
  return Resolution::kHigh;
}

const char* ResolutionName(Resolution r) {
  switch (r) {
    case Resolution::kLow: return "low";
    case Resolution::kMedium: return "medium";
    case Resolution::kHigh: return "high";
  }
  return "?";
}

void VisitTree(const kurvex::NodePtr& root, std::int32_t offset,
               const std::function<void(const kurvex::Node3D&, const NodeContext&)>& visit) {
  if (!root) return;
  NodeContext context;
  context.offset = offset;
  Visit(root, context, visit);
}

const kurvex::PolygonNode* AsPolygon(const kurvex::Node3D& node) {
  return dynamic_cast<const kurvex::PolygonNode*>(&node);
}

const kurvex::PoolEntry* EntryAt(const kurvex::Pool& pool, std::int64_t index) {
  // Checked while still a signed 64-bit value: a negative index would turn huge in the cast to
  // size_t.
  if (index < 0 || index >= pool.Total()) return nullptr;
  return &pool.Entries()[static_cast<std::size_t>(index)];
}

std::string Hex(std::int64_t value) {
  // Negative values stay decimal: -1 gives "-1", not sixteen F digits.
  if (value < 0) return std::to_string(value);
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace trackscope

#include <cctype>
#include <cmath>
#include <fstream>

#include "track_check/track_file.h"
#include "trackside/trackside.h"

namespace trackscope {

FileKind KindOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  // The first bytes win over the name. A file that cannot be opened, or has fewer than four bytes,
  // is judged by its extension.
  if (in.read(magic, 4) && std::string(magic, 4) == "4OD3") return FileKind::kObject;
  const std::string extension = trackcheck::UpperExtension(path);
  if (extension == ".GTK" || extension == ".GK2" || extension == ".TOML") return FileKind::kTrackDescription;
  if (extension == ".DAT") return FileKind::kArchive;
  if (extension == ".N3D" || extension == ".3DO") return FileKind::kObject;
  return FileKind::kUnknown;
}

std::optional<std::array<Point2, 4>> PieceOutline(const kurvex::T15Piece& piece,
                                                  const kurvex::PlaneList& planes) {
  std::array<Point2, 4> corners;
  for (int k = 0; k < 4; ++k) {
    const kurvex::PoolEntry* a = EntryAt(planes, piece.planes[std::size_t(k)].slot);
    const kurvex::PoolEntry* b = EntryAt(planes, piece.planes[std::size_t((k + 1) % 4)].slot);
    if (a == nullptr || b == nullptr) return std::nullopt;
    // The traces on the ground: nx x + ny y + d = 0.
    const double det = a->x * b->y - a->y * b->x;
    // Written as a negated comparison so that a NaN determinant is refused too.
    if (!(std::abs(det) > 1e-12)) return std::nullopt;
    // Cramer's rule: planes with (x, y, w) of (1, 0, -2) and (0, 1, -3) have det 1 and meet at (2,
    // 3).
    corners[std::size_t(k)] = Point2{(-a->w * b->y + b->w * a->y) / det, (-a->x * b->w + b->x * a->w) / det};
    if (!std::isfinite(corners[std::size_t(k)].x) || !std::isfinite(corners[std::size_t(k)].y)) return std::nullopt;
  }
  return corners;
}

}  // namespace trackscope
