#pragma once
// The pool of unique vertices of a compile run, bucketed by the octant of their position.

#include "mesh/pool.h"

namespace kurvex {

class VertexList : public Pool {
 public:
  using Pool::Pool;

  // Index within bucket Octant(x, y, z) of the vertex (x, y, z), added (w = 0) if not present.
  int InternVertex(double x, double y, double z);
  // The same index, or -1 when the vertex is not present.
  int FindVertex(double x, double y, double z) const;
  // 1 if added, 0 if a point with the same x and y is present. The search looks in bucket
  // Octant(x, y, 0) while the point is stored in bucket Octant(x, y, z), so a point below
  // z = 0 is never found again.
  int InternPoint2D(double x, double y, double z);
  // Interns the part's vertices in its id order (see Pool::Absorb): a compile built in stretches,
  // each into a pool of its own, gets the pool of one built in a single run.
  PoolRemap Absorb(const VertexList& part) { return Pool::Absorb(PoolMatch::kXYZ, part); }
};

}  // namespace kurvex
