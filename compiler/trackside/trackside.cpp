/*
 * Keeps the track's pieces and the trackside sets placed on them, whether they are made in memory
 * or read back from an object file, and writes both out again. Pieces refer to their neighbours
 * and sets by index in memory and by offset on disk; reading turns offsets into indices through
 * two maps, and Save turns them back. When sets are placed by footprint, ComputePieceGeometry must
 * run after the last piece is added, since it decides the sides and fills the outlines that the
 * attach methods test. Restringing refreshes the name offsets from the stored names, and Save
 * writes those offsets as they stand.
 */
#include "trackside/trackside.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "frontend/configuration.h"
#include "object/object_source.h"

namespace kurvex {
namespace {

[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...) {
  if (!LogOn(LogSwitch::t15)) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

// Cuts a 64-bit sum such as base + offset to its low 32 bits for %X; an offset of -1 prints as
// FFFFFFFF.
unsigned Hex(std::int64_t v) { return static_cast<unsigned>(v); }

// Three words of NameNode and nine of TransformNode: 4 * (3 + 9) = 48.
constexpr int kSetRecordBytes = 48;
// The nine words of the TransformNode alone. ReadSet claims no room for the name record, because
// two transforms in a file may point at the same one.
constexpr int kTransformRecordBytes = 36;
constexpr int kPieceRecordWords = 16;
constexpr int kPieceSetWords = 4;

// The size Save advances by when it hands out piece offsets, so it must match the words written
// there: a piece with 2 sets takes 4 * (16 + 8) = 96 bytes.
int PieceRecordBytes(const T15Piece& p) {
  return 4 * (kPieceRecordWords + kPieceSetWords * static_cast<int>(p.set_ids.size()));
}

// A plane whose normal has no direction: the fixed plane of an unbounded piece side.
bool IsDegenerate(const Plane& p) { return p.nx == 0 && p.ny == 0 && p.nz == 0; }

// The line nx·x + ny·y + d = 0 as two points: the foot P = −d·(nx, ny) and P moved along the
// line. Taking the direction from the normal keeps a plane through the origin a line.
struct Line {
  double x1, y1, x2, y2;
};

// The foot lies on the line only if (nx, ny) has length 1. For the normal (1, 0) and d = -5 the
// points are (5, 0) and (5, 1), the line x = 5. A zero normal gives the same point twice, which
// Cross then rejects.
Line Trace(const Plane& p) {
  const double px = -p.d * p.nx;
  const double py = -p.d * p.ny;
  return {px, py, px - p.ny, py + p.nx};
}

// Where two lines cross; false for parallel lines (or a line of a zero normal).
bool Cross(const Line& a, const Line& b, PieceGeometry::Corner* c) {
  // The cross product of the two directions, zero when they are parallel; *c is then left as it
  // was. For x = 5 through (5, 0), (5, 1) and y = 3 through (0, 3), (-1, 3): denom = 1, da = 5, db
  // = 3, and the corner is (5, 3).
  const double denom = (a.x1 - a.x2) * (b.y1 - b.y2) - (a.y1 - a.y2) * (b.x1 - b.x2);
  if (denom == 0) return false;
  const double da = a.x1 * a.y2 - a.y1 * a.x2;
  const double db = b.x1 * b.y2 - b.y1 * b.x2;
  c->x = (da * (b.x1 - b.x2) - (a.x1 - a.x2) * db) / denom;
  c->y = (da * (b.y1 - b.y2) - (a.y1 - a.y2) * db) / denom;
  return true;
}

// A strict overlap of two ranges: one range has an end strictly inside the other.
bool Overlap(double a_min, double a_max, double b_min, double b_max) {
  const auto within = [](double v, double lo, double hi) { return lo < v && v < hi; };
  // Both directions are tested because a range lying wholly inside the other has neither of the
  // outer range's ends within it. Ranges that merely touch, such as 0..2 and 2..5, do not overlap.
  return within(b_min, a_min, a_max) || within(b_max, a_min, a_max) ||
         within(a_min, b_min, b_max) || within(a_max, b_min, b_max);
}

void PrintGeometry(int cid, const PieceGeometry& g) {
  Log("T15 cid %6d planes:\n", cid);
  for (int k = 0; k < 4; ++k) {
    const Plane& p = g.planes[k];
    Log("p%d: (%10.3f, %10.3f, %10.3f) x%10.3f\n", k + 1, p.nx, p.ny, p.nz, p.d);
  }
  Log("Corner vertices:\n");
  static const char* const kNames[] = {"12", "23", "34", "41"};
  for (int k = 0; k < 4; ++k) Log(" %s (%10.3f, %10.3f)\n", kNames[k], g.corners[k].x, g.corners[k].y);
  Log("Minx %10.3f maxx %10.3f\n", g.min_x, g.max_x);
  Log("Miny %10.3f maxy %10.3f\n\n", g.min_y, g.max_y);
}

}  // namespace

// One piece of the depth-first walk of AddT15: the link offsets read and the next link to take.
struct Trackside::PieceFrame {
  int cid = -1;
  std::array<std::int32_t, 5> file_links{};
  // Counts from 0, so link k + 1 is next; 5 means the piece's links are done and the frame can be
  // popped.
  int k = 0;
};

int Trackside::AddPiece(int plane4_slot, int plane4_kind, int plane2_slot, int plane2_kind,
                        int plane3_slot, int plane3_kind, int plane1_slot, int plane1_kind,
                        int side, int section) {
  Log("ant: %d, %d\n", section, side);
  T15Piece piece;
  // The cid is the index the piece is about to get in pieces_; the other methods index by cid, so
  // pieces must stay in this order and none may be removed singly.
  piece.cid = static_cast<int>(pieces_.size());
  piece.side = side;
  piece.section = section;
  // The arguments come in the order 4, 2, 3, 1 and are stored as planes 1 to 4.
  // ComputePieceGeometry relies on neighbours in this array meeting at a corner and on planes two
  // apart being opposite.
  piece.planes = {PoolRef{plane1_slot, plane1_kind}, PoolRef{plane2_slot, plane2_kind},
                  PoolRef{plane3_slot, plane3_kind}, PoolRef{plane4_slot, plane4_kind}};
  pieces_.push_back(std::move(piece));
  return pieces_.back().cid;
}

std::optional<PoolRef> Trackside::PiecePlane(int cid, int k) const {
  if (cid < 0 || cid >= static_cast<int>(pieces_.size()) || k < 1 || k > 4) return std::nullopt;
  return pieces_[cid].planes[k - 1];
}

// The value is stored unchecked, so a link may name a piece that is added later, or be negative
// for no neighbour. A bad k is reported ahead of a bad cid.
int Trackside::SetPieceLink(int cid, int k, int value) {
  Log("nt15 %5d.%1d -> %5d\n", cid, k, value);
  if (k < 1 || k > 5) return -2;
  if (cid < 0 || cid >= static_cast<int>(pieces_.size())) return -1;
  pieces_[cid].links[k - 1] = value;
  return 0;
}

// Save also uses this to translate links: the negative markers -1 and -3 fail the range test and
// so come out as -1.
int Trackside::PieceOffset(int cid) const {
  if (cid < 0 || cid >= static_cast<int>(pieces_.size())) return -1;
  return pieces_[cid].offset;
}

// With 100 pieces here, the part's cid 3 becomes 103 and its link 5 becomes 105. Set ids are
// carried over unchanged, and geometry_ does not grow, so the geometry has to be computed again
// before Geometry is asked for the new cids.
int Trackside::AbsorbPieces(Trackside& part, const PoolRemap& planes) {
  const int offset = static_cast<int>(pieces_.size());
  for (T15Piece& piece : part.pieces_) {
    piece.cid += offset;
    for (PoolRef& plane : piece.planes) plane = planes(plane);
    for (int& link : piece.links) {
      // Negative links are markers, not cids, and must not be shifted into the range of real
      // pieces.
      if (link >= 0) link += offset;
    }
    pieces_.push_back(std::move(piece));
  }
  part.pieces_.clear();
  return offset;
}

int Trackside::AddT15(ObjectSource& file, std::int32_t offset, const GStringList& strings) {
  if (offset == -1) {
    Log("AddT15 @ 0x%8X.  ", Hex(offset));
    return -1;
  }
  // Depth first over the links, as a recursive reader would go, but with a stack of our own:
  // on a real track link 1 leads all the way round, and a crafted file can chain any number.
  std::vector<PieceFrame> stack;
  // If the piece is already known or cannot be read, nothing is pushed, the loop is skipped and
  // the cid or -1 is returned directly.
  const int cid = Meet(file, offset, strings, &stack);
  while (!stack.empty()) {
    PieceFrame& top = stack.back();
    while (top.k < 5 && top.file_links[top.k] == -1) ++top.k;
    // The links have been followed, or skipped where the file holds -1; a skipped one keeps the -3
    // that ReadPiece put there. The summary is printed here so that it shows the final cids.
    if (top.k == 5) {
      const T15Piece& p = pieces_[top.cid];
      Log("T-F cid(%6d), id(%8X), (%6d), o1(%6d), o2(%6d), o3(%6d), o4(%6d), o5(%6d)\n", p.cid,
          Hex(p.offset), p.cid, p.links[0], p.links[1], p.links[2], p.links[3], p.links[4]);
      stack.pop_back();
      continue;
    }
    // Copied out of the frame because Meet may grow the stack and leave `top` dangling. The link
    // counter is advanced first, so the parent resumes at its next link once the child's frame is
    // popped.
    const int parent = top.cid;
    const int k = top.k++;
    const int linked = Meet(file, top.file_links[k], strings, &stack);  // may move `top`
    // The walk stops at the first failure; pieces and sets read so far remain in the store.
    if (linked < 0) return -1;
    // The link is set as soon as the neighbour's own record is read, before the neighbour's links
    // are followed.
    pieces_[parent].links[k] = linked;
  }
  return cid;
}

int Trackside::Meet(ObjectSource& file, std::int32_t offset, const GStringList& strings,
                    std::vector<PieceFrame>* stack) {
  Log("AddT15 @ 0x%8X.  ", Hex(offset));
  // This ends the walk on closed loops: a link back to a piece still on the stack finds its cid
  // here and pushes nothing.
  if (const auto it = cid_at_offset_.find(offset); it != cid_at_offset_.end()) {
    Log("pants\n");
    return it->second;
  }
  PieceFrame frame;
  frame.cid = ReadPiece(file, offset, strings, &frame.file_links);
  if (frame.cid >= 0) stack->push_back(frame);
  return frame.cid;
}

int Trackside::ReadPiece(ObjectSource& file, std::int32_t offset, const GStringList& strings,
                         std::array<std::int32_t, 5>* file_links) {
  std::array<std::int32_t, kPieceRecordWords> w{};
  for (int i = 0; i < kPieceRecordWords; ++i) {
    if (!file.ReadWord(offset, 4 * i, &w[i])) return -1;
  }
  const std::int32_t n = w[15];
  // The count n comes from the file, so both checks must pass before it sizes the reserve and
  // drives the loop below. The product is formed in 64 bits, as 16 * n can exceed 32 bits.
  if (!file.Fits(offset, kPieceRecordWords, n, kPieceSetWords, "a T15 piece") ||
      !Claim(file, 4 * (kPieceRecordWords + std::int64_t(kPieceSetWords) * n))) {
    return -1;
  }

  const int cid = static_cast<int>(pieces_.size());
  // Registered before any link is followed, so that a neighbour linking back gets this cid instead
  // of reading the record again.
  cid_at_offset_.emplace(offset, cid);
  *file_links = {w[2], w[4], w[6], w[8], w[9]};
  {
    T15Piece piece;
    piece.cid = cid;
    piece.offset = offset;
    // The file gives each plane as a single index, which becomes the slot, with kind 0.
    piece.planes = {PoolRef{w[1], 0}, PoolRef{w[3], 0}, PoolRef{w[5], 0}, PoolRef{w[7], 0}};
    piece.plane5 = w[10];
    piece.flags = {w[11], w[12], w[13], w[14]};
    piece.set_ids.reserve(static_cast<std::size_t>(n));
    pieces_.push_back(std::move(piece));
  }
  Log("0xf, 0x%08X, %d sets\n", Hex(offset), n);
  for (int i = 0; i < n; ++i) {
    // Set i starts 64 + 16 i bytes into the piece: set 2 is at 96.
    const int id = ReadSet(file, offset, 4 * (kPieceRecordWords + kPieceSetWords * i), strings);
    if (id < 0) return -1;
    pieces_[cid].set_ids.push_back(id);
    Log("ASID, F:%6d, ID:%6d\n", cid, id);
  }
  if (n > 0) Log("\n");
  const auto& l = *file_links;
  Log(": 0x%8x, 0x%8x, 0x%8x, 0x%8x, 0x%8x\n", Hex(l[0]), Hex(l[1]), Hex(l[2]), Hex(l[3]), Hex(l[4]));
  // A link not (yet) followed reads -3; a link of -1 in the file stays so.
  pieces_[cid].links.fill(-3);
  Log("T-F children, (0x%08X, 0x%08X, 0x%08X, 0x%08X), 0x%08X\n", Hex(l[0]), Hex(l[1]), Hex(l[2]),
      Hex(l[3]), Hex(l[4]));
  return cid;
}

// Reads the piece's own entry (position and transform offset), then follows the transform to its
// name record. The transform offset identifies a set, so pieces that list the same transform share
// one id.
int Trackside::ReadSet(ObjectSource& file, std::int32_t piece_offset, std::int32_t record_at,
                       const GStringList& strings) {
  TracksideSet set;
  std::int32_t t = 0;
  if (!file.ReadFloat(piece_offset, record_at, &set.x) ||
      !file.ReadFloat(piece_offset, record_at + 4, &set.y) ||
      !file.ReadFloat(piece_offset, record_at + 8, &set.z) ||
      !file.ReadWord(piece_offset, record_at + 12, &t)) {
    return -1;
  }
  Log("Set @ 0x%08X, ", Hex(t));
  // The position just read is dropped here: the set keeps the one from the piece that met it
  // first, and Save writes that one for every piece listing the set.
  if (const auto it = set_at_transform_.find(t); it != set_at_transform_.end()) {
    Log("already added this set, t13offset: %8X\n", Hex(t));
    return it->second;
  }
  Placement& m = set.transform;
  std::int32_t c = 0;
  std::int32_t name_offset = 0;
  // The order matters: c is the word at 32 of the transform, and the name record is read through
  // it. The || chain stops at the first failed read, so c is not used unless it was read.
  if (!file.ReadFloat(t, 4, &m.x) || !file.ReadFloat(t, 8, &m.y) || !file.ReadFloat(t, 12, &m.z) ||
      !file.ReadFloat(t, 16, &m.rot1) || !file.ReadFloat(t, 20, &m.rot2) ||
      !file.ReadFloat(t, 24, &m.rot3) || !file.ReadFloat(t, 28, &m.scale) ||
      !file.ReadWord(t, 32, &c) || !file.ReadWord(c, 4, &name_offset) ||
      !file.ReadWord(c, 8, &set.number)) {
    return -1;
  }
  set.id = static_cast<int>(sets_.size());
  set.piece_offset = piece_offset;
  set.transform_offset = t;
  set.name_record_offset = c;
  set.name_offset = name_offset;
  // The text is kept beside its offset so that Restringing can register the name again in another
  // string list.
  set.name = strings.StringAt(name_offset);
  // Claimed before the set is stored, so a set over the limit leaves no entry in the list or the
  // map. A shared transform is claimed once, when first met.
  if (!Claim(file, kTransformRecordBytes) || !ClaimName(file, set.name.size())) return -1;
  set_at_transform_.emplace(t, set.id);
  sets_.push_back(std::move(set));
  return sets_.back().id;
}

// The total runs on over successive AddT15 calls and ClearSets does not reset it. For a file of
// 1000 bytes, 15 pieces without sets come to 960 and pass; a sixteenth makes 1024 and fails.
bool Trackside::Claim(ObjectSource& file, std::int64_t bytes) {
  record_bytes_read_ += bytes;
  if (record_bytes_read_ <= static_cast<std::int64_t>(file.size())) return true;
  return file.Fail("the T15 pieces and trackside sets take more room than the file holds");
}

// Counted for each set, even where several use the same string, because each set holds its own
// copy of the text.
bool Trackside::ClaimName(ObjectSource& file, std::size_t length) {
  name_bytes_read_ += static_cast<std::int64_t>(length);
  if (name_bytes_read_ <= static_cast<std::int64_t>(file.size())) return true;
  return file.Fail("the names of the trackside sets add up to more than the file's size");
}

// The three go together: ids left in a piece would index an emptied list, and entries left in the
// map would hand out ids of dropped sets. The pieces and their offset map stay.
void Trackside::ClearSets() {
  for (T15Piece& p : pieces_) p.set_ids.clear();
  sets_.clear();
  set_at_transform_.clear();
}

void Trackside::ComputePieceGeometry(const PlaneList& planes) {
  // Starting from fresh entries matters when this runs again: radius only grows below, and a
  // corner that Cross cannot find keeps its default.
  geometry_.assign(pieces_.size(), PieceGeometry{});
  for (T15Piece& piece : pieces_) {
    PieceGeometry& g = geometry_[static_cast<std::size_t>(piece.cid)];
    for (int k = 0; k < 4; ++k) g.planes[k] = planes.PlaneAt(piece.planes[k]);

    // The first degenerate plane marks the unbounded side; it is moved onto the opposite
    // plane's normal, its d added to the opposite plane's d.
    piece.side = 0;
    for (int k = 0; k < 4; ++k) {
      Plane& p = g.planes[k];
      if (!IsDegenerate(p)) continue;
      // A d of 0 counts as side 1. For example, if plane 2 is (0, 0, 0) with d = -30 and plane 4
      // is (0, 1, 0) with d = 5, the side is -1 and plane 2 becomes (0, 1, 0) with d = -25: the
      // lines y = -5 and y = 25.
      piece.side = p.d >= 0 ? 1 : -1;
      const Plane& opposite = g.planes[(k + 2) % 4];
      p = {opposite.nx, opposite.ny, opposite.nz, opposite.d + p.d};
      break;
    }

    // A corner of parallel traces cannot be found and stays at (0, 0).
    for (int k = 0; k < 4; ++k) Cross(Trace(g.planes[k]), Trace(g.planes[(k + 1) % 4]), &g.corners[k]);
    // Seeded from a real corner, since the default zeros would stretch the box to the origin.
    g.min_x = g.max_x = g.corners[0].x;
    g.min_y = g.max_y = g.corners[0].y;
    for (const auto& c : g.corners) {
      g.min_x = std::min(g.min_x, c.x);
      g.max_x = std::max(g.max_x, c.x);
      g.min_y = std::min(g.min_y, c.y);
      g.max_y = std::max(g.max_y, c.y);
    }
    // The circle is centred on the box, not on the mean of the corners. A rectangle 0..40 by 0..30
    // gets the centre (20, 15) and radius 25.
    g.centre_x = (g.min_x + g.max_x) / 2;
    g.centre_y = (g.min_y + g.max_y) / 2;
    for (const auto& c : g.corners) {
      g.radius = std::max(g.radius, std::hypot(c.x - g.centre_x, c.y - g.centre_y));
    }
    PrintGeometry(piece.cid, g);
  }
}

// The new id is the set's index. The placement serves both as the listed position and as the
// transform; set_at_transform_ is not touched, as it is keyed by offsets in a file.
int Trackside::AddSet(const Placement& placement, std::string_view name, GStringList& strings) {
  TracksideSet set;
  set.id = static_cast<int>(sets_.size());
  set.x = placement.x;
  set.y = placement.y;
  set.z = placement.z;
  set.transform = placement;
  set.name_offset = strings.FindOrAddString(name);
  set.name = strings.StringAt(set.name_offset);
  sets_.push_back(std::move(set));
  return sets_.back().id;
}

// Unknown ids are ignored after the message, which keeps bad indices out of the lists that Save
// uses without a check. Attaching a set twice lists it twice.
void Trackside::AttachSet(int cid, int set_id) {
  Log("ASID, F:%6d, ID:%6d\n", cid, set_id);
  if (cid < 0 || cid >= static_cast<int>(pieces_.size())) return;
  if (set_id < 0 || set_id >= static_cast<int>(sets_.size())) return;
  pieces_[cid].set_ids.push_back(set_id);
}

void Trackside::PrintContains(const T15Piece& piece, const Footprint& object) const {
  const auto& c = Geometry(piece.cid).corners;
  Log("T15 %6d (%10.3f, %10.3f); (%10.3f, %10.3f);\n           (%10.3f, %10.3f); (%10.3f, %10.3f), "
      "contains(?) this TSO (%10.3f, %10.3f) x%10.3f\n",
      piece.cid, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, object.centre_x,
      object.centre_y, object.radius);
}

// The vertices are compared with the planes as they come, so they must already be turned and moved
// into track coordinates; the placement is only stored. The set is added first and keeps its id
// even if no piece takes it.
int Trackside::AttachByFootprint(const Placement& placement, std::string_view name,
                                 const VertexList& object_vertices, const Footprint& object,
                                 GStringList& strings) {
  const int set_id = AddSet(placement, name, strings);
  for (const T15Piece& piece : pieces_) {
    // Pieces with an unbounded side are left to AttachInfield and AttachOutfield, which choose by
    // section.
    if (piece.side != 0) continue;
    const PieceGeometry& g = Geometry(piece.cid);
    // Cheap rejections come first, so that the vertex list is walked only for pieces near the
    // object. Circles that just touch go on to the box test.
    if (std::hypot(object.centre_x - g.centre_x, object.centre_y - g.centre_y) >
        object.radius + g.radius) {
      continue;
    }
    if (!Overlap(object.min_x, object.max_x, g.min_x, g.max_x) ||
        !Overlap(object.min_y, object.max_y, g.min_y, g.max_y)) {
      continue;
    }
    const auto& vertices = object_vertices.Entries();
    const bool contains = std::any_of(vertices.begin(), vertices.end(),
                                      [&](const PoolEntry& v) { return Inside(g, v.x, v.y); });
    if (!contains) continue;
    Log("Vtx in planes\n");
    PrintContains(piece, object);
    AttachSet(piece.cid, set_id);
  }
  return set_id;
}

int Trackside::AttachInfield(const Placement& placement, std::string_view name, int section,
                             GStringList& strings) {
  const int set_id = AddSet(placement, name, strings);
  for (const T15Piece& piece : pieces_) {
    if (piece.side == -1 && piece.section == section) AttachSet(piece.cid, set_id);
  }
  return set_id;
}

int Trackside::AttachOutfield(const Placement& placement, std::string_view name, int section,
                              const Footprint& object, GStringList& strings) {
  const int set_id = AddSet(placement, name, strings);
  int successes = 0;
  for (const T15Piece& piece : pieces_) {
    if (piece.side != 1 || piece.section != section) continue;
    // Looks up the geometry even when messages are off, and Geometry throws for a cid without an
    // entry, so ComputePieceGeometry must have run.
    PrintContains(piece, object);
    AttachSet(piece.cid, set_id);
    ++successes;
  }
  // The first number is the count of all pieces, not just those of this section.
  Log("no. of tests %6d, no. successes: %6d\n", static_cast<int>(pieces_.size()), successes);
  return set_id;
}

void Trackside::Restringing(GStringList& strings) {
  Log("Trackside::Restringing\n");
  for (TracksideSet& set : sets_) {
    set.name_offset = strings.FindOrAddString(set.name);
    // Printed whatever the t15 switch says; the negative offset stays in the set.
    if (set.name_offset < 0) std::printf("Doh! - 5\n");
  }
}

// Works in three passes: sets, piece offsets, pieces. Offsets written are relative to the tree
// base; base itself only enters the messages.
int Trackside::Save(common::ByteWriter& out, std::int64_t base, std::int32_t start,
                    const PlaneList& planes) {
  const std::size_t begin = out.size();
  Log("Trackside::Save\n");
  std::int32_t pos = start;
  for (TracksideSet& set : sets_) {
    Log("..\n");
    // With start = 100 the first NameNode is at 100, its TransformNode at 112 and the next set at
    // 148.
    set.name_record_offset = pos;
    set.transform_offset = pos + 12;
    out.PutI32(14);
    out.PutI32(set.name_offset);
    out.PutI32(set.number);
    out.PutI32(19);
    for (double v : {set.transform.x, set.transform.y, set.transform.z, set.transform.rot1,
                     set.transform.rot2, set.transform.rot3, set.transform.scale}) {
      out.PutF32(v);
    }
    out.PutI32(set.name_record_offset);
    pos += kSetRecordBytes;
  }

  Log("GenOffsets\n");
  // Offsets are handed out before any piece is written because a link may point to a later piece.
  for (T15Piece& piece : pieces_) {
    piece.offset = pos;
    pos += PieceRecordBytes(piece);
  }

  Log("Save t-f's\n");
  for (const T15Piece& piece : pieces_) {
    const auto plane = [&](int k) { return planes.Id(piece.planes[k - 1]); };
    // Links are cids in memory and offsets on disk; anything but a cid becomes -1.
    const auto link = [&](int k) { return PieceOffset(piece.links[k - 1]); };
    Log("T-F 0x%8X: cid %5d, planes: %4d, %4d, %4d, %4d\n", Hex(base + piece.offset), piece.cid,
        piece.planes[0].slot, piece.planes[1].slot, piece.planes[2].slot, piece.planes[3].slot);
    // These 11 words, the 4 flags and the set count make up the 16 fixed words of
    // kPieceRecordWords; planes and links alternate up to link 4, then link 5 comes before plane
    // 5.
    for (std::int32_t w : {15, plane(1), link(1), plane(2), link(2), plane(3), link(3), plane(4),
                           link(4), link(5), piece.plane5}) {
      out.PutI32(w);
    }
    for (std::int32_t flag : piece.flags) out.PutI32(flag);
    out.PutI32(static_cast<std::int32_t>(piece.set_ids.size()));
    for (int id : piece.set_ids) {
      const TracksideSet& set = sets_[id];
      out.PutF32(set.x);
      out.PutF32(set.y);
      out.PutF32(set.z);
      // Filled in by the first pass, which is why the sets are written ahead of the pieces.
      out.PutI32(set.transform_offset);
    }
  }
  return static_cast<int>(out.size() - begin);
}

// Must change together with Save. Two sets and one piece listing both give 2 * 48 + 96 = 192
// bytes.
int Trackside::SavedBytes() const {
  int bytes = kSetRecordBytes * static_cast<int>(sets_.size());
  for (const T15Piece& piece : pieces_) bytes += PieceRecordBytes(piece);
  return bytes;
}

void Trackside::PrintPieces() const {
  Log("%3d T15's:\n", static_cast<int>(pieces_.size()));
  for (const T15Piece& p : pieces_) {
    Log("cid: %5d, po's: %5d.[%5d] %5d.[%5d] %5d.[%5d] %5d.[%5d] %5d.[%5d]\n", p.cid,
        p.planes[0].slot, p.links[0], p.planes[1].slot, p.links[1], p.planes[2].slot, p.links[2],
        p.planes[3].slot, p.links[3], p.plane5, p.links[4]);
  }
}

int Trackside::SideOf(const Plane& p, double x, double y) {
  const double v = p.nx * x + p.ny * y + p.d;
  // The difference of the two comparisons is 1, 0 or -1.
  return (v > 0) - (v < 0);
}

// Relies on opposite planes having normals that point roughly the same way, so that a point
// between them gets opposite signs. With x = 0 and x = 10, both with normal (1, 0, 0), x = 4 gives
// 1 and -1 and is inside; x = 12 gives 1 and 1 and is outside. A point on a plane gives 0 and
// counts as inside for that pair.
bool Trackside::Inside(const PieceGeometry& g, double x, double y) {
  const auto strictly_same_side = [&](int a, int b) {
    const int s = SideOf(g.planes[a], x, y);
    return s != 0 && s == SideOf(g.planes[b], x, y);
  };
  return !strictly_same_side(0, 2) && !strictly_same_side(1, 3);
}

}  // namespace kurvex
