/*
 * Checks the bytes of a compiled track object and gathers problems as findings, which a second
 * function turns into JSON. The file is loaded first; then a checker works through the tree
 * section: number blocks, top-level groups, sets and pieces, the subtrees of each SLU, the pieces'
 * links, and the loop they form. The steps share tables keyed by byte offset from the tree base,
 * so their order matters: pieces are located before the subtrees are read, and the subtrees tell
 * which SLU first uses a piece, which later messages quote. A bad record becomes a finding, and
 * checking goes on wherever the rest can still be located.
 */
#include "trackscope/check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "common/byte_io.h"
#include "object/object_source.h"
#include "object/track3do.h"
#include "trackscope/json.h"
#include "trackscope/object_file.h"
#include "trackside/trackside.h"

namespace trackscope {
namespace {

using kurvex::Node3D;
using kurvex::NodePtr;
using kurvex::PoolEntry;

// The last of these words, word 15, holds the number of sets, which is where TreeWords::List
// expects a count. Set entries start at word 16.
constexpr int kPieceWords = 16;  // a piece record before its sets
// That makes 12 words: three for the name node, then nine for the transform node, which therefore
// starts 12 bytes into the set.
constexpr int kSetBytes = 48;    // NameNode 0xE then TransformNode 0x13

// Reads raw records of the tree through the compiler's checked source. Every record gets a
// fresh source, so that one bad record leaves the others readable.
class TreeWords {
 public:
  // Keeps references to the bytes and the name, so both must outlive this object. `base` and `end`
  // are positions in the bytes, whereas the offsets passed to the methods count from `base`.
  TreeWords(const std::vector<std::uint8_t>& bytes, const std::string& name, std::int64_t base,
            std::int64_t end)
      : bytes_(bytes), name_(name), base_(base), end_(end) {}

  kurvex::ObjectSource Source() const {
    kurvex::ObjectSource source(bytes_, name_);
    source.SetTree(base_, end_);
    return source;
  }

  // The `count` words at offset.
  std::optional<std::vector<std::int32_t>> Record(std::int32_t offset, std::int64_t count,
                                                  const std::string& what,
                                                  std::string* problem) const {
    kurvex::ObjectSource source = Source();
    // The range is tested before the vector is sized, so a count taken from the file cannot ask
    // for memory beyond what the tree holds. It is also why the results of ReadWord below need no
    // test.
    if (!source.Fits(offset, count, 0, 0, what.c_str())) {
      *problem = source.problem();
      return std::nullopt;
    }
    std::vector<std::int32_t> words(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) source.ReadWord(offset, 4 * i, &words[std::size_t(i)]);
    return words;
  }

  // A record of `head` words whose last is a count n, followed by n elements of `element` words.
  std::optional<std::vector<std::int32_t>> List(std::int32_t offset, int head, int element,
                                                const std::string& what,
                                                std::string* problem) const {
    // The head is read alone first, because its last word tells how long the whole record is. The
    // range is then tested with that count, and the record is read again in full. A group of 8
    // children has head 2 and element 1: ten words, with the children in words 2 to 9.
    const auto header = Record(offset, head, what, problem);
    if (!header) return std::nullopt;
    kurvex::ObjectSource source = Source();
    if (!source.Fits(offset, head, header->back(), element, what.c_str())) {
      *problem = source.problem();
      return std::nullopt;
    }
    // The product is formed in 64 bits, since a 32-bit count times the element size could
    // overflow.
    return Record(offset, head + std::int64_t(header->back()) * element, what, problem);
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  const std::string& name_;
  std::int64_t base_;
  std::int64_t end_;
};

struct Piece {
  // Equals the piece's position in Checker::pieces_, and is the number quoted in messages.
  int index = 0;  // in file order, which is the compiler's cid order
  std::int32_t offset = 0;
  // Sixteen words and then four per set, so a piece with two sets has 24.
  std::vector<std::int32_t> words;  // the record with its set entries
};

class Checker {
 public:
  Checker(const std::vector<std::uint8_t>& bytes, const std::string& name,
          const kurvex::Track3DO& track, std::int64_t tree_end, CheckReport* report)
      : track_(track),
        tree_(bytes, name, track.tree_base, tree_end),
        tree_bytes_(tree_end - track.tree_base),
        report_(report) {}

  // Only the layout step can end the run: without the top levels there is no VisList offset to
  // bound the scan and no list of SLU groups. The later steps cope with tables that are partly
  // filled.
  void Run() {
    CheckBlocks();
    if (!CheckLayout()) return;
    ScanSetsAndPieces();
    ReadSubtrees();
    CheckPieces();
    CheckTfoLoop();
  }

 private:
  void Error(const std::string& where, const std::string& what) {
    // Findings go through Error and Warning so that the counters stay in step with the list.
    // CheckObjectBytes relies on the error count to decide whether the load problem must be added.
    report_->findings.push_back(Finding{true, where, what});
    ++report_->errors;
  }
  void Warning(const std::string& where, const std::string& what) {
    report_->findings.push_back(Finding{false, where, what});
    ++report_->warnings;
  }
  static std::string At(std::int32_t offset) { return "tree offset " + Hex(offset); }

  static bool Finite(const PoolEntry& e) {
    return std::isfinite(e.w) && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
  }

  // Needs no tree record, so it runs first and reports even when the tree cannot be followed.
  // Values are tested here once per entry; the node checks then look at indexes and do not repeat
  // a bad entry for every polygon that uses it.
  void CheckBlocks() {
    const auto& vertices = track_.vertices->Entries();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      if (!Finite(vertices[i])) Error("vertex " + std::to_string(i), "a coordinate is not a finite number");
    }
    const auto& planes = track_.planes->Entries();
    for (std::size_t i = 0; i < planes.size(); ++i) {
      if (!Finite(planes[i])) Error("plane " + std::to_string(i), "a value is not a finite number");
    }
  }

  // A group record (type 4) at offset with `children` children, or any count when -1.
  std::optional<std::vector<std::int32_t>> Group(std::int32_t offset, int children,
                                                 const std::string& what) {
    std::string problem;
    auto words = tree_.List(offset, 2, 1, what, &problem);
    if (!words) {
      Error(what, problem);
      return std::nullopt;
    }
    // Words 0 and 1 exist at this point, because List has read a head of two. The children follow
    // from word 2, which is the base of the index arithmetic in the callers.
    if ((*words)[0] != 0x4 || (children >= 0 && (*words)[1] != children)) {
      Error(what + " at " + At(offset),
            "type " + Hex((*words)[0]) + " with " + std::to_string((*words)[1]) +
                " children, expected a group (type 0x4)" +
                (children >= 0 ? " of " + std::to_string(children) : std::string()));
      return std::nullopt;
    }
    return words;
  }

  // Same shape as a group, type and count and then the elements, but with type 0x10 and plain
  // numbers in place of offsets.
  std::optional<std::vector<std::int32_t>> NumberList(std::int32_t offset, const std::string& what) {
    std::string problem;
    auto words = tree_.List(offset, 2, 1, what, &problem);
    if (!words) {
      Error(what, problem);
      return std::nullopt;
    }
    if ((*words)[0] != 0x10) {
      Error(what + " at " + At(offset), "type " + Hex((*words)[0]) + ", expected a number list (type 0x10)");
      return std::nullopt;
    }
    return words;
  }

  // The top levels: root, big group, VisList, SLU groups, TFOList, FB list.
  bool CheckLayout() {
    std::string problem;
    // The first word of the tree holds the offset of the root. The sets therefore start at offset
    // 4.
    const auto root_pointer = tree_.Record(0, 1, "the root pointer", &problem);
    if (!root_pointer) {
      Error("tree", problem);
      return false;
    }
    const auto root = Group((*root_pointer)[0], 2, "the root");
    if (!root) return false;
    // A bad FB list is reported without ending the check, as nothing later depends on it.
    const auto fb = NumberList((*root)[3], "the FB list");
    if (fb && (*fb)[1] % 4 != 0) {
      Error("the FB list at " + At((*root)[3]), std::to_string((*fb)[1]) + " numbers, not four per entry");
    }
    const auto big = Group((*root)[2], -1, "the big group");
    if (!big) return false;
    const std::int32_t n = (*big)[1];
    // With fewer than two children the VisList and the TFOList could not be separate entries, and
    // the indexes below would overlap or leave the record.
    if (n < 2) {
      Error("the big group at " + At((*root)[2]), std::to_string(n) + " children, expected at least two");
      return false;
    }
    // Also marks where the pieces end, so ScanSetsAndPieces uses it as its limit.
    visible_ = (*big)[2];
    // One entry per visibility step along the track, not per SLU: only its shape is checked.
    NumberList(visible_, "the VisList");
    // Carried from one SLU to the next, so the numbers must not fall across the border between two
    // groups either.
    std::optional<std::int32_t> last_number;
    // With n = 5 children, word 2 is the VisList, words 3 to 5 are three SLU groups and word 6 is
    // the TFOList.
    for (std::int32_t j = 0; j < n - 2; ++j) CheckSluGroup(j, (*big)[3 + std::size_t(j)], &last_number);
    const std::int32_t t = (*big)[1 + std::size_t(n)];
    // If this fails, tfo_ stays empty and CheckTfoLoop has nothing to compare; the other steps
    // still run.
    if (const auto tfo = Group(t, -1, "the TFOList")) {
      tfo_.assign(tfo->begin() + 2, tfo->end());
      tfo_offset_ = t;
    }
    return true;
  }

  void CheckSluGroup(std::int32_t j, std::int32_t offset, std::optional<std::int32_t>* last_number) {
    const std::string where = "SLU " + std::to_string(j);
    const auto group = Group(offset, 8, where + " group");
    if (!group) return;
    SluSlots slots;
    slots.index = j;
    // Words 2 to 8 are the seven subtree slots; the eighth child, word 9, is the number list.
    for (int k = 0; k < 7; ++k) slots.offsets[k] = (*group)[2 + std::size_t(k)];
    // Stored before the number list is looked at, so a bad list does not keep the SLU's subtrees
    // from being checked.
    slus_.push_back(slots);
    const auto numbers = NumberList((*group)[9], where + " number list");
    if (!numbers) return;
    for (std::size_t i = 2; i < numbers->size(); ++i) {
      const std::int32_t v = (*numbers)[i];
      // Equal neighbours are allowed. The last number moves on even after an error, so one drop
      // gives one finding: in 5, 9, 3, 4 only the 3 is reported.
      if (*last_number && v < **last_number) {
        Error(where + " number list", "number " + std::to_string(i - 2) + " is " + std::to_string(v) +
                                          ", less than the " + std::to_string(**last_number) +
                                          " before it along the track");
      }
      *last_number = v;
    }
  }

  // The sets (from offset 4) and then the pieces, up to the VisList, as the writer lays them out.
  void ScanSetsAndPieces() {
    std::int32_t at = 4;
    std::string problem;
    while (at < visible_) {
      const auto set = tree_.Record(at, kSetBytes / 4, "a set", &problem);
      // Failing this test is no error: it is how the end of the sets is found, and the same offset
      // is then tried as a piece. A set shows itself by both type words and by word 11, which
      // repeats the set's own offset.
      if (!set || (*set)[0] != 0xE || (*set)[3] != 0x13 || (*set)[11] != at) break;
      // Keyed by the transform's offset, since that is what a piece's set entry holds: the set at
      // 4 is entered under 16. The seven words between the type and the closing offset are kept
      // for CheckPieces.
      set_transforms_[at + 12] = std::vector<std::int32_t>(set->begin() + 4, set->begin() + 11);
      at += kSetBytes;
    }
    while (at < visible_) {
      const auto piece = tree_.List(at, kPieceWords, 4, "a T15 piece", &problem);
      // After a bad piece the scan has to stop: a piece's length comes from its own count, so the
      // start of the next one is unknown.
      if (!piece) {
        Error("the pieces", problem);
        return;
      }
      if ((*piece)[0] != 0xF) {
        Error(At(at), "type " + Hex((*piece)[0]) + " where the T15 pieces should continue up to the VisList at " +
                          At(visible_));
        return;
      }
      pieces_.push_back(Piece{static_cast<int>(pieces_.size()), at, *piece});
      // Stores a position, not a pointer, because pieces_ is still growing and may move its
      // elements.
      piece_at_[at] = pieces_.size() - 1;
      // Words to bytes: a piece with two sets advances by 96. The head alone is 64 bytes, so the
      // loop moves forward each time.
      at += static_cast<std::int32_t>(4 * piece->size());
    }
  }

  // Reads every SLU subtree with the compiler's node reader, one source per subtree so that a
  // bad subtree is reported where it is and the others are still checked.
  void ReadSubtrees() {
    kurvex::Trackside trackside;
    std::int64_t nodes_read = 0;
    // Eight nodes per word of the tree, plus 4096 so that small files are not stopped early. A
    // tree of 4000 bytes may yield 12096 nodes.
    const std::int64_t node_budget = 8 * std::int64_t(tree_bytes_ / 4) + 4096;
    for (const SluSlots& slu : slus_) {
      for (int k = 0; k < 7; ++k) {
        const std::int32_t offset = slu.offsets[k];
        // -1 marks an empty slot and is no error.
        if (offset == -1) continue;
        const std::string where = "SLU " + std::to_string(slu.index) + ", slot " + std::to_string(k + 1);
        kurvex::ObjectSource source = tree_.Source();
        const NodePtr root = kurvex::ReadChild(source, offset, trackside, track_.strings);
        if (!source.ok()) {
          Error(where, source.problem());
          continue;
        }
        // The root of a slot is not a link of any node visited, so it is noted here; CheckNode
        // notes the pieces further down.
        NotePieceUse(offset, where);
        VisitTree(root, offset, [&](const Node3D& node, const NodeContext& context) {
          CheckNode(node, context, where);
          ++nodes_read;
        });
        // Each subtree is read on its own, so shared records are read again for every SLU
        // that points at them; a file built to multiply them is stopped here.
        if (nodes_read > node_budget) {
          Error("tree", "the SLU subtrees share their records too many times to check");
          // Leaves only this step; the pieces and the loop are still checked, with fewer uses
          // known for their messages.
          return;
        }
      }
    }
  }

  void NotePieceUse(std::int32_t offset, const std::string& where) {
    // Offsets that are not pieces are ignored, which needs piece_at_ to be filled already. emplace
    // keeps an existing entry, so the first SLU and slot to reach a piece stay its label.
    if (piece_at_.count(offset) != 0) first_use_.emplace(offset, where);
  }

  void CheckIndex(std::int64_t index, const kurvex::Pool& pool, const char* kind,
                  const std::string& where) {
    if (EntryAt(pool, index) == nullptr) {
      Error(where, std::string(kind) + " " + std::to_string(index) + " is outside the " + kind +
                       " block (" + std::to_string(pool.Total()) + " entries)");
    }
  }

  void CheckFinite(double v, const std::string& what, const std::string& where) {
    if (!std::isfinite(v)) Error(where, what + " is not a finite number");
  }

  void CheckNode(const Node3D& node, const NodeContext& context, const std::string& slu) {
    const std::string where = slu + ", " + At(context.offset);
    for (const kurvex::NodeLink& link : node.links()) {
      // A link may have no child, so the pointer is tested before its type.
      if (link.child && link.child->type() == 0xF) NotePieceUse(link.offset, slu);
    }
    // Stands apart from the chain below, so a match here does not keep the node from matching
    // there as well. In the chain itself the first match ends the search.
    if (const auto* thresholds = dynamic_cast<const kurvex::ThresholdListNode*>(&node)) {
      for (double v : thresholds->values) CheckFinite(v, "a threshold value", where);
    }
    if (const auto* plane = dynamic_cast<const kurvex::PlaneNode*>(&node)) {
      CheckIndex(plane->plane.slot, *track_.planes, "plane", where);
    } else if (const auto* box = dynamic_cast<const kurvex::BoxNode*>(&node)) {
      for (const kurvex::PoolRef& v : box->vertices) CheckIndex(v.slot, *track_.vertices, "vertex", where);
    } else if (const auto* line = dynamic_cast<const kurvex::LineNode*>(&node)) {
      CheckIndex(line->vertex1.slot, *track_.vertices, "vertex", where);
      CheckIndex(line->vertex2.slot, *track_.vertices, "vertex", where);
    } else if (const auto* transform = dynamic_cast<const kurvex::TransformNode*>(&node)) {
      for (const double v : transform->values) CheckFinite(v, "a transform value", where);
    } else if (const auto* param = dynamic_cast<const kurvex::ParamNode*>(&node)) {
      CheckFinite(param->value, "the value", where);
    } else if (const auto* polygon = AsPolygon(node)) {
      CheckPolygon(*polygon, context, where);
    }
  }

  void CheckPolygon(const kurvex::PolygonNode& polygon, const NodeContext& context,
                    const std::string& where) {
    std::vector<const PoolEntry*> corners;
    for (const kurvex::PolygonVertex& v : polygon.vertices) {
      CheckIndex(v.vertex.slot, *track_.vertices, "vertex", where);
      CheckFinite(v.tx, "a texture coordinate", where);
      CheckFinite(v.ty, "a texture coordinate", where);
      const PoolEntry* e = EntryAt(*track_.vertices, v.vertex.slot);
      // Gives up silently because the cause is already reported: a bad index by CheckIndex just
      // above, a coordinate that is not finite by CheckBlocks. The shape needs every corner.
      if (e == nullptr || !Finite(*e)) return;
      corners.push_back(e);
    }
    if (corners.size() < 3) return;
    CheckPolygonShape(corners, context, where);
  }

  void CheckPolygonShape(const std::vector<const PoolEntry*>& corners, const NodeContext& context,
                         const std::string& where) {
    // Newell's normal: its length is twice the area, zero for repeated or collinear corners.
    double nx = 0, ny = 0, nz = 0;
    // Needed beside the length test: a square with one corner doubled still has an area. The
    // comparison is exact and looks at neighbours, the last and first corner included.
    bool repeated = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const PoolEntry& a = *corners[i];
      const PoolEntry& b = *corners[(i + 1) % corners.size()];
      // For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) the sums give nx = ny = 0 and nz =
      // 2, twice its area of 1.
      nx += (a.y - b.y) * (a.z + b.z);
      ny += (a.z - b.z) * (a.x + b.x);
      nz += (a.x - b.x) * (a.y + b.y);
      repeated = repeated || (a.x == b.x && a.y == b.y && a.z == b.z);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The return also protects the division by `length` in the convexity test below.
    if (repeated || length < 1e-9) {
      Warning(where, "polygon with repeated or collinear vertices");
      return;
    }
    if (context.polygon_plane != nullptr) {
      if (const PoolEntry* plane = EntryAt(*track_.planes, context.polygon_plane->plane.slot)) {
        double worst = 0;
        for (const PoolEntry* c : corners) {
          // The plane equation gives a distance when (x, y, z) has unit length, which is not
          // tested here. With the plane (0, 1, 0) and w = -2, a corner at y = 2.05 lies 0.05 away.
          worst = std::max(worst, std::abs(plane->x * c->x + plane->y * c->y + plane->z * c->z + plane->w));
        }
        if (worst > kPlaneTolerance) {
          char text[96];
          std::snprintf(text, sizeof text, "a vertex lies %.3f m from the polygon's plane %d", worst,
                        context.polygon_plane->plane.slot);
          Warning(where, text);
        }
      }
    }
    // Uses the normal computed from the corners and not the stored plane, so polygons without a
    // plane are tested too.
    if (!Convex(corners, nx / length, ny / length, nz / length)) {
      Warning(where, "polygon not convex in its own plane");
    }
  }

  // True when every turn along the outline goes the same way about the normal.
  static bool Convex(const std::vector<const PoolEntry*>& c, double nx, double ny, double nz) {
    // 0 until the first real turn has been seen; that turn sets the direction the others must
    // share.
    int sign = 0;
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
      const PoolEntry& a = *c[i];
      const PoolEntry& b = *c[(i + 1) % n];
      const PoolEntry& d = *c[(i + 2) % n];
      const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
      const double vx = d.x - b.x, vy = d.y - b.y, vz = d.z - b.z;
      // The normal's dot product with the cross product of two successive edges: positive for a
      // turn one way, negative for the other.
      const double turn = nx * (uy * vz - uz * vy) + ny * (uz * vx - ux * vz) + nz * (ux * vy - uy * vx);
      const double scale = std::sqrt((ux * ux + uy * uy + uz * uz) * (vx * vx + vy * vy + vz * vz));
      // Dividing by the edge lengths would give the sine of the turn, so comparing with `scale`
      // makes the limit independent of the polygon's size. Corners that are practically straight
      // have no reliable sign and are skipped.
      if (std::abs(turn) <= 1e-9 * scale) continue;
      const int s = turn > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return false;
      sign = s;
    }
    return true;
  }

  std::string PieceName(const Piece& p) const {
    // Filled by ReadSubtrees, so this gives the long form, such as "SLU 3, slot 2, piece 17", only
    // after that step. A piece that no subtree reached has its number alone.
    const auto use = first_use_.find(p.offset);
    const std::string prefix = use == first_use_.end() ? std::string() : use->second + ", ";
    return prefix + "piece " + std::to_string(p.index);
  }

  void CheckPieces() {
    for (const Piece& p : pieces_) {
      const std::string where = PieceName(p);
      // The plane indexes are words 1, 3, 5 and 7, alternating with the first four links.
      for (int k = 1; k <= 4; ++k) CheckIndex(p.words[std::size_t(2 * k - 1)], *track_.planes, "plane", where);
      for (int k = 1; k <= 5; ++k) {
        const std::int32_t link = Link(p, k);
        // -1 means no link. Any other value must be the exact offset at which a piece starts, not
        // merely an offset inside the tree.
        if (link != -1 && piece_at_.count(link) == 0) {
          Error(where, "link " + std::to_string(k) + " points to " + std::to_string(link) + ", not a piece");
        }
      }
      // Each entry is three words of position and the offset of a transform. Entry 1 starts at
      // word 20.
      for (std::size_t s = kPieceWords; s + 3 < p.words.size(); s += 4) {
        for (int c = 0; c < 3; ++c) {
          // The words were read as integers; bit_cast takes the same 32 bits as a float without
          // converting the number.
          CheckFinite(std::bit_cast<float>(p.words[s + std::size_t(c)]), "a set position", where);
        }
        const auto set = set_transforms_.find(p.words[s + 3]);
        if (set == set_transforms_.end()) {
          Error(where, "set " + std::to_string((s - kPieceWords) / 4) + " points to " +
                           std::to_string(p.words[s + 3]) + ", not a set's transform");
          continue;
        }
        for (const std::int32_t w : set->second) CheckFinite(std::bit_cast<float>(w), "a set transform value", where);
      }
    }
  }

  static std::int32_t Link(const Piece& p, int k) {
    // Links 1 to 4 are words 2, 4, 6 and 8. The fifth breaks the pattern and follows directly in
    // word 9.
    return k == 5 ? p.words[9] : p.words[std::size_t(2 * k)];
  }

  // The TFOList's pieces in order form the loop round the track.
  void CheckTfoLoop() {
    std::vector<const Piece*> loop;
    for (std::size_t i = 0; i < tfo_.size(); ++i) {
      // Empty entries are passed over, so the pieces on either side of one count as neighbours.
      if (tfo_[i] == -1) continue;
      const auto it = piece_at_.find(tfo_[i]);
      if (it == piece_at_.end()) {
        Error("the TFOList at " + At(tfo_offset_),
              "entry " + std::to_string(i) + " points to " + std::to_string(tfo_[i]) + ", not a piece");
        // Without this piece the entries around it would be compared as neighbours, giving link
        // errors that only repeat this one.
        return;
      }
      // Pointers are fine here because pieces_ no longer grows once the scan is over.
      loop.push_back(&pieces_[it->second]);
    }
    if (loop.size() < 2) return;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Piece& a = *loop[i];
      // The remainder pairs the last piece with the first, closing the loop. Pieces A, B, C give
      // the pairs A-B, B-C and C-A, and each pair is tested in both directions.
      const Piece& b = *loop[(i + 1) % loop.size()];
      if (Link(a, 1) != b.offset) {
        Error(PieceName(a), "link 1 (forward) points to " + std::to_string(Link(a, 1)) +
                                ", not to the next piece of the TFOList, piece " + std::to_string(b.index));
      }
      if (Link(b, 3) != a.offset) {
        Error(PieceName(b), "link 3 (backward) points to " + std::to_string(Link(b, 3)) +
                                ", not to the previous piece of the TFOList, piece " + std::to_string(a.index));
      }
    }
  }

  struct SluSlots {
    // Kept explicitly because groups that could not be read are not stored, so the position in
    // slus_ may differ from the SLU's number.
    std::int32_t index = 0;
    std::array<std::int32_t, 7> offsets{};
  };

  const kurvex::Track3DO& track_;
  TreeWords tree_;
  std::int64_t tree_bytes_;
  CheckReport* report_;
  std::int32_t visible_ = 0;
  std::vector<SluSlots> slus_;
  std::vector<std::int32_t> tfo_;
  std::int32_t tfo_offset_ = -1;
  std::vector<Piece> pieces_;
  std::map<std::int32_t, std::size_t> piece_at_;
  std::map<std::int32_t, std::vector<std::int32_t>> set_transforms_;  // by transform offset
  std::map<std::int32_t, std::string> first_use_;                     // piece offset -> SLU, slot
};

}  // namespace

// False means that there was no tree to check, with the reason in `err`. Problems found in a tree
// do not make it false: they are in the report, which starts empty on each call.
bool CheckObjectBytes(const std::vector<std::uint8_t>& bytes, const std::string& name,
                      CheckReport* report, std::string* err) {
  *report = CheckReport();
  kurvex::Track3DO track;
  std::string load_problem;
  const bool loaded = kurvex::LoadBytes(track, bytes, name, &load_problem);
  // A failed load alone does not stop the check. As long as the tree was located, going through it
  // can tell where the trouble is, which the single load message may not.
  if (track.tree_base == 0) {
    *err = loaded ? "'" + name + "' has no tree section; it is not a compiled track" : load_problem;
    return false;
  }
  // The tree section's length is the word before the tree base; the reader has checked it.
  const std::int64_t tree_end =
      track.tree_base + common::LoadU32(bytes.data() + track.tree_base - 4);
  Checker(bytes, name, track, tree_end, report).Run();
  // The load problem is added only when the checker found no error of its own; otherwise a file
  // that does not load would be reported with an error count of 0.
  if (!loaded && report->errors == 0) {
    report->findings.push_back(Finding{true, "file", load_problem});
    ++report->errors;
  }
  return true;
}

std::string CheckReportJson(const CheckReport& report, const std::string& name) {
  Json findings = Json::array();
  for (const Finding& f : report.findings) {
    Json finding = {{"severity", f.error ? "error" : "warning"}, {"where", f.where}, {"what", f.what}};
    // Section, file and line are written only when set, so a reader of the JSON must expect them
    // to be absent. Section 0 is valid, hence the comparison with >= here, while lines count from
    // 1.
    if (f.section >= 0) finding["section"] = f.section;
    if (!f.file.empty()) finding["file"] = f.file;
    if (f.line > 0) {
      finding["line"] = f.line;
      finding["column"] = f.column;
    }
    findings.push_back(std::move(finding));
  }
  const Json json = {
      {"file", name}, {"errors", report.errors}, {"warnings", report.warnings}, {"findings", std::move(findings)}};
  return JsonText(json) + "\n";
}

}  // namespace trackscope
