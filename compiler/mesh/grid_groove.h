#pragma once
// Grid boxes and the groove: markings drawn on the road as thin polygons lifted just above it.
//
// A grid box is a rectangle 2 m wide (lat ± 1) and 0.5 m long ending at its lon, one per entry
// of the grid box list. The groove is the darkened racing line of the groove file, its opacity
// varying along the track. Both are made by handing synthesised wall records to
// MakeBandPolygons; those records are values of the call that makes them, so a mark one call
// leaves on them (Zero2 0x4) is never seen by another call.

#include "mesh/cut_list.h"
#include "mesh/surface_polygons.h"

namespace kurvex {

// Appends to `list` the polygons of the grid boxes that lie in this section (start ≤ lon ≤
// end) and strictly between the wall lines F and G at the section start. Logs under trackgrid.
void AddGridBoxPolygons(PolygonContext& ctx, T4GroupList& list, const Slu& slu, const Section& section,
                        const Wall& F, const Wall& G);

// The groove's right (side 0) or left (side 1) edge at lon: its centre ∓ half its width.
double GrooveEdge(const GrooveIndex& groove, double lon, int side);

// The cut list of the groove over a slice: the slice's cuts, plus cuts where the groove's
// nominal 3.5 m band crosses a trace and, for a first wall with Zero2 0x2000, one every 2 m
// (none of these for a first wall with Zero2 0x4000), sorted and pruned at 0.2.
CutList GrooveCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts);

// The part of GrooveCuts that costs the most and is the same for every wall pair of a slice: the
// slice's cuts with the crossings of the groove's band and the traces (none for a first wall
// with Zero2 0x4000), sorted.
CutList GrooveCrossingCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts);
// GrooveCuts from crossing_cuts = GrooveCrossingCuts(ctx, section, slice_cuts): the same list
// and the same messages.
CutList GrooveCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts,
                   const CutList& crossing_cuts);

// The groove polygons of the band between wall lines F and G over a slice with cut list `cuts`.
T4GroupList MakeGroovePolygons(PolygonContext& ctx, const Slu& slu, const Section& section, const Wall& F,
                               const Wall& G, int res, const CutList& cuts);
// The same with the slice's crossing cuts made already (see GrooveCrossingCuts).
T4GroupList MakeGroovePolygons(PolygonContext& ctx, const Slu& slu, const Section& section, const Wall& F,
                               const Wall& G, int res, const CutList& cuts, const CutList& crossing_cuts);

}  // namespace kurvex
