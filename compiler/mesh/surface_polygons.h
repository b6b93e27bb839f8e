#pragma once
// Surface polygons: the band between a wall line and the next wall line to its left, over an
// interval [tFrom, tTo] of its section, made into textured polygon nodes.
//
// The band takes its kind, texture and thickness from its right-hand wall (Surface, Zero1,
// Zero2, Height, Unknown1). MakeBandPolygons splits it at the trace lines so that every
// polygon lies between two neighbouring traces and follows the surface heights; CreatePoly
// makes the polygons of one such cell: the surface itself and, as the wall's Height and Zero2
// bits ask, a raised top, an underside, end caps and a ceiling. Each polygon is wrapped in a
// texture node and a plane node carrying its own plane and appended to a T4GroupList.
//
// A cell's corners are RF and RT (right line at tFrom and tTo) and LT and LF (left line). Every
// corner has a top vertex (surface + h), a base vertex (on the surface) and, under a ceiling, a
// ceiling vertex, interned in that order, corners in the order RF, RT, LT, LF. Texture u runs
// along the track, v across it.

#include <cstdint>

#include "object/node_building.h"
#include "track/track_description.h"

namespace kurvex {

class GrooveIndex;
struct Slu;
struct Track3DO;

// Zero2 bits of a wall read by the polygon builders.
inline constexpr std::int32_t kZero2MirrorAcross = 0x1;
inline constexpr std::int32_t kZero2WholeBand = 0x2;
inline constexpr std::int32_t kZero2NonPlanar = 0x4;  // set by CreatePoly, kept for the run
inline constexpr std::int32_t kZero2AlongIsT = 0x8;
inline constexpr std::int32_t kZero2RaisedBase = 0x10;
inline constexpr std::int32_t kZero2StartCap = 0x20;
inline constexpr std::int32_t kZero2EndCap = 0x40;
inline constexpr std::int32_t kZero2Underside = 0x80;
inline constexpr std::int32_t kZero2KerbAcross = 0x200;
inline constexpr std::int32_t kZero2FacesToCentre = 0x8000;
inline constexpr std::int32_t kZero2NoBaseOrTop = 0x20000;
inline constexpr std::int32_t kZero2SectionCeiling = 0x40000;
inline constexpr std::int32_t kZero2NoCeiling = 0x80000;

// Surface types drawn as tops lifted just above the road.
inline constexpr std::int32_t kSurfaceStartLine = 4001;
inline constexpr std::int32_t kSurfaceGridBox = 4002;
inline constexpr std::int32_t kSurfaceGroove = 4003;

// What the polygon builders read and fill during a compile: the track, whose walls may gain the
// non-planar mark; the compiled track's pools, texture list, grid boxes and polygon counters;
// the groove, for the opacity of groove polygons.
struct PolygonContext {
  TrackDescription& track;
  Track3DO& object;
  const GrooveIndex& groove;
};

// The ARGB colour of the polygons of a wall's band, by Surface (and Zero1 for 2056 and 2059).
std::int32_t SurfaceColour(const Wall& wall);

// The plane position of fraction t and lateral lat of a section: along the heading on a
// straight, on the arc of radius R - lat (left-hand) or R + lat about the centre on a corner.
XY SectionPoint(const Section& section, double t, double lat);

// The traces that bracket a line running from lateral a to lateral b: right, the highest
// trace at or to the right of both, and left, the lowest at or to the left of both; -1 where
// there is none.
struct BracketingTraces {
  int right = -1;
  int left = -1;
};
BracketingTraces TracesAround(const TrackDescription& track, double a, double b);

// Lateral positions of a band's right (R) and left (L) lines at tFrom and tTo.
struct BandLines {
  double fromR = 0;
  double toR = 0;
  double fromL = 0;
  double toL = 0;
};

// The polygons of the band between `right` and `left` over [tFrom, tTo]; w… are the right and
// left wall lines' lateral positions at tFrom and tTo. res only labels the call. `right` may
// gain the Zero2 bit 0x4.
T4GroupList MakeBandPolygons(PolygonContext& ctx, const Slu& slu, const Section& section,
                             Wall& right, const Wall& left, double wFromR, double wToR,
                             double wFromL, double wToL, double tFrom, double tTo, int res);

// The polygons of one cell of a band, between traces lower and upper, appended to `list`.
// `band` holds the band's lines, `cell` the cell's lateral bounds. Returns 1, or -1 when
// nothing was made: the band has no width, tFrom >= tTo, or a groove cell is transparent at
// both ends.
int CreatePoly(PolygonContext& ctx, T4GroupList& list, const Slu& slu, const Section& section,
               Wall& right, const Wall& left, double tFrom, double tTo, int upper, int lower,
               std::int32_t colour, const BandLines& band, const BandLines& cell);

// Counts one polygon started for a band or face of this surface: the groove's apart.
void CountPolygon(Track3DO& object, std::int32_t surface);

}  // namespace kurvex
