#pragma once
// Wall faces: the vertical faces standing on a wall line where the ground changes height
// abruptly (a barrier, a kerb edge, a fence).
//
// A face runs from the surface up to the wall's Height and is cut along the track at the
// values of a cut list. A right-facing face (leftright 1) stands on the attribute wall's own
// line and is seen from the right; a left-facing one (leftright 0) stands on the second wall's
// line. Each face is a textured polygon (side 1 texture of the attribute wall) added to a group;
// faces get no plane node.

#include "mesh/surface_polygons.h"

namespace kurvex {

class CutList;
class GroupNode;

// Adds the faces of one wall line over the section, one per neighbouring pair of cut values,
// to `group`, and counts every face started (also those Zero2 0x8000 leaves out). res only
// labels the log.
void MakeWallPoly(PolygonContext& ctx, const Section& section, const Slu& slu, const Wall& attribute,
                  const Wall& second, GroupNode& group, int res, int leftright, const CutList& cuts);

}  // namespace kurvex
