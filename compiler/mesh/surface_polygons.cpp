/*
 * Turns a band of road between two wall lines into textured polygons. MakeBandPolygons clips the
 * band to the outermost traces and cuts it at each trace in between; CreatePoly then takes one
 * cell, sets texture coordinates and heights for its four corners, interns the vertices and emits
 * the ceiling, top, base, underside and end caps the wall's bits ask for. EmitPolygon is the
 * common end of that path: it counts, picks texture and plane, and appends to the list. Two things
 * outlast a call: the non-planar bit written into the wall, and small per-thread caches of angles
 * and radii.
 */
#include "mesh/surface_polygons.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>

#include "common/console_output.h"
#include "frontend/configuration.h"
#include "mesh/plane_list.h"
#include "mesh/slu.h"
#include "mesh/vertex_list.h"
#include "object/track3do.h"
#include "track/groove.h"

namespace kurvex {

namespace {

// The planarity trial's tolerance, metres.
constexpr double kPlanarTolerance = 0.01;
// How far the start/finish line, grid boxes and groove are lifted above the road.
constexpr double kMarkingLift = 0.00001;
// Caps are made only at the ends of a section.
constexpr double kStartCapReach = 0.02;
constexpr double kEndCapReach = 0.98;

// The order goes round the cell: right line at tFrom, right line at tTo, left line at tTo, left
// line at tFrom. The winding tables and kOpposite depend on these values.
enum CornerId { kRF = 0, kRT = 1, kLT = 2, kLF = 3 };

// CreatePoly fills t, lat and colour first, then the texture coordinates derived from them, then
// the points. The ceiling reference is set only when the section has a ceiling that this wall does
// not switch off.
struct Corner {
  double t = 0;
  double lat = 0;
  double u = 0;
  double v = 0;
  std::int32_t colour = 0;
  Point3 base;
  PoolRef top, bottom, ceiling;
};
using Corners = std::array<Corner, 4>;

// One vertex of a polygon about to be made.
struct PolyVertex {
  PoolRef ref;
  std::int32_t colour = 0;
  double u = 0;
  double v = 0;
};

std::int32_t Argb(std::uint32_t c) { return static_cast<std::int32_t>(c); }

bool IsMarking(std::int32_t surface) {
  return surface == kSurfaceStartLine || surface == kSurfaceGridBox || surface == kSurfaceGroove;
}

// Decides whether the texture is stretched once over the band instead of repeating; one of the
// bits or one of the surfaces is enough.
bool IsKerbAcross(const Wall& wall) {
  return (wall.Zero2 & (kZero2WholeBand | kZero2AlongIsT | kZero2KerbAcross)) != 0 ||
         wall.Surface == 3 || wall.Surface == kSurfaceStartLine || wall.Surface == kSurfaceGridBox;
}

// The index and the octant must come from the same coordinates, as together they name the vertex.
PoolRef Intern(VertexList& vertices, const Point3& p) {
  return PoolRef{vertices.InternVertex(p.x, p.y, p.z), Pool::Octant(p.x, p.y, p.z)};
}

// The groove's opacity at lon. Opacities outside 0..1 (read from the file, or extrapolated
// before a bucket's first entry) are held to that range, so that the alpha byte made of it
// never carries a sign or spare bits into the colour.
double GrooveAlpha(const GrooveIndex& groove, double lon) {
  const double a = groove.GrooveOpacity(lon);
  // The NaN test is needed because std::clamp returns a NaN unchanged, and the colour conversion
  // that follows would then be undefined.
  return std::isnan(a) ? 0.0 : std::clamp(a, 0.0, 1.0);
}

// Black with opacity a (0..1).
std::int32_t GrooveColour(double a) { return Argb(static_cast<std::uint32_t>(a * 255) << 24); }

// value / divisor, or 0 when the divisor is 0 (a repeat length of 0 in the texture file).
double PerRepeat(double value, double divisor) { return divisor != 0 ? value / divisor : 0.0; }

// Along-track texture coordinates at tFrom and tTo.
void SetAlongTexture(const Section& section, const Wall& wall, double repNF, Corners& c) {
  const auto p = [&](double t) {
    return PerRepeat(t * section.length + section.start + wall.Unknown1_metres, repNF);
  };
  double uFrom = p(c[kRF].t), uTo = p(c[kRT].t);
  // Whole repeats are taken off both ends by the same amount, which keeps the numbers small and
  // the stretch unchanged: with a repeat of 10, positions 25 and 35 give 2.5 and 3.5, stored as
  // 0.5 and 1.5.
  const double n = std::trunc(uFrom);
  uFrom -= n;
  uTo -= n;
  // A start line or grid box shows its texture exactly once, running backwards along the cell.
  if (wall.Surface == kSurfaceStartLine || wall.Surface == kSurfaceGridBox) {
    uFrom = 1;
    uTo = 0;
  }
  // Comes last on purpose: with this bit the section fraction replaces both the repeat and the
  // start line's fixed values.
  if (wall.Zero2 & kZero2AlongIsT) {
    uFrom = c[kRF].t;
    uTo = c[kRT].t;
  }
  c[kRF].u = c[kLF].u = uFrom;
  c[kRT].u = c[kLT].u = uTo;
}

// Across-track texture: a kerb stretches 0..1 over the band (1 at the right line), any other
// surface repeats every repLR metres.
void SetAcrossTexture(const Wall& wall, const BandLines& band, double repLR, Corners& c) {
  const bool mirror = (wall.Zero2 & kZero2MirrorAcross) != 0;
  const bool tex = LogOn(LogSwitch::tracktex);
  if (IsKerbAcross(wall)) {
    // An end where the band has no width takes the other end's values.
    const double widthFrom = band.fromR - band.fromL, widthTo = band.toR - band.toL;
    const auto kerb = [](double lat, double left, double width) { return (lat - left) / width; };
    double vRF = 0, vLF = 0, vRT = 0, vLT = 0;
    if (widthTo != 0) {
      vRT = kerb(c[kRT].lat, band.toL, widthTo);
      vLT = kerb(c[kLT].lat, band.toL, widthTo);
    }
    if (widthFrom != 0) {
      vRF = kerb(c[kRF].lat, band.fromL, widthFrom);
      vLF = kerb(c[kLF].lat, band.fromL, widthFrom);
    } else {
      vRF = vRT;
      vLF = vLT;
    }
    // Follows the copy in the other direction, so a band closing to a point at one end takes the
    // values of its open end and no division by zero takes place.
    if (widthTo == 0) {
      vRT = vRF;
      vLT = vLF;
    }
    c[kRF].v = vRF, c[kLF].v = vLF, c[kRT].v = vRT, c[kLT].v = vLT;
    if (mirror) {
      for (Corner& k : c) k.v = 1 - k.v;
    }
    if (tex) common::ConsolePrint(mirror ? "Kerb or transition, zero2&1\n" : "Kerb or transition, zero2not1\n");
  } else {
    // Swaps right and left at the same end of the cell, so mirroring never mixes the from and to
    // laterals.
    static constexpr std::array<CornerId, 4> kOpposite = {kLF, kLT, kRT, kRF};
    for (int i = 0; i < 4; ++i) {
      const double lat = c[mirror ? kOpposite[i] : i].lat;
      c[i].v = PerRepeat(lat + 1000, repLR);
    }
    if (tex) common::ConsolePrint(mirror ? "Other, zero2&1\n" : "Other, zero2not1\n");
    const double lowest = std::min({c[kRF].v, c[kRT].v, c[kLT].v, c[kLF].v});
    const double shift = std::trunc(PerRepeat(lowest, repLR)) * repLR;
    for (Corner& k : c) k.v -= shift;
    // Only this rule shows its values: a kerb's are the band's own 0..1.
    if (tex) {
      common::ConsolePrint("tex1: %8.4f, tex2: %8.3f, tex3: %8.3f, tex4: %8.3f\n", c[kRF].v, c[kRT].v,
                           c[kLT].v, c[kLF].v);
    }
  }
}

void PrintCornerGeometry(const Section& section, double tFrom, double tTo) {
  if (section.IsStraight()) {
    if (LogOn(LogSwitch::tracktex)) {
      common::ConsolePrint("Sx,Sy: (%11.4f, %11.4f)\n", section.StartXY.x, section.StartXY.y);
    }
    return;
  }
  if (!LogOn(LogSwitch::trackpolys)) return;
  const double span = section.end_angle - section.start_angle;
  common::ConsolePrint("angfrom: %11.4f\370, angto: %11.4f\370\n", section.start_angle + tFrom * span,
                       section.start_angle + tTo * span);
  common::ConsolePrint("cx,cy: (%11.4f, %11.4f)\n", section.centre_x, section.centre_y);
  common::ConsolePrint("radius: %11.4f\n", std::hypot(section.StartXY.x - section.centre_x,
                                                      section.StartXY.y - section.centre_y));
}

// The plane of the four top vertices, as a plane node would carry it, against LF at its base
// height: further than the tolerance marks the wall non-planar.
bool TopIsPlanar(PolygonContext& ctx, const Corners& c) {
  const PoolRef plane = T6Plane(c.size(), c[0].top, c[1].top, c[2].top, *ctx.object.vertices, *ctx.object.planes);
  const Plane p = ctx.object.planes->PlaneAt(plane);
  const Point3& lf = c[kLF].base;
  return std::fabs(p.nx * lf.x + p.ny * lf.y + p.nz * lf.z + p.d) <= kPlanarTolerance;
}

// What one polygon of a cell is made of and where it goes.
struct PolyShape {
  // 0x820 keeps a colour for each vertex, which the groove needs for its fading opacity; 0x81F
  // stores 0 there.
  int type = 0x81F;
  std::int32_t colour = 0;
  std::int32_t surface = 0;
  std::int32_t subtype = 0;
  // Selects the texture for the part of the band: 0 base, 2 top, 3 underside, 4 start cap, 5 end
  // cap, 6 ceiling.
  int side = 0;
  int wall = 0;
  bool ceiling = false;
};

// Counts and fills a polygon; packs it with its texture and its plane and appends it, or drops
// it when it has fewer than three vertices.
void EmitPolygon(PolygonContext& ctx, T4GroupList& list, const Slu& slu, std::int32_t counted_surface,
                 const PolyShape& shape, std::initializer_list<PolyVertex> vertices) {
  // Counts under the band's own surface, not the one drawn, so a ceiling made over a groove band
  // goes into the groove count. The count comes before the vertex check and so includes a polygon
  // dropped there.
  CountPolygon(ctx.object, counted_surface);
  std::array<PolygonVertex, PackedPolygonNode::kMaxVertices> v{};
  std::size_t n = 0;
  if (shape.type == 0x81F || shape.type == 0x820) {  // only the two built kinds take vertices
    for (const PolyVertex& p : vertices) {
      v.at(n++) = PolygonVertex{p.ref, p.u, p.v, {shape.type == 0x820 ? p.colour : 0, 0}};
    }
  }
  const std::span<const PolygonVertex> polygon(v.data(), n);
  const bool log = LogOn(LogSwitch::trackpolys);
  // Has to precede the plane, which is made from the first three vertices.
  if (n < 3) {
    if (log) common::ConsolePrint("<3 vertices\n");
    return;
  }
  if (log) {
    if (shape.ceiling) common::ConsolePrint("Ceiling poly: ");
    PolygonNode::PrintVertices(shape.type, shape.colour, polygon);
  }
  const TextureChoice texture = ChooseTexture(shape.surface, shape.side, shape.subtype, ctx.object.textures);
  // The vertex order decides which way this plane faces, which is why upward and downward surfaces
  // have separate windings.
  const PoolRef plane =
      T6Plane(n, v[0].vertex, v[1].vertex, v[2].vertex, *ctx.object.vertices, *ctx.object.planes);
  list.Append(
      MakeBuiltPolygon(shape.type, shape.colour, polygon, texture.name, texture.texture_class, plane),
      slu.id, shape.wall, 1);
}

// Corner vertex orders of a quad and of its two triangles.
struct Winding {
  std::array<CornerId, 4> quad;
  std::array<CornerId, 3> first, second;
};
// Ceiling and underside list the corners in the opposite sense to the upward winding, so they face
// down. In all three tables the two triangles share the diagonal between kRF and kLT, so a warped
// top, base and ceiling fold along the same line.
constexpr Winding kCeilingWinding = {{kLF, kLT, kRT, kRF}, {kLT, kRT, kRF}, {kLF, kLT, kRF}};
constexpr Winding kUpWinding = {{kRF, kRT, kLT, kLF}, {kRF, kRT, kLT}, {kLT, kLF, kRF}};
constexpr Winding kUndersideWinding = {{kLF, kLT, kRT, kRF}, {kLT, kRT, kRF}, {kRF, kLF, kLT}};

// A surface polygon of the cell in quad or triangle form; `level` picks the top, base or
// ceiling vertex of each corner.
void EmitSurface(PolygonContext& ctx, T4GroupList& list, const Slu& slu, std::int32_t counted_surface,
                 const PolyShape& shape, const Corners& c, PoolRef Corner::*level, const Winding& winding,
                 bool triangles) {
  // The pointer to member lets one routine emit the same cell at top, base or ceiling level with
  // the same texture coordinates.
  const auto at = [&](CornerId i) { return PolyVertex{c[i].*level, c[i].colour, c[i].u, c[i].v}; };
  if (!triangles) {
    const auto& q = winding.quad;
    EmitPolygon(ctx, list, slu, counted_surface, shape, {at(q[0]), at(q[1]), at(q[2]), at(q[3])});
    return;
  }
  for (const auto& tri : {winding.first, winding.second}) {
    EmitPolygon(ctx, list, slu, counted_surface, shape, {at(tri[0]), at(tri[1]), at(tri[2])});
  }
}

void PrintCreatePoly(const Wall& right, const Wall& left, double tFrom, double tTo,
                     const BandLines& band, const BandLines& cell) {
  common::ConsolePrint("CreatePoly\n");
  common::ConsolePrint("tFrom: %11.7f, tTo: %11.7f\n", tFrom, tTo);
  common::ConsolePrint("sFromR: %11.4f, sToR: %11.4f\n", cell.fromR, cell.toR);
  common::ConsolePrint("sFromL: %11.4f, sToL: %11.4f\n", cell.fromL, cell.toL);
  common::ConsolePrint("wFromR: %11.4f, wToR: %11.4f\n", band.fromR, band.toR);
  common::ConsolePrint("wFromL: %11.4f, wToL: %11.4f\n", band.fromL, band.toL);
  common::ConsolePrint("wall1->from: %11.4f, wall1->to: %11.4f\n", right.From, right.To);
  common::ConsolePrint("wall2->from: %11.4f, wall2->to: %11.4f\n", left.From, left.To);
}

// Points of a corner come in rows: every lateral of a band at one angle, and the same angles again
// for the next band, so the cosines and sines of the angles met last are kept.
struct Turn {
  // Needed because the bits of 0.0 degrees are all zero: without the flag a fresh entry would pass
  // for that angle and return a cosine of 0.
  bool filled = false;
  std::uint64_t angle_bits = 0;
  double cos = 0, sin = 0;
};

const Turn& TurnAt(double degrees) {
  static constexpr std::size_t kTurns = 64;
  // One table per thread, so no locking is needed. The reference returned holds only until a later
  // call on the same thread reuses the slot, so callers must use it at once.
  thread_local std::array<Turn, kTurns> turns;
  const auto bits = std::bit_cast<std::uint64_t>(degrees);
  // The shift binds tighter than the xor. It folds high bits into the slot number, as round angles
  // have zeros in their low bits and would otherwise share a slot. Angles that still collide just
  // replace each other.
  Turn& turn = turns[(bits ^ bits >> 29) % kTurns];
  if (!turn.filled || turn.angle_bits != bits) turn = {true, bits, CosDeg(degrees), SinDeg(degrees)};
  return turn;
}

// The radius of a corner's centre line, kept for the corner asked about last.
double CornerRadius(const Section& section) {
  struct Known {
    bool filled = false;
    std::array<double, 4> at{};
    double radius = 0;
  };
  thread_local Known corner;
  const std::array<double, 4> at{section.StartXY.x, section.StartXY.y, section.centre_x, section.centre_y};
  // Compares the coordinates themselves, not the section's address, so a section that has been
  // changed or stored at a reused address cannot bring back an old radius.
  if (!corner.filled || std::memcmp(at.data(), corner.at.data(), sizeof at) != 0) {
    corner = {true, at, std::hypot(at[0] - at[2], at[1] - at[3])};
  }
  return corner.radius;
}

}  // namespace

std::int32_t SurfaceColour(const Wall& wall) {
  switch (wall.Surface) {
    case 1: return Argb(0xFF707070);
    case 2: return Argb(0xFFB0B0B0);
    case 3: return Argb(0xFFF0F0F0);
    case 4: return Argb(0xFF006000);
    case 5: return Argb(0xFF998A65);
    case 6: return Argb(0xFFD8D8A3);
    case 7: return Argb(0xFF307030);
    case 2049: return Argb(0xFFB2A827);
    case 2050: return Argb(0xFF5F5F5F);
    case 2051: return Argb(0xFF4F4F4F);
    case 2052: return Argb(0xFFF7E500);
    case 2053: return Argb(0xFF8F8F8F);
    case 2054: return Argb(0xFF9F9F9F);
    case 2055: return Argb(0xFFAFAFAF);
    case 2056: {
      static constexpr std::uint32_t kBySubtype[] = {0xFFB18B25, 0xFFDCD9B6, 0xFFD8BABF, 0xFFC1B5D6};
      // A subtype outside the table, negative ones included, gets the surface's fallback colour.
      return Argb(wall.Zero1 >= 0 && wall.Zero1 < 4 ? kBySubtype[wall.Zero1] : 0xFFB5C6D6);
    }
    case 2059: {
      static constexpr std::uint32_t kBySubtype[] = {0xFF6C2A54, 0xFF22641F, 0xFF1E5B12, 0xFF238311,
                                                     0xFF37722C, 0xFF706A57, 0xFF69665B, 0xFFD8D159};
      return Argb(wall.Zero1 >= 0 && wall.Zero1 < 8 ? kBySubtype[wall.Zero1] : 0xFFB1A680);
    }
    default: return Argb(0xFF7F7F7F);
  }
}

XY SectionPoint(const Section& section, double t, double lat) {
  if (section.IsStraight()) {
    // A straight's points are asked for by the thousand with one orientation.
    struct Turn {
      double theta = std::numeric_limits<double>::quiet_NaN();
      double cos = 0, sin = 0, cos90 = 0, sin90 = 0;
    };
    thread_local Turn turn;
    const double theta = section.Orientation;
    // The cached theta starts as a NaN, whose bits differ from those of an ordinary orientation,
    // so the first call fills the entry.
    if (std::bit_cast<std::uint64_t>(theta) != std::bit_cast<std::uint64_t>(turn.theta)) {
      turn = {theta, CosDeg(theta), SinDeg(theta), CosDeg(theta + 90), SinDeg(theta + 90)};
    }
    return XY{section.StartXY.x + t * section.length * turn.cos + lat * turn.cos90,
              section.StartXY.y + t * section.length * turn.sin + lat * turn.sin90};
  }
  // For a right-hand corner end_angle is below start_angle, so the same interpolation turns the
  // other way.
  const double a = section.start_angle + t * (section.end_angle - section.start_angle);
  // Positive lat is to the left. That is towards the centre in a left-hand corner, so with a
  // radius of 50 a lat of -4 lies at 54; in a right-hand corner it is away from the centre.
  const double r = section.Curvature > 0 ? CornerRadius(section) - lat : CornerRadius(section) + lat;
  const Turn& turn = TurnAt(a);
  return XY{section.centre_x + r * turn.cos, section.centre_y + r * turn.sin};
}

// Relies on traces in ascending order: right ends up as the last trace not above either value,
// left as the first not below either. With traces at -5, -1, 0, 3 and 5, the values -0.5 and 1
// give 1 and 3. A NaN fails the comparisons and finds neither.
BracketingTraces TracesAround(const TrackDescription& track, double a, double b) {
  BracketingTraces found;
  for (int i = 0; i < track.TraceCount(); ++i) {
    const double p = track.Traces[static_cast<std::size_t>(i)];
    if (p <= a && p <= b) found.right = i;
    if (found.left < 0 && p >= a && p >= b) found.left = i;
  }
  return found;
}

void CountPolygon(Track3DO& object, std::int32_t surface) {
  if (surface == kSurfaceGroove) {
    ++object.groove_polygon_count;
  } else {
    ++object.polygon_count;
  }
}

// Returns 1 when the cell has been handled and -1 when there is nothing to make. The band is the
// full strip between the wall lines, the cell the part to build. Note that upper comes before
// lower here, the reverse of SurfaceHeight. The right wall is changed: its non-planar bit may be
// set.
int CreatePoly(PolygonContext& ctx, T4GroupList& list, const Slu& slu, const Section& section,
               Wall& right, const Wall& left, double tFrom, double tTo, int upper, int lower,
               std::int32_t colour, const BandLines& band, const BandLines& cell) {
  if (band.fromR == band.fromL && band.toR == band.toL) return -1;
  const TrackDescription& track = ctx.track;
  const Wall* first = track.WallByIndex(section.WallIdx);
  // The section's first wall switches the ceiling on and supplies its height, surface and subtype;
  // a single band can opt out through its own bit.
  const bool ceiling = first != nullptr && (first->Zero2 & kZero2SectionCeiling) != 0 &&
                       (right.Zero2 & kZero2NoCeiling) == 0;
  const double ceiling_offset = ceiling ? first->Height : 0.0;
  // The lift makes h non-zero even for a marking of height 0, so markings take the raised path
  // below and are drawn by their top.
  const double h = right.Height + (IsMarking(right.Surface) ? kMarkingLift : 0.0);
  const TextureRepeat repeat = FindTextureRepeat(ctx.object.textures, right.Surface, right.Zero1, 0);
  if (LogOn(LogSwitch::trackpolys)) PrintCreatePoly(right, left, tFrom, tTo, band, cell);
  if (tFrom >= tTo) return -1;

  std::int32_t colourFrom = Argb(0xFFFFFFFF), colourTo = Argb(0xFFFFFFFF);
  if (right.Surface == kSurfaceGroove) {
    const double aFrom = GrooveAlpha(ctx.groove, tFrom * section.length + section.start);
    const double aTo = GrooveAlpha(ctx.groove, tTo * section.length + section.start);
    // A groove that is fully transparent at both ends adds nothing. If only one end is, the
    // polygon is made and fades out towards it.
    if (aFrom == 0 && aTo == 0) return -1;
    colourFrom = GrooveColour(aFrom);
    colourTo = GrooveColour(aTo);
  }

  Corners c;
  // t and lat must be in place before the two texture calls, which read them from the corners.
  c[kRF].t = c[kLF].t = tFrom;
  c[kRT].t = c[kLT].t = tTo;
  c[kRF].lat = cell.fromR, c[kRT].lat = cell.toR, c[kLT].lat = cell.toL, c[kLF].lat = cell.fromL;
  c[kRF].colour = c[kLF].colour = colourFrom;
  c[kRT].colour = c[kLT].colour = colourTo;
  SetAlongTexture(section, right, repeat.near_far, c);
  SetAcrossTexture(right, band, repeat.left_right, c);

  PrintCornerGeometry(section, tFrom, tTo);
  VertexList& vertices = *ctx.object.vertices;
  for (Corner& k : c) {
    const XY xy = SectionPoint(section, k.t, k.lat);
    // The traces passed in set the slope across the cell; both wall height and ceiling offset are
    // added to this road height, so they follow the road.
    k.base = Point3{xy.x, xy.y, SurfaceHeight(track, section, k.t, k.lat, lower, upper)};
    k.top = Intern(vertices, Point3{xy.x, xy.y, k.base.z + h});
    // A flat band's top is its bottom: the same key (z + 0 equals z, even as -0), so the same
    // entry, which the search would only find again. A point that is not a number has no key:
    // each search adds one, so it is searched.
    const bool numbers = k.base.x == k.base.x && k.base.y == k.base.y && k.base.z == k.base.z;
    k.bottom = h == 0 && numbers ? k.top : Intern(vertices, k.base);
    if (ceiling) k.ceiling = Intern(vertices, Point3{xy.x, xy.y, k.base.z + ceiling_offset});
  }
  if (section.IsStraight() && LogOn(LogSwitch::trackpolys)) {
    common::ConsolePrint("ta: %11.4f, tb: %11.4f\n", tFrom, tTo);
    common::ConsolePrint("sFromR: %11.4f, sToR: %11.4f\n", cell.fromR, cell.toR);
    common::ConsolePrint("sFromL: %11.4f, sToL: %11.4f\n", cell.fromL, cell.toL);
    common::ConsolePrint("Z's: %11.4f, %11.4f, %11.4f, %11.4f\n", c[kRF].base.z, c[kRT].base.z, c[kLT].base.z,
                         c[kLF].base.z);
  }
  // The bit stays on the wall: once one cell tests as warped, the test is skipped and later cells
  // of this wall are made of triangles too, also in later calls.
  if ((right.Zero2 & kZero2NonPlanar) == 0 && !TopIsPlanar(ctx, c)) right.Zero2 |= kZero2NonPlanar;
  const bool triangles = (right.Zero2 & kZero2NonPlanar) != 0;

  const int own_type = right.Surface == kSurfaceGroove ? 0x820 : 0x81F;
  const bool raised = h != 0;
  const bool no_base_or_top = (right.Zero2 & kZero2NoBaseOrTop) != 0;
  const auto own = [&](int type, int side) {
    return PolyShape{type, colour, right.Surface, right.Zero1, side, right.index, false};
  };
  if (ceiling) {
    // Texture and wall number come from the first wall, since the ceiling belongs to the section
    // and not to this band.
    const PolyShape shape{0x81F, colour, first->Surface, first->Zero1, 6, first->index, true};
    EmitSurface(ctx, list, slu, right.Surface, shape, c, &Corner::ceiling, kCeilingWinding, triangles);
  }
  if (raised && !no_base_or_top) {
    EmitSurface(ctx, list, slu, right.Surface, own(own_type, 2), c, &Corner::top, kUpWinding, triangles);
  }
  // A flat band shows its base unless kZero2NoBaseOrTop is set. A raised band shows it only with
  // kZero2RaisedBase, and the other bit does not prevent that.
  if (raised ? (right.Zero2 & kZero2RaisedBase) != 0 : !no_base_or_top) {
    EmitSurface(ctx, list, slu, right.Surface, own(own_type, 0), c, &Corner::bottom, kUpWinding, triangles);
  }
  if (right.Zero2 & kZero2Underside) {
    EmitSurface(ctx, list, slu, right.Surface, own(own_type, 3), c, &Corner::bottom, kUndersideWinding,
                triangles);
  }
  // Caps span from base to top, which coincide in a flat band.
  if (!raised) return 1;
  const auto cap = [&](int side, const Corner& near_left, const Corner& near_right) {
    // The repeat is looked up for the cap's own side, and its two lengths serve directly as
    // texture coordinates: B across and A from top to bottom.
    const TextureRepeat extent = FindTextureRepeat(ctx.object.textures, right.Surface, right.Zero1, side);
    const double A = extent.near_far, B = extent.left_right;
    // Always 0x81F, so the colours given to the vertices here are dropped by EmitPolygon, even for
    // a groove.
    EmitPolygon(ctx, list, slu, right.Surface, own(0x81F, side),
                {PolyVertex{near_left.top, colourFrom, 0, 0}, PolyVertex{near_left.bottom, colourFrom, 0, A},
                 PolyVertex{near_right.bottom, colourFrom, B, A}, PolyVertex{near_right.top, colourFrom, B, 0}});
  };
  // Left and right are as seen facing the cap from outside, so the start cap begins at the left
  // line and the end cap at the right line.
  if ((right.Zero2 & kZero2StartCap) && tFrom <= kStartCapReach) cap(4, c[kLF], c[kRF]);
  if ((right.Zero2 & kZero2EndCap) && tTo >= kEndCapReach) cap(5, c[kRT], c[kLT]);
  return 1;
}

T4GroupList MakeBandPolygons(PolygonContext& ctx, const Slu& slu, const Section& section,
                             Wall& right, const Wall& left, double wFromR, double wToR,
                             double wFromL, double wToL, double tFrom, double tTo, int /*res*/) {
  T4GroupList list;
  const std::int32_t colour = SurfaceColour(right);
  const bool manic = LogOn(LogSwitch::trackmanic);
  if (manic) {
    common::ConsolePrint("\nSection Start: %11.4f, End: %11.4f\n", section.start, section.end);
    common::ConsolePrint("SLU     Start: %11.4f, End: %11.4f\n", slu.start, slu.end);
    common::ConsolePrint("Wall Surface : %d\n", right.Surface);
    common::ConsolePrint("Wall         : %11.4f - %11.4f\n", right.From, right.To);
    common::ConsolePrint("Wall2        : %11.4f - %11.4f\n", left.From, left.To);
    common::ConsolePrint("tFrom,tTo    : %11.7f, %11.7f\n", tFrom, tTo);
    common::ConsolePrint("wFromR,wToR  : %11.4f, %11.4f\n", wFromR, wToR);
    common::ConsolePrint("wFromL,wToL  : %11.4f, %11.4f\n", wFromL, wToL);
  }
  const TrackDescription& track = ctx.track;
  const int T = track.TraceCount();
  // Must come before the clipping, which reads the first and last trace.
  if (T <= 0) return list;
  const auto& traces = track.Traces;
  // Right lines are held from below and left lines from above. A band wholly beyond an outermost
  // trace then finds the same trace on both sides and ends in the lo == hi case.
  BandLines band{std::max(wFromR, traces[0]), std::max(wToR, traces[0]),
                 std::min(wFromL, traces[T - 1]), std::min(wToL, traces[T - 1])};
  const int lo = TracesAround(track, band.fromR, band.toR).right;
  const int hi = TracesAround(track, band.fromL, band.toL).left;
  if (lo == hi) {
    if (LogOn(LogSwitch::trackpolys)) common::ConsolePrint("Pantaloons, mint==maxt\n");
    return list;
  }
  if (lo < 0 || hi < 0) return list;  // only lines that are not numbers get here
  // One polygon for the whole band, with heights blended between the two outer traces; traces in
  // between have no influence on it.
  if (right.Zero2 & kZero2WholeBand) {
    CreatePoly(ctx, list, slu, section, right, left, tFrom, tTo, hi, lo, colour, band, band);
    return list;
  }
  // One cell per gap between neighbouring traces, so the surface follows each trace's height. With
  // traces at -5, -1, 0, 3 and 5, a right line at -0.5 and a left line going from 1 to 4, the
  // cells are -0.5 to 0, then 0 to 1 widening to 0 to 3, then one starting with no width at 3 and
  // reaching 4.
  for (int w = lo; w < hi; ++w) {
    const auto into_cell = [&](double lat) { return std::min(traces[w + 1], std::max(traces[w], lat)); };
    const BandLines cell{into_cell(band.fromR), into_cell(band.toR), into_cell(band.fromL), into_cell(band.toL)};
    if (manic) {
      common::ConsolePrint("sFromR,sToR: %11.4f, %11.4f\nsFromL,sToL: %11.4f, %11.4f\n", cell.fromR, cell.toR,
                           cell.fromL, cell.toL);
      common::ConsolePrint("wFromR,wToR: %11.4f, %11.4f\nwFromL,wToL: %11.4f, %11.4f\n", band.fromR, band.toR,
                           band.fromL, band.toL);
      common::ConsolePrint("wall->from: %11.4f, wall->to: %11.4f\nwall2->from: %11.4f, wall2->to: %11.4f\n",
                           right.From, right.To, left.From, left.To);
    }
    // The full band goes along with the cell because a kerb's texture is stretched over the band,
    // not the cell.
    CreatePoly(ctx, list, slu, section, right, left, tFrom, tTo, w + 1, w, colour, band, cell);
  }
  return list;
}

}  // namespace kurvex
