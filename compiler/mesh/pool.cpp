#include "mesh/pool.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/huge_pages.h"

namespace kurvex {
namespace {

// A reservation hint only: the buckets grow on demand, so a huge value from a tuning file must
// not turn into a huge allocation up front.
constexpr int kMaxReserve = 1 << 16;

// Equal doubles get equal bits once -0.0 is folded into 0.0 (NaNs never get here).
std::uint64_t Bits(double v) { return v == 0.0 ? 0 : std::bit_cast<std::uint64_t>(v); }

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

// The compared components of an entry (unused ones 0), the bucket searched and their hash.
struct Pool::Key {
  std::array<double, 4> c{};
  int bucket = 0;
  std::uint64_t hash = 0;
};

struct Pool::Index {
  struct Cell {
    std::uint32_t tag = 0;  // high half of the key's hash: places the cell, skips unequal entries
    std::int32_t id = -1;   // -1: empty
  };
  std::vector<Cell> cells = std::vector<Cell>(16);  // a power of two, at most half full
  std::size_t used = 0;
};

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
    Key key;
    const auto match = static_cast<PoolMatch>(m);
    // A key met for the first time makes this entry its first.
    if (indexes_[m] && MakeKey(match, bucket, entries_.back(), &key) &&
        Lookup(*indexes_[m], match, key, id) < 0) {
      recent_[m][key.hash % kRecent] = {key.hash, id};
    }
  }
  return {slot, bucket};
}

int Pool::Find(PoolMatch match, int bucket, const PoolEntry& e) const {
  Key key;
  if (!MakeKey(match, bucket, e, &key)) return -1;
  Recent& recent = recent_[static_cast<int>(match)][key.hash % kRecent];
  if (recent.id >= 0 && recent.hash == key.hash && Matches(match, key, recent.id)) {
    return slot_of_[recent.id];
  }
  const int id = Lookup(IndexFor(match), match, key, -1);
  if (id < 0) return -1;
  recent = {key.hash, id};
  return slot_of_[id];
}

int Pool::Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added) {
  const int found = Find(match, search_bucket, e);
  *added = found < 0;
  return found >= 0 ? found : AddEntry(e.w, e.x, e.y, e.z).slot;
}

std::array<double, 4> Pool::Compared(PoolMatch match, const PoolEntry& e) {
  switch (match) {
    case PoolMatch::kXYZ: return {e.x, e.y, e.z, 0.0};
    case PoolMatch::kWXYZ: return {e.w, e.x, e.y, e.z};
    case PoolMatch::kXY: return {e.x, e.y, 0.0, 0.0};
  }
  return {};
}

bool Pool::MakeKey(PoolMatch match, int bucket, const PoolEntry& e, Key* key) {
  key->c = Compared(match, e);
  // A cheap step per component and one full mix at the end: equal keys still get equal hashes,
  // and the index compares the components themselves on every match of the tag.
  std::uint64_t h = static_cast<std::uint64_t>(bucket);
  for (double v : key->c) {
    if (std::isnan(v)) return false;
    h = std::rotl((h ^ Bits(v)) * 0x9E3779B97F4A7C15ull, 29);
  }
  key->bucket = bucket;
  key->hash = Mix(h);
  return true;
}

Pool::Index& Pool::IndexFor(PoolMatch match) const {
  auto& index = indexes_[static_cast<int>(match)];
  if (!index) {
    // Ids grow with the slots of every bucket, so filing in id order keeps each key's first entry.
    index = std::make_unique<Index>();
    for (const PoolEntry& e : entries_) {
      Key key;
      if (MakeKey(match, Octant(e.x, e.y, e.z), e, &key)) Lookup(*index, match, key, e.id);
    }
  }
  return *index;
}

int Pool::Lookup(Index& index, PoolMatch match, const Key& key, int add) const {
  if (add >= 0 && 2 * (index.used + 1) > index.cells.size()) Grow(index);
  const std::size_t mask = index.cells.size() - 1;
  const auto tag = static_cast<std::uint32_t>(key.hash >> 32);
  for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
    Index::Cell& cell = index.cells[i];
    if (cell.id < 0) {
      if (add >= 0) {
        cell = {tag, add};
        ++index.used;
      }
      return -1;
    }
    if (cell.tag == tag && Matches(match, key, cell.id)) return cell.id;
  }
}

bool Pool::Matches(PoolMatch match, const Key& key, int id) const {
  const PoolEntry& e = entries_[static_cast<std::size_t>(id)];
  return Octant(e.x, e.y, e.z) == key.bucket && Compared(match, e) == key.c;
}

void Pool::Grow(Index& index) const {
  std::vector<Index::Cell> old;
  old.reserve(index.cells.size() * 2);
  common::AdviseHugePages(old.data(), old.capacity() * sizeof(Index::Cell));
  old.resize(old.capacity());
  old.swap(index.cells);
  const std::size_t mask = index.cells.size() - 1;
  // A cell's place comes from its tag alone, so moving it needs no look at its entry.
  for (const Index::Cell& cell : old) {
    if (cell.id < 0) continue;
    std::size_t i = cell.tag & mask;
    while (index.cells[i].id >= 0) i = (i + 1) & mask;
    index.cells[i] = cell;
  }
}

}  // namespace kurvex
