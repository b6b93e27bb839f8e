/*
 * Turns points into unit-normal planes and maps planes to and from pool entries, so the general
 * pool search serves them.
 */
#include "mesh/plane_list.h"

#include <cmath>

namespace kurvex {
namespace {

// The plane through a with normal direction n, or the zero plane when n has no length.
Plane Normalised(const Point3& n, const Point3& a, bool use_z) {
  const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Dividing by zero would give NaNs, and a plane holding a NaN matches nothing in the pool.
  if (len == 0.0) return {};
  Plane p{n.x / len, n.y / len, n.z / len, 0.0};
  p.d = -(p.nx * a.x + p.ny * a.y + (use_z ? p.nz * a.z : 0.0));
  return p;
}

Point3 Cross(const Point3& p, const Point3& q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

Point3 Minus(const Point3& b, const Point3& a) { return {b.x - a.x, b.y - a.y, b.z - a.z}; }

PoolEntry EntryOf(const Plane& p) { return {p.d, p.nx, p.ny, p.nz}; }

}  // namespace

Plane PlaneFromPoints(const Point3& a, const Point3& b, const Point3& c) {
  return Normalised(Cross(Minus(b, a), Minus(c, a)), a, true);
}

Plane VerticalPlaneThrough(const Point3& a, const Point3& c) {
  // With m raised by 20 the heights cancel in the cross product, leaving (-20 dy, 20 dx, 0): A
  // (0,0,7), C (0,4,7) gives (-80,0,0), normalised to (-1,0,0).
  const Point3 m{(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2 + 20};
  return Normalised(Cross(Minus(m, a), Minus(c, a)), a, false);
}

Plane PlaneOf(const PoolEntry& e) { return {e.x, e.y, e.z, e.w}; }

int PlaneList::InternPlane(const Plane& p) {
  bool added = false;
  // The octant ignores d, so parallel planes facing the same way share a bucket.
  return Intern(PoolMatch::kWXYZ, Octant(p.nx, p.ny, p.nz), EntryOf(p), &added);
}

int PlaneList::FindPlane(const Plane& p) const {
  return Find(PoolMatch::kWXYZ, Octant(p.nx, p.ny, p.nz), EntryOf(p));
}

Plane PlaneList::PlaneAt(PoolRef ref) const {
  const PoolEntry* e = Get(ref);
  return e ? PlaneOf(*e) : Plane{};
}

}  // namespace kurvex
