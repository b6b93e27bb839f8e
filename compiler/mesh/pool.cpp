#include "mesh/pool.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kurvex {
namespace {

// A reservation hint only: the buckets grow on demand, so a huge value from a tuning file must
// not turn into a huge allocation up front.
constexpr int kMaxReserve = 1 << 16;

// Equal doubles get equal bits once -0.0 is folded into 0.0 (NaNs never get here).
std::uint64_t Bits(double v) { return v == 0.0 ? 0 : std::bit_cast<std::uint64_t>(v); }

}  // namespace

Pool::Pool(int capacity) {
  for (auto& b : buckets_) b.reserve(static_cast<std::size_t>(std::clamp(capacity, 0, kMaxReserve)));
}

Pool::~Pool() = default;

int Pool::Octant(double x, double y, double z) {
  return 4 * (x >= 0) + 2 * (y >= 0) + (z >= 0);
}

int Pool::Count(int kind) const {
  return kind >= 0 && kind < kBuckets ? static_cast<int>(buckets_[kind].size()) : 0;
}

const PoolEntry* Pool::Get(int index, int octant) const {
  if (index < 0 || index >= Count(octant)) return nullptr;
  return &entries_[buckets_[octant][index]];
}

int Pool::Id(PoolRef ref) const {
  const PoolEntry* e = Get(ref);
  return e ? e->id : -1;
}

PoolRef Pool::RefOf(int id) const {
  if (id < 0 || id >= Total()) return {};
  const PoolEntry& e = entries_[id];
  return {slot_of_[id], Octant(e.x, e.y, e.z)};
}

const PoolEntry* Pool::First() {
  cursor_ = 0;
  return Next();
}

const PoolEntry* Pool::Next() {
  if (cursor_ >= Total()) return nullptr;
  return &entries_[cursor_++];
}

PoolRef Pool::AddEntry(double w, double x, double y, double z) {
  const int bucket = Octant(x, y, z);
  const int id = Total();
  const int slot = static_cast<int>(buckets_[bucket].size());
  entries_.push_back({w, x, y, z, id});
  buckets_[bucket].push_back(id);
  slot_of_.push_back(slot);
  for (int m = 0; m < static_cast<int>(indexes_.size()); ++m) {
    if (indexes_[m]) AddToIndex(*indexes_[m], static_cast<PoolMatch>(m), bucket, slot);
  }
  return {slot, bucket};
}

int Pool::Find(PoolMatch match, int bucket, const PoolEntry& e) const {
  Key key;
  if (!MakeKey(match, bucket, e, &key)) return -1;
  const Index& index = IndexFor(match);
  const auto it = index.find(key);
  return it == index.end() ? -1 : it->second;
}

int Pool::Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added) {
  const int found = Find(match, search_bucket, e);
  *added = found < 0;
  return found >= 0 ? found : AddEntry(e.w, e.x, e.y, e.z).slot;
}

bool Pool::MakeKey(PoolMatch match, int bucket, const PoolEntry& e, Key* key) {
  std::array<double, 4> c{};
  switch (match) {
    case PoolMatch::kXYZ: c = {e.x, e.y, e.z, 0.0}; break;
    case PoolMatch::kWXYZ: c = {e.w, e.x, e.y, e.z}; break;
    case PoolMatch::kXY: c = {e.x, e.y, 0.0, 0.0}; break;
  }
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(c[i])) return false;
    key->bits[i] = Bits(c[i]);
  }
  key->bucket = bucket;
  return true;
}

std::size_t Pool::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = static_cast<std::uint64_t>(k.bucket) * 0x9E3779B97F4A7C15ull;
  for (std::uint64_t b : k.bits) {
    h ^= b + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  return static_cast<std::size_t>(h);
}

Pool::Index& Pool::IndexFor(PoolMatch match) const {
  auto& index = indexes_[static_cast<int>(match)];
  if (!index) {
    index = std::make_unique<Index>();
    index->reserve(entries_.size());
    for (int b = 0; b < kBuckets; ++b) {
      for (int slot = 0; slot < Count(b); ++slot) AddToIndex(*index, match, b, slot);
    }
  }
  return *index;
}

void Pool::AddToIndex(Index& index, PoolMatch match, int bucket, int slot) const {
  Key key;
  // The earlier entry keeps the key: a search answers the first match in the bucket.
  if (MakeKey(match, bucket, entries_[buckets_[bucket][slot]], &key)) index.try_emplace(key, slot);
}

}  // namespace kurvex
