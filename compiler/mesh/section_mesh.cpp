/*
 * Turns one SLU of the track into its part of the object: cut positions, polygons, T15 pieces and
 * one node tree per slice, appended as an SluEntry. BuildSluMesh checks the section's walls and
 * runs SluMeshBuilder, which sets up the slices and their cut lists and then walks the wall pairs
 * from the right edge to the closing wall. Polygons gather in a slice's group until a wall group
 * boundary turns them into a piece and a subtree, so the pairs have to be taken in order.
 * SliceCutLists runs the cutting stage alone, through the same helpers.
 */
#include "mesh/section_mesh.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/console_output.h"
#include "frontend/configuration.h"
#include "mesh/mesh_log.h"
#include "mesh/cut_list.h"
#include "mesh/grid_groove.h"
#include "mesh/slu.h"
#include "mesh/slu_layout.h"
#include "mesh/t15_pieces.h"
#include "mesh/wall_polygons.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

constexpr std::int32_t kWallSurfaceBit = 0x800;
constexpr std::int32_t kClosingSurface = 10;
// Set in the first wall's Zero2, this skips both the length rule and the multipliers, so the cut
// lists get no even cuts, just the slice ends and the trace crossings.
constexpr std::int32_t kZero2OnePiece = 0x100;
constexpr std::int32_t kZero2TimesFive = 0x800;
constexpr std::int32_t kZero2TimesTwo = 0x1000;
constexpr double kBoxHeight = 304.8;       // 1000 ft above the lowered wall lines
constexpr double kStartLineLength = 1.5;   // metres before the end of the last section
// No SLU slice is cut into more pieces than this, whatever the tuning file's divisors ask.
constexpr int kMaxPieces = 100000;

// trunc() into an int; a value that no int holds (NaN, infinity, too large) becomes INT_MIN, as
// the processor's own conversion gives, which the callers' "at least 1" turns into 1.
int TruncToInt(double v) {
  // The limits lie one beyond the int range because truncation drops the fraction: 2147483647.5
  // still fits. The negated test also catches NaN, which fails both comparisons. It has to come
  // before the cast, which is undefined for a value that does not fit.
  if (!(v > double(INT_MIN) - 1 && v < double(INT_MAX) + 1)) return INT_MIN;
  return static_cast<int>(v);
}

// ---- Walls ----

bool HasWallSurface(const Wall& w) { return (w.Surface & kWallSurfaceBit) != 0; }

// Where one wall group ends and the next begins: exactly one of the two walls has a wall
// surface, or both have and their heights differ.
bool IsGroupBoundary(const Wall& f, const Wall& g) {
  // Heights are compared exactly, and they count just where both walls have the surface bit; two
  // walls without it belong to the same group whatever their heights.
  const bool a = HasWallSurface(f), b = HasWallSurface(g);
  return a != b || (a && b && f.Height != g.Height);
}

// The closing surface 10 lacks the 0x800 bit, so this holds exactly when g has surface 10 and f
// has a wall surface. A wall of surface 10 after one without a wall surface closes nothing.
bool IsClosingBoundary(const Wall& f, const Wall& g) {
  return IsGroupBoundary(f, g) && g.Surface == kClosingSurface;
}

// The section's walls first .. last (inclusive), or false when they are not all in the list.
bool WallRange(const TrackDescription& track, const Section& s, int* first, int* last) {
  *first = s.WallIdx;
  *last = s.WallIdx + s.WallCount - 1;
  // Two walls are the least that form a pair. WallIdx 7 with WallCount 3 gives walls 7 to 9. Both
  // outputs are written even when the result is false, so callers must test it before indexing
  // with them.
  return s.WallIdx >= 0 && s.WallCount >= 2 && *last < track.WallCount();
}

// The index of the wall pair (its right wall) that closes the section, or -1.
int ClosingPair(const TrackDescription& track, int first, int last) {
  // Stops at the first match, so a later closing wall in the same section has no effect. Ending
  // before last keeps d + 1 within the section.
  for (int d = first; d < last; ++d) {
    if (IsClosingBoundary(track.walls[std::size_t(d)], track.walls[std::size_t(d) + 1])) return d;
  }
  return -1;
}

// Lateral position of a wall line at section fraction t: From -4 and To -6 give -4.5 at t = 0.25.
double LineAt(const Wall& w, double t) { return w.From + (w.To - w.From) * t; }

Point3 Lowered(const Point3& p, double by) { return {p.x, p.y, p.z - by}; }
Point3 Raised(const Point3& p, double by) { return {p.x, p.y, p.z + by}; }

// ---- Slices ----

// Where a slice lies along its SLU, as fractions of the SLU: 1 whole, 2-3 halves, 4-7 quarters.
struct SliceFractions {
  double from;
  double to;
};
// The res number encodes both the size and the position of the slice: 3 is the second half (0.5 to
// 1), 5 the second quarter (0.25 to 0.5).
SliceFractions FractionsOf(int res) {
  if (res >= 4) return {(res - 4) / 4.0, (res - 3) / 4.0};
  if (res >= 2) return {(res - 2) / 2.0, (res - 1) / 2.0};
  return {0, 1};
}

// The working state of one slice while the wall pairs are walked. The shape, the lon and t ranges
// and the cuts are settled before the first pair; group, right, previous_group, last_plane and
// chain_root then change at the boundaries, and root is set at the closing one.
struct Slice {
  SliceShape shape{};
  // Distances along the track, from which the even cuts are spaced; t_start and t_end are the same
  // ends as fractions of the section, the scale of the cuts.
  double lon_start = 0;
  double lon_end = 0;
  double t_start = 0;
  double t_end = 0;
  CutList cuts;
  // The groove's crossing cuts over the slice, made for the first wall pair and kept for the rest.
  std::optional<CutList> groove_crossing_cuts;
  SliceEnds first;  // the first wall line (the right edge of the section)
  SliceEnds right;  // the right boundary line of the group being built
  Plane near;
  Plane far;
  T4GroupList group;
  // Piece numbers in the trackside store; -1 means not made yet, which EnsureInfield and the
  // linking steps test for.
  int infield = -1;
  int previous_group = -1;
  // The plane node of the latest inner boundary, whose child 0 is still open for whatever comes
  // next in the chain.
  NodeRef<PlaneNode> last_plane;
  NodePtr chain_root;
  NodePtr root;
};

Slice MakeSlice(const Slu& slu, const Section& section, const SliceShape& shape) {
  Slice s;
  s.shape = shape;
  // A slice of a straight covers the whole section whatever its res, so its fractions are set to 0
  // and 1 directly. A corner slice takes its share of the SLU, converted to section fractions.
  if (slu.type == 1) {
    s.lon_start = slu.start;
    s.lon_end = slu.end;
    s.t_start = 0;
    s.t_end = 1;
  } else {
    const SliceFractions f = FractionsOf(shape.res);
    s.lon_start = slu.start + f.from * slu.length;
    s.lon_end = slu.start + f.to * slu.length;
    s.t_start = SectionFraction(section, s.lon_start);
    s.t_end = SectionFraction(section, s.lon_end);
  }
  return s;
}

// ---- Cut lists ----

double DivisorFor(double length) {
  const Tuning& t = Config().tuning;
  // The limits are exclusive: a length equal to nu_l_one already falls under the second divisor.
  if (length < t.nu_l_one) return t.nu_d_one;
  if (length < t.nu_l_two) return t.nu_d_two;
  return t.nu_d_three;
}

// Pieces of a length by the tuning file's length rule: at least 1.
int PiecesFor(double length) {
  // A length of 100 with divisor 30 gives 3 pieces. A zero divisor gives infinity or NaN, which
  // TruncToInt makes INT_MIN and the lower bound makes 1.
  return std::min(std::max(TruncToInt(length / DivisorFor(length)), 1), kMaxPieces);
}

// The first wall's Zero2 bits 0x800 and 0x1000 multiply the counts by 5 and 2.
void Multiply(std::int32_t zero2, std::vector<int*> counts) {
  // The bits are independent, so a count of 4 becomes 40 when both are set.
  if (zero2 & kZero2TimesFive) {
    for (int* c : counts) *c *= 5;
    common::ConsolePrint("Increasing nu by 5 !\n");
  }
  if (zero2 & kZero2TimesTwo) {
    for (int* c : counts) *c *= 2;
    common::ConsolePrint("Increasing nu by 2 !\n");
  }
}

// Adds the n - 1 inner cuts that divide the stretch into n equal parts, as fractions of the
// section; MakeCutLists adds the ends itself. With a section starting at 100 and 200 long, a
// stretch from 150 of length 100 and n = 2 gives one cut at 0.5. For n of 1 the loop adds nothing.
void AddEvenCuts(CutList& cuts, const Section& section, double from_lon, double length, int n) {
  for (int i = 1; i < n; ++i) cuts.Add(((length / n) * i + from_lon - section.start) / section.length);
}

// Relies on the straight layout giving at least three slices, in the order the three counts are
// meant for.
void AddStraightCuts(std::vector<Slice>& slices, const Slu& slu, const Section& section,
                     const Wall& first) {
  int n1 = 1, n2 = 1, n4 = 1;
  if (!(first.Zero2 & kZero2OnePiece)) {
    // Each count is truncated before the next is derived from it: 10 gives 12 and then 14, while 4
    // gives 4 and 4. The multipliers come last, so they scale the truncated values.
    n1 = PiecesFor(slu.length);
    n2 = TruncToInt(1.2 * n1);
    n4 = TruncToInt(1.2 * n2);
    Multiply(first.Zero2, {&n1, &n2, &n4});
  }
  common::ConsolePrint("nupieces1=%d, ", n1);
  common::ConsolePrint("nupieces2=%d, ", n2);
  common::ConsolePrint("nupieces4=%d\n", n4);
  AddEvenCuts(slices[0].cuts, section, slu.start, slu.length, n1);
  AddEvenCuts(slices[1].cuts, section, slu.start, slu.length, n2);
  // Unlike the other two slices, the third gets no even cuts at all for a count of 4 or less.
  if (n4 > 4) AddEvenCuts(slices[2].cuts, section, slu.start, slu.length, n4);
}

// The count comes from the length of the whole SLU, but each slice is divided into that many parts
// over its own length. For an SLU of 120 and a count of 4, a whole slice gets pieces of 30 and a
// quarter slice pieces of 7.5.
void AddCornerCuts(std::vector<Slice>& slices, const Slu& slu, const Section& section,
                   const Wall& first) {
  int n = 1;
  if (!(first.Zero2 & kZero2OnePiece)) {
    n = PiecesFor(slu.length);
    Multiply(first.Zero2, {&n});
  }
  common::ConsolePrint("nupieces=%d\n", n);
  if (n <= 1) return;
  for (Slice& s : slices) AddEvenCuts(s.cuts, section, s.lon_start, s.lon_end - s.lon_start, n);
}

// Where a wall line crosses a trace, the mesh is cut across.
void AddCrossingCuts(std::vector<Slice>& slices, const TrackDescription& track, int first,
                     int last, bool straight) {
  // Stops before last, so the line of the section's last wall adds no crossing cuts.
  for (int w = first; w < last; ++w) {
    const Wall& wall = track.walls[std::size_t(w)];
    const double lo = std::min(wall.From, wall.To), hi = std::max(wall.From, wall.To);
    for (int k = 0; k < track.TraceCount(); ++k) {
      const double p = track.Traces[std::size_t(k)];
      // The strict test leaves out lines that merely touch a trace at an end, and lines with From
      // equal to To, for which the division below would be by zero. From 2, To 6 and a trace at 3
      // give t = 0.25.
      if (!(lo < p && p < hi)) continue;
      const double t = (p - wall.From) / (wall.To - wall.From);
      for (Slice& s : slices) {
        // Both ends are inclusive, so a crossing exactly where two corner slices meet is added to
        // both. A straight slice spans the section and needs no test.
        if (straight || (s.t_start <= t && t <= s.t_end)) s.cuts.Add(t);
      }
    }
  }
}

// The order matters: the slice ends, the even cuts and the crossings go in unsorted, and pruning
// needs sorted values because it judges a cut by the gaps to its neighbours. With a span of 0.05,
// the list 0, 0.01, 0.02, 1 loses 0.01 (gaps sum to 0.02) but keeps 0.02 (gaps then sum to 1).
void MakeCutLists(std::vector<Slice>& slices, const TrackDescription& track, const Slu& slu,
                  const Section& section, int first, int last) {
  for (Slice& s : slices) {
    s.cuts.Add(s.t_start);
    s.cuts.Add(s.t_end);
  }
  const Wall& first_wall = track.walls[std::size_t(first)];
  if (slu.type == 1) {
    AddStraightCuts(slices, slu, section, first_wall);
  } else {
    AddCornerCuts(slices, slu, section, first_wall);
  }
  AddCrossingCuts(slices, track, first, last, slu.type == 1);
  for (Slice& s : slices) {
    s.cuts.Sort();
    s.cuts.Prune(s.shape.prune_span);
  }
}

// ---- The builder ----

class SluMeshBuilder {
 public:
  // Expects the bounds of a successful WallRange, since WallAt does not check its index. The
  // context and the SLU are held by reference and must outlive the builder.
  SluMeshBuilder(PolygonContext& ctx, const Slu& slu, int first, int last)
      : ctx_(ctx),
        track_(ctx.track),
        slu_(slu),
        section_(*slu.section),
        first_(first),
        last_(last),
        layout_(LayoutOf(section_, WallAt(first))) {}

  // The slices must exist before their cuts, and the cuts before the first wall pair uses them.
  // The pair loop ends on the closing pair, which BuildSluMesh has made sure exists; that last
  // step sets the roots AddEntry stores.
  void Build() {
    PrintHeader();
    if (layout_ == SluLayout::kHalfResolutionCorner) common::ConsolePrint("Half Resolution Corner!\n");
    MakeSlices();
    MakeCutLists(slices_, track_, slu_, section_, first_, last_);
    const int closing = ClosingPair(track_, first_, last_);
    for (int d = first_; d <= closing; ++d) WallPair(d);
    // The closing pair uses walls closing and closing + 1. With closing at 5 and last at 8, walls
    // 7 and 8 are not meshed.
    if (closing + 1 < last_) {
      common::ConsolePrint("Section %d: the walls after its closing wall are left out.\n", section_.index);
    }
    AddEntry();
    common::ConsolePrint("\n");
  }

 private:
  Wall& WallAt(int i) { return track_.walls[std::size_t(i)]; }
  Trackside& Store() { return *ctx_.object.trackside; }
  PlaneList& Planes() { return *ctx_.object.planes; }

  void PrintHeader() {
    MeshLog(LogSwitch::lists, "This SLU     [%5d]      start: %10.3f, length: %10.3f\n", slu_.id,
        slu_.start, slu_.length);
    MeshLog(LogSwitch::lists, "This Section [%5d][%5d] start: %10.3f, length: %10.3f\n",
        section_.index, section_.index, section_.start, section_.length);
    MeshLog(LogSwitch::lists, slu_.type == 1 ? "Straight.\n" : "Corner.\n");
    MeshLog(LogSwitch::lists, "----------\n");
  }

  // Wall lines, cut planes (from the left edge to the right, so their normals point forward)
  // and the lowered right edge of every slice.
  void MakeSlices() {
    const Wall& first = WallAt(first_);
    const Wall& last = WallAt(last_);
    for (const SliceShape& shape : SlicesOf(layout_)) {
      Slice s = MakeSlice(slu_, section_, shape);
      s.first = SliceEndPoints(track_, slu_, first.From, first.To, shape.res);
      const SliceEnds left = SliceEndPoints(track_, slu_, last.From, last.To, shape.res);
      s.near = VerticalPlaneThrough(left.V1, s.first.V1);
      s.far = VerticalPlaneThrough(left.V2, s.first.V2);
      // The first group begins at the section's right edge; InnerBoundary moves this line to each
      // boundary it handles.
      s.right = s.first;
      slices_.push_back(std::move(s));
    }
  }

  // Adds the pair's polygons to the open groups first and looks at the boundary afterwards,
  // because closing a group empties it. The polygons between f and g thus belong to the group that
  // ends at g.
  void WallPair(int d) {
    Wall& f = WallAt(d);
    const Wall& g = WallAt(d + 1);
    common::ConsolePrint(slu_.type == 1 ? ":-D Straight %d, Slu %d, Wall %d\n"
                                        : ":-D Corner %d, Slu %d, Wall %d\n",
                         section_.index, slu_.id, d - first_);
    for (Slice& s : slices_) AddBands(s, f, g);
    for (Slice& s : slices_) {
      // The slice's cuts no longer change once MakeCutLists has run, so the crossing cuts can be
      // reused for the later pairs.
      if (!s.groove_crossing_cuts) s.groove_crossing_cuts = GrooveCrossingCuts(ctx_, section_, s.cuts);
      s.group.AppendAll(MakeGroovePolygons(ctx_, slu_, section_, f, g, s.shape.res, s.cuts, *s.groove_crossing_cuts));
    }
    // The start line and the grid boxes go between walls whose starting positions lie strictly on
    // either side of 0; a wall starting exactly at 0 does not qualify.
    if (f.From < 0 && g.From > 0) {
      if (section_.index == track_.SectionCount() - 1) AddStartLine(f, g);
      for (Slice& s : slices_) AddGridBoxPolygons(ctx_, s.group, slu_, section_, f, g);
    }
    // Without a boundary the group stays open and the next pair's polygons are added to it.
    if (!IsGroupBoundary(f, g)) return;
    if (g.Surface == kClosingSurface) {
      ClosingBoundary(g);
    } else {
      InnerBoundary(f, g);
    }
  }

  void AddBands(Slice& s, Wall& f, const Wall& g) {
    // Cuts 0, 0.5 and 1 give two bands, each bounded by the two wall lines taken at its own pair
    // of cuts.
    for (int i = 0; i + 1 < s.cuts.Count(); ++i) {
      const double ta = s.cuts[i], tb = s.cuts[i + 1];
      s.group.AppendAll(MakeBandPolygons(ctx_, slu_, section_, f, g, LineAt(f, ta), LineAt(f, tb),
                                         LineAt(g, ta), LineAt(g, tb), ta, tb, s.shape.res));
    }
  }

  // The start/finish line: the last 1.5 m of the track between the two walls' lines.
  void AddStartLine(const Wall& f, const Wall& g) {
    Wall right;
    right.From = f.From;
    right.To = f.To;
    right.Surface = kSurfaceStartLine;
    Wall left;
    left.From = g.From;
    left.To = g.To;
    left.Surface = 1;
    // A last section 100 m long gives 0.985, so the band runs from there to fraction 1.
    const double t_from = (section_.length - kStartLineLength) / section_.length;
    // A last section of no length has no last 1.5 m to mark: the line would lie at infinity.
    if (!std::isfinite(t_from)) return;
    MeshLog(LogSwitch::trackgrid, "Adding s/f line, section %d, wall: %11.4f to %11.4f\n",
        section_.index, f.From, g.From);
    for (Slice& s : slices_) {
      s.group.AppendAll(MakeBandPolygons(ctx_, slu_, section_, right, left, right.From, right.To,
                                         left.From, left.To, t_from, 1, s.shape.res));
    }
  }

  // The infield piece is made at the section's first group boundary, whichever pair that is.
  void EnsureInfield(Slice& s) {
    if (s.infield >= 0) return;
    s.infield = MakeInfieldPiece(Store(), Planes(), s.first.V1, s.first.V2, s.near, s.far,
                                 section_.index);
    infields_.push_back(s.infield);
  }

  // The group just ended gets its piece and its tree; a new group begins.
  NodeRef<GroupNode> CloseGroup(Slice& s, int piece) {
    // The list is replaced after its tree is built; otherwise this group's polygons would turn up
    // again in the next group's tree.
    s.group.SetId(piece);
    NodeRef<GroupNode> built = s.group.BuildGroup();
    s.group = T4GroupList();
    return built;
  }

  // The first node becomes the chain's root and later ones hang from child 0 of last_plane. With
  // two inner boundaries the chain is plane A, plane B under A, and the closing group under B.
  // InnerBoundary must set last_plane right after its own call, or the next node would have no
  // place.
  void Chain(Slice& s, NodePtr node) {
    if (!s.chain_root) {
      s.chain_root = std::move(node);
    } else {
      s.last_plane->SetChild(0, std::move(node));
    }
  }

  // Ends a group at the line of wall g: for each slice it makes the group's piece, links it to its
  // right neighbour, and chains a vertical plane node on that line carrying the group and the wall
  // faces. Links across slices wait until the loop has made the pieces of all slices.
  void InnerBoundary(const Wall& f, const Wall& g) {
    MeshLog(LogSwitch::lists, "End of this wall group.  Starting a new one.\n");
    const std::size_t infields_before = infields_.size();
    std::vector<int> groups;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
      Slice& s = slices_[i];
      const SliceEnds gl = SliceEndPoints(track_, slu_, g.From, g.To, s.shape.res);
      EnsureInfield(s);
      const int piece = MakeGroupPiece(Store(), Planes(), s.right.V1, s.right.V2, gl.V1, gl.V2,
                                       s.near, s.far, section_.index);
      // The first group's neighbour is the infield, which is why EnsureInfield has to run before
      // this.
      if (s.previous_group < 0) {
        LinkFirstGroup(Store(), piece, s.infield);
      } else {
        LinkNextGroup(Store(), piece, s.previous_group);
      }
      s.previous_group = piece;
      groups.push_back(piece);
      // Overwritten at each inner boundary, so the SLU's entry ends up naming the first slice's
      // last group before the closing one.
      if (i == 0) main_piece_ = piece;
      const NodeRef<GroupNode> built = CloseGroup(s, piece);

      auto faces = MakeNode<GroupNode>();
      // The faces are built from the higher wall towards the lower: heights 1.2 and 0.8 keep f
      // first and use child 1, the reverse swaps the walls and uses child 2. Equal heights,
      // possible where just one wall has a wall surface, count as the first case.
      const bool look_left = f.Height >= g.Height;
      if (look_left) {
        MakeWallPoly(ctx_, section_, slu_, f, g, *faces, s.shape.res, 0, s.cuts);
      } else {
        MakeWallPoly(ctx_, section_, slu_, g, f, *faces, s.shape.res, 1, s.cuts);
      }
      auto plane = MakeNode<PlaneNode>(0x8);
      const Plane p = VerticalPlaneThrough(gl.V1, gl.V2);
      // InternPlane returns just the index within a bucket, so the octant has to be worked out
      // from the same normal to complete the reference.
      plane->plane = PoolRef{Planes().InternPlane(p), Pool::Octant(p.nx, p.ny, p.nz)};
      plane->SetChild(look_left ? 1 : 2, faces);
      plane->SetChild(3, built);
      Chain(s, plane);
      s.last_plane = plane;
      // Changed after the piece is made, since that still needs the old line as its right side.
      s.right = gl;
    }
    LinkNewInfields(infields_before);
    LinkAcrossSlices(Store(), layout_, groups);
  }

  // Runs once, as the last step of the pair walk. It makes the outfield and the last group's
  // piece, then wraps the slice's chain in the extremity box and the two outer planes to form the
  // finished tree.
  void ClosingBoundary(const Wall& g) {
    const std::size_t infields_before = infields_.size();
    std::vector<int> groups, outfields;
    const Wall& first = WallAt(first_);
    for (std::size_t i = 0; i < slices_.size(); ++i) {
      Slice& s = slices_[i];
      const SliceEnds gl = SliceEndPoints(track_, slu_, g.From, g.To, s.shape.res);
      // The corners go round the slice: right start, left start, left end, right end, each lowered
      // by the height of its own wall.
      auto box = ExtremityBox({Lowered(s.first.V1, first.Height), Lowered(gl.V1, g.Height),
                               Lowered(gl.V2, g.Height), Lowered(s.first.V2, first.Height)});
      EnsureInfield(s);
      const int outfield = MakeOutfieldPiece(Store(), Planes(), gl.V1, gl.V2, s.near, s.far,
                                             section_.index);
      const int piece = MakeGroupPiece(Store(), Planes(), s.right.V1, s.right.V2, gl.V1, gl.V2,
                                       s.near, s.far, section_.index);
      // A section of one wall group has no previous group: its group lies next to the infield.
      LinkLastGroup(Store(), piece, s.previous_group >= 0 ? s.previous_group : s.infield,
                    outfield);
      groups.push_back(piece);
      outfields.push_back(outfield);
      // Applies to a section of a single wall group, where no inner boundary has set the main
      // piece.
      if (i == 0 && main_piece_ < 0) main_piece_ = piece;
      Chain(s, CloseGroup(s, piece));

      // The closing group must be chained before this: in a section of one group it is itself the
      // chain root, which would still be empty.
      box->SetChild(s.chain_root);
      auto outer = MakeNode<PlaneNode>(0xB);
      outer->plane = *Store().PiecePlane(outfield, 4);
      outer->SetChild(0, MakeNode<T15RefNode>(outfield));
      outer->SetChild(1, box);
      // From the root inwards, the infield plane splits off the infield piece, the outfield plane
      // splits off the outfield piece, and what remains is the box with the chain of groups.
      auto root = MakeNode<PlaneNode>(0xB);
      root->plane = *Store().PiecePlane(s.infield, 2);
      root->SetChild(1, MakeNode<T15RefNode>(s.infield));
      root->SetChild(0, outer);
      s.root = root;
    }
    LinkNewInfields(infields_before);
    LinkAcrossSlices(Store(), layout_, groups);
    LinkAcrossSlices(Store(), layout_, outfields);
    PrintExtremities(g);
  }

  void LinkNewInfields(std::size_t before) {
    // Infields are made for all slices at one boundary, so a later boundary finds nothing new here
    // and must not link them again.
    if (infields_.size() == before) return;
    LinkAcrossSlices(Store(), layout_,
                     std::span<const int>(infields_).subspan(before));
  }

  // The box of four points on the ground and the same four 1000 ft up.
  NodeRef<BoxNode> ExtremityBox(const std::array<Point3, 4>& ground) {
    auto box = MakeNode<BoxNode>();
    VertexList& vertices = *ctx_.object.vertices;
    for (std::size_t k = 0; k < 8; ++k) {
      // Vertex k + 4 stands directly above vertex k.
      const Point3 p = k < 4 ? ground[k] : Raised(ground[k - 4], kBoxHeight);
      box->vertices[k] = PoolRef{vertices.InternVertex(p.x, p.y, p.z), Pool::Octant(p.x, p.y, p.z)};
    }
    return box;
  }

  void AddEntry() {
    SluEntry entry;
    // Slots count from 1, so slot 1 fills subtree 0.
    for (const Slice& s : slices_) entry.subtrees[std::size_t(s.shape.slot - 1)] = s.root;
    for (double lon : NumberLons()) entry.numbers->AppendNumber(MetresToFileUnits(lon));
    entry.cid = main_piece_;
    ctx_.object.slus.push_back(std::move(entry));
  }

  // Four positions whatever the layout. For a start of 1000 and a length of 200, a full corner
  // gives 1000, 1050, 1100 and 1150, a half resolution corner 1000 and then 1100 three times.
  std::array<double, 4> NumberLons() const {
    const double start = slu_.start, len = slu_.length;
    switch (layout_) {
      case SluLayout::kStraight:
        return {start, start, start, start};
      case SluLayout::kHalfResolutionCorner:
        return {start, start + len / 2, start + len / 2, start + len / 2};
      case SluLayout::kFullCorner:
        break;
    }
    return {start, start + len / 4, start + len / 2, start + 3 * len / 4};
  }

  // ---- Extremity output (trackextremities) ----

  void PrintExtremities(const Wall& closing) {
    if (!LogOn(LogSwitch::trackextremities)) return;
    if (layout_ == SluLayout::kHalfResolutionCorner) return;
    const Wall& first = WallAt(first_);
    common::ConsolePrint("Extremity Vertices, section: %d\n", section_.index);
    if (layout_ == SluLayout::kStraight) {
      common::ConsolePrint("r:");
      PrintExtremityPieces(first, slices_[0]);
      common::ConsolePrint("l:");
      PrintExtremityPieces(closing, slices_[0]);
    } else {
      for (std::size_t i = 3; i < slices_.size(); ++i) {
        common::ConsolePrint("%dr:", slices_[i].shape.res);
        PrintExtremityPieces(first, slices_[i]);
        common::ConsolePrint("%dl:", slices_[i].shape.res);
        PrintExtremityPieces(closing, slices_[i]);
      }
      common::ConsolePrint("Extremity Vertices, section: %d\n", section_.index);
    }
    // Indexed by the value of Resolution, so the names must stay in the order of its enumerators.
    static const char* const kNames[] = {"Low-Res\n", "Med-Res\n", "High-Res\n"};
    for (Resolution r : {Resolution::kLow, Resolution::kMedium, Resolution::kHigh}) {
      common::ConsolePrint("%s", kNames[static_cast<int>(r)]);
      for (const Slice& s : slices_) {
        if (s.shape.resolution != r) continue;
        common::ConsolePrint("Left:  \n");
        common::ConsolePrint("Right: \n");
      }
    }
  }

  // The line over the slice in equal parts, as many as the slice's length asks for where the
  // road's slope changes along it.
  void PrintExtremityPieces(const Wall& line, const Slice& s) {
    const double lat_s = LineAt(line, s.t_start), lat_e = LineAt(line, s.t_end);
    // Finds the traces that enclose the line over the slice. Traces at -10, -5, 0, 5 and 10 and a
    // line from -3 to 2 give mint 1 and maxt 3; where no trace qualifies, the outermost one
    // stands.
    int mint = 0, maxt = track_.TraceCount() - 1;
    for (int k = 0; k < track_.TraceCount(); ++k) {
      const double p = track_.Traces[std::size_t(k)];
      if (p <= lat_s && p <= lat_e) mint = k;
    }
    for (int k = track_.TraceCount() - 1; k >= 0; --k) {
      const double p = track_.Traces[std::size_t(k)];
      if (p >= lat_s && p >= lat_e) maxt = k;
    }
    MeshLog(LogSwitch::trackmanic, "mint: %2d @ %11.4f, maxt: %2d @ %11.4f\n", mint,
        track_.Traces[std::size_t(std::max(mint, 0))], maxt,
        track_.Traces[std::size_t(std::max(maxt, 0))]);
    const auto slope = [&](double t) {
      return SurfaceSlope(track_, section_, t, LineAt(line, t), mint, maxt);
    };
    const double t_mid = (s.t_start + s.t_end) / 2;
    // The slope is sampled at the start, middle and end and compared exactly; three equal values
    // count as even and give one piece.
    const bool even = slope(s.t_start) == slope(s.t_end) && slope(s.t_start) == slope(t_mid);
    int a = even ? 1 : PiecesFor(s.lon_end - s.lon_start);
    // Whole and half slices get a third of the pieces, at least 1: 10 becomes 3, and 2 becomes 1.
    // The multipliers apply after that.
    if (s.shape.res < 4) a = std::max(a / 3, 1);
    Multiply(WallAt(first_).Zero2, {&a});
    const auto point = [&](double t) {
      const double lat = LineAt(line, t);
      const XY xy = SectionPoint(section_, t, lat);
      return Point3{xy.x, xy.y, SurfaceHeight(track_, section_, t, lat, mint, maxt)};
    };
    for (int j = 0; j < a; ++j) {
      const Point3 ps = point(s.t_start + (s.t_end - s.t_start) * j / a);
      // Computed by the same expression as the next piece's start, so neighbouring pieces share
      // exactly the same point.
      const Point3 pe = point(s.t_start + (s.t_end - s.t_start) * (j + 1) / a);
      MeshLog(LogSwitch::trackmanic, "S: (%13.6f, %13.6f, %13.6f)\n", ps.x, ps.y, ps.z);
      MeshLog(LogSwitch::trackmanic, "E: (%13.6f, %13.6f, %13.6f)\n", pe.x, pe.y, pe.z);
    }
  }

  PolygonContext& ctx_;
  TrackDescription& track_;
  const Slu& slu_;
  const Section& section_;
  int first_;
  int last_;
  // Must stay declared after track_, section_ and first_, because its initialiser reads them and
  // members are initialised in declaration order.
  SluLayout layout_;
  std::vector<Slice> slices_;
  std::vector<int> infields_;  // in slice order
  // The number of the piece AddEntry stores as the entry's cid; -1 until a boundary sets it.
  int main_piece_ = -1;
};

}  // namespace

// Gives one list per slice in layout order, or no lists when the wall range is invalid. A closing
// wall is not required. The piece counts are printed to the console here too.
std::vector<CutList> SliceCutLists(const TrackDescription& track, const Slu& slu) {
  int first = 0, last = 0;
  if (!WallRange(track, *slu.section, &first, &last)) return {};
  std::vector<Slice> slices;
  for (const SliceShape& shape : SlicesOf(LayoutOf(*slu.section, track.walls[std::size_t(first)]))) {
    slices.push_back(MakeSlice(slu, *slu.section, shape));
  }
  MakeCutLists(slices, track, slu, *slu.section, first, last);
  std::vector<CutList> lists;
  for (Slice& s : slices) lists.push_back(std::move(s.cuts));
  return lists;
}

// Returns false before the builder exists, so a refused section adds nothing to the object. The
// range test has to come first, since ClosingPair indexes the walls with the bounds it delivers.
bool BuildSluMesh(PolygonContext& ctx, const Slu& slu) {
  const Section& section = *slu.section;
  int first = 0, last = 0;
  if (!WallRange(ctx.track, section, &first, &last) || ClosingPair(ctx.track, first, last) < 0) {
    common::ConsolePrint("Section %d has no closing wall (surface 10 at a wall group boundary).\n",
                         section.index);
    return false;
  }
  SluMeshBuilder(ctx, slu, first, last).Build();
  return true;
}

}  // namespace kurvex
