#pragma once
// The pool of unique planes of a compile run, and the two ways planes are made from points.
//
// A plane is the set of points p with nx·px + ny·py + nz·pz + d = 0. In the pool an entry holds
// d in w and the normal in x, y, z, and is bucketed by the octant of its normal.

#include "mesh/pool.h"

namespace kurvex {

struct Point3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct Plane {
  double nx = 0;
  double ny = 0;
  double nz = 0;
  double d = 0;
};

// The plane of A, B and C: normal = unit (B − A) × (C − A), d = −(n·A). Coincident or
// collinear points give the zero normal and d = 0 (no direction can be told).
Plane PlaneFromPoints(const Point3& a, const Point3& b, const Point3& c);

// The vertical plane through A and C, its horizontal normal pointing to the left of the
// direction from A to C; d comes from x and y only. A and C on one vertical give the zero plane.
Plane VerticalPlaneThrough(const Point3& a, const Point3& c);

Plane PlaneOf(const PoolEntry& e);

class PlaneList : public Pool {
 public:
  using Pool::Pool;

  // Index within bucket Octant(nx, ny, nz) of the plane equal in d, nx, ny and nz, added if
  // not present.
  int InternPlane(const Plane& p);
  // The same index, or -1 when the plane is not present.
  int FindPlane(const Plane& p) const;
  // The referenced plane; the zero plane for a reference to nothing.
  Plane PlaneAt(PoolRef ref) const;
  // Interns the part's planes in its id order, as VertexList::Absorb does vertices.
  PoolRemap Absorb(const PlaneList& part) { return Pool::Absorb(PoolMatch::kWXYZ, part); }
};

}  // namespace kurvex
