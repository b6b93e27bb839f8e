#pragma once
// The plain bucket scan that Pool's hash index stands in for: each search walks its bucket from
// the front. Kept as the reference the pool is tested and measured against; it is quadratic in
// the number of entries and is not used by the compiler.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/pool.h"

namespace kurvex {

class ScanPool {
 public:
  // Index in bucket Octant(x, y, z) after searching search_bucket by `match`; *added tells
  // whether the entry was appended. Ids are given in order of adding, as by Pool.
  int Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added) {
    const int found = Find(match, search_bucket, e);
    *added = found < 0;
    return found >= 0 ? found : Add(e).slot;
  }

  // Appends e to bucket Octant(x, y, z) without searching.
  PoolRef Add(const PoolEntry& e) {
    const int kind = Pool::Octant(e.x, e.y, e.z);
    auto& bucket = buckets_[kind];
    bucket.push_back(e);
    ids_[kind].push_back(total_++);
    return {static_cast<int>(bucket.size()) - 1, kind};
  }

  int Find(PoolMatch match, int search_bucket, const PoolEntry& e) const {
    const auto& bucket = buckets_[search_bucket];
    for (int i = 0; i < static_cast<int>(bucket.size()); ++i) {
      if (Equal(match, bucket[i], e)) return i;
    }
    return -1;
  }

  int InternVertex(double x, double y, double z) {
    bool added = false;
    return Intern(PoolMatch::kXYZ, Pool::Octant(x, y, z), {0.0, x, y, z}, &added);
  }

  const PoolEntry* Get(int index, int octant) const {
    if (octant < 0 || octant >= Pool::kBuckets) return nullptr;
    const auto& bucket = buckets_[octant];
    return index >= 0 && index < static_cast<int>(bucket.size()) ? &bucket[index] : nullptr;
  }

  // The id of the entry at (index, octant), which Get has found.
  int Id(int index, int octant) const { return ids_[octant][index]; }

  int Total() const { return total_; }

 private:
  static bool Equal(PoolMatch match, const PoolEntry& a, const PoolEntry& b) {
    const bool xy = a.x == b.x && a.y == b.y;
    switch (match) {
      case PoolMatch::kXY: return xy;
      case PoolMatch::kXYZ: return xy && a.z == b.z;
      case PoolMatch::kWXYZ: return xy && a.z == b.z && a.w == b.w;
    }
    return false;
  }

  std::array<std::vector<PoolEntry>, Pool::kBuckets> buckets_;
  std::array<std::vector<int>, Pool::kBuckets> ids_;
  int total_ = 0;
};

// Where `pool` holds other entries than `scan`, as "kind.slot: what"; empty when every bucket
// holds the same entries (ids, values and the signs of zeros, which the first-added keeps) and
// every id leads to its place.
inline std::string FirstDifference(const Pool& pool, const ScanPool& scan) {
  if (pool.Total() != scan.Total() || pool.Entries().size() != static_cast<std::size_t>(scan.Total())) {
    return "totals " + std::to_string(pool.Total()) + " and " + std::to_string(scan.Total());
  }
  const auto same = [](double a, double b) { return a == b ? std::signbit(a) == std::signbit(b) : a != a && b != b; };
  for (int kind = 0; kind < Pool::kBuckets; ++kind) {
    for (int slot = 0; slot <= pool.Count(kind); ++slot) {
      const PoolEntry* p = pool.Get(slot, kind);
      const PoolEntry* s = scan.Get(slot, kind);
      const std::string at = std::to_string(kind) + "." + std::to_string(slot) + ": ";
      if (p == nullptr || s == nullptr) {
        if (p != s) return at + "missing on one side";
        continue;
      }
      const int id = pool.Id({slot, kind}), scan_id = scan.Id(slot, kind);
      if (id != scan_id) return at + "ids " + std::to_string(id) + " and " + std::to_string(scan_id);
      if (!same(p->w, s->w) || !same(p->x, s->x) || !same(p->y, s->y) || !same(p->z, s->z)) return at + "values";
      if (pool.RefOf(id) != PoolRef{slot, kind} || &pool.Entries()[static_cast<std::size_t>(id)] != p) {
        return at + "its id leads elsewhere";
      }
    }
  }
  return "";
}

}  // namespace kurvex
