/*
 * Reduces each vertex search to a bucket, an entry with w = 0 and a match rule, all handled by
 * Pool; the indices returned count within one bucket only.
 */
#include "mesh/vertex_list.h"

namespace kurvex {

int VertexList::InternVertex(double x, double y, double z) {
  bool added = false;
  return Intern(PoolMatch::kXYZ, Octant(x, y, z), {0.0, x, y, z}, &added);
}

int VertexList::FindVertex(double x, double y, double z) const {
  return Find(PoolMatch::kXYZ, Octant(x, y, z), {0.0, x, y, z});
}

int VertexList::InternPoint2D(double x, double y, double z) {
  bool added = false;
  Intern(PoolMatch::kXY, Octant(x, y, 0.0), {0.0, x, y, z}, &added);
  return added ? 1 : 0;
}

}  // namespace kurvex
