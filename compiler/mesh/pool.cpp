#include "mesh/pool.h"

#include <cstdlib>
#include <type_traits>

#include "common/huge_pages.h"

namespace kurvex {
namespace {

// Equal doubles get equal bits once -0.0 is folded into 0.0, which adding 0.0 does without a
// branch: -0.0 + 0.0 is 0.0 and every other number stays itself (a key with a NaN is never
// looked up).
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v + 0.0); }

// A cheap step per component and one full mix at the end: equal keys still get equal hashes,
// and the index compares the components themselves on every match of the tag.
std::uint64_t Step(std::uint64_t h, double v) { return std::rotl((h ^ Bits(v)) * 0x9E3779B97F4A7C15ull, 29); }

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

template <PoolMatch M>
using MatchTag = std::integral_constant<PoolMatch, M>;

// Calls f with the comparison as a compile-time constant, so each search is made for its own
// components.
template <typename F>
decltype(auto) WithMatch(PoolMatch match, F&& f) {
  switch (match) {
    case PoolMatch::kXYZ: return f(MatchTag<PoolMatch::kXYZ>{});
    case PoolMatch::kWXYZ: return f(MatchTag<PoolMatch::kWXYZ>{});
    case PoolMatch::kXY: break;
  }
  return f(MatchTag<PoolMatch::kXY>{});
}

}  // namespace

// The compared components of a search, the bucket searched and their hash.
template <PoolMatch M>
struct Pool::Key {
  static constexpr std::size_t kCount = M == PoolMatch::kWXYZ ? 4 : M == PoolMatch::kXYZ ? 3 : 2;
  std::array<double, kCount> c;
  std::uint32_t bucket;
  std::uint64_t hash;

  // False when a component is a NaN: such an entry equals nothing, so it has no key.
  bool Make(std::uint32_t b, const PoolEntry& e) {
    if constexpr (M == PoolMatch::kWXYZ) {
      c = {e.w, e.x, e.y, e.z};
    } else if constexpr (M == PoolMatch::kXYZ) {
      c = {e.x, e.y, e.z};
    } else {
      c = {e.x, e.y};
    }
    std::uint64_t h = b;
    bool nan = false;
    for (double v : c) {
      nan |= v != v;
      h = Step(h, v);
    }
    bucket = b;
    hash = Mix(h);
    return !nan;
  }

  bool Matches(const PoolEntry& e) const {
    constexpr std::size_t kX = M == PoolMatch::kWXYZ ? 1 : 0;  // where x is in c
    const bool xy = e.x == c[kX] && e.y == c[kX + 1];
    if constexpr (M == PoolMatch::kWXYZ) return xy && e.z == c[3] && e.w == c[0];
    if constexpr (M == PoolMatch::kXYZ) return xy && e.z == c[2];
    return xy;
  }
};

struct Pool::Index {
  struct Cell {
    std::uint32_t tag;    // high half of the key's hash: places the cell, skips unequal entries
    std::uint32_t place;  // the packed place + 1; 0: empty
  };

  explicit Index(std::size_t entries) {
    std::size_t size = 16;
    while (size * kLoadNum / kLoadDen <= entries) size *= 2;
    Allocate(size);
  }
  ~Index() { std::free(memory); }
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  // Makes room for `more` cells, so that the empty cells probes end on can take new keys.
  void Reserve(std::size_t more = 1) {
    if (used + more <= limit) return;
    std::size_t size = mask + 1;
    while (size * kLoadNum / kLoadDen < used + more) size *= 2;
    Cell* const old = cells;
    void* const old_memory = memory;
    const std::size_t old_size = mask + 1;
    Allocate(size);
    // A cell's place comes from its tag alone, so moving it needs no look at its entry.
    for (std::size_t k = 0; k < old_size; ++k) {
      if (old[k].place == 0) continue;
      std::size_t i = old[k].tag & mask;
      while (cells[i].place != 0) i = (i + 1) & mask;
      cells[i] = old[k];
    }
    std::free(old_memory);
  }

  // Zeroed memory from calloc is not written until a cell is filled; a large array starts on a
  // huge page boundary so that all of it can be given huge pages.
  void Allocate(std::size_t size) {
    const std::size_t bytes = size * sizeof(Cell);
    const std::size_t slack = bytes >= common::kHugePageBytes ? common::kHugePageBytes : 0;
    void* const fresh = std::calloc(bytes + slack, 1);
    if (fresh == nullptr) throw std::bad_alloc();
    memory = fresh;
    const auto at = reinterpret_cast<std::uintptr_t>(fresh);
    cells = reinterpret_cast<Cell*>(slack ? (at + slack - 1) & ~(slack - 1) : at);
    if (slack) common::AdviseHugePages(cells, bytes);
    mask = size - 1;
    limit = size * kLoadNum / kLoadDen;
  }

  // The most cells in use, as a share of all: with the tag in the cell, a probe past a cell of
  // another key costs no look at an entry, so the index can be fuller than half and smaller.
  static constexpr std::size_t kLoadNum = 3;
  static constexpr std::size_t kLoadDen = 4;

  void* memory = nullptr;
  Cell* cells = nullptr;  // a power of two of them
  std::size_t mask = 0;
  std::size_t used = 0;
  std::size_t limit = 0;
};

Pool::Pool(int /*capacity*/) {}

Pool::~Pool() = default;

const PoolEntry* Pool::First() {
  cursor_ = 0;
  return Next();
}

const PoolEntry* Pool::Next() {
  if (cursor_ >= Total()) return nullptr;
  return &ById(static_cast<std::size_t>(cursor_++));
}

std::uint32_t Pool::Append(int bucket, double w, double x, double y, double z) {
  auto& entries = buckets_[static_cast<std::size_t>(bucket)];
  const std::size_t slot = entries.size();
  // The packed place + 1 of every entry fits 32 bits, and every id an int.
  if (slot + 1 >= (std::size_t{1} << (32 - kKindBits)) || refs_.size() >= (std::size_t{1} << 31) - 1) {
    throw std::length_error("pool too large");
  }
  entries.push_back({w, x, y, z});
  ids_[static_cast<std::size_t>(bucket)].push_back(Total());
  const auto packed = static_cast<std::uint32_t>(slot << kKindBits | static_cast<std::size_t>(bucket));
  refs_.push_back(packed);
  return packed;
}

PoolRef Pool::AddEntry(double w, double x, double y, double z) {
  const int bucket = Octant(x, y, z);
  const std::uint32_t packed = Append(bucket, w, x, y, z);
  for (std::size_t m = 0; m < kMatches; ++m) {
    if (indexes_[m]) File(static_cast<PoolMatch>(m), packed);
  }
  return {static_cast<int>(packed >> kKindBits), bucket};
}

Pool::Index& Pool::IndexFor(PoolMatch match) const {
  const auto& index = indexes_[static_cast<std::size_t>(match)];
  return index ? *index : BuildIndex(match);
}

Pool::Index& Pool::BuildIndex(PoolMatch match) const {
  auto& index = indexes_[static_cast<std::size_t>(match)];
  // Ids grow with the slots of every bucket, so filing in id order keeps each key's first entry.
  index = std::make_unique<Index>(refs_.size());
  for (std::size_t id = 0; id < refs_.size(); ++id) File(match, refs_[id]);
  return *index;
}

// The search's own steps come first, so that each search is made of them inline.
template <PoolMatch M>
inline bool Pool::Holds(const Key<M>& key, std::uint32_t packed) const {
  return (packed & kKindMask) == key.bucket && key.Matches(Unpack(packed));
}

template <PoolMatch M>
inline void Pool::Remember(const Key<M>& key, std::uint32_t place) const {
  recent_[static_cast<std::size_t>(M)][key.hash % kRecent] = {static_cast<std::uint32_t>(key.hash >> 32), place};
}

template <PoolMatch M>
inline std::size_t Pool::Probe(const Index& index, const Key<M>& key) const {
  const auto tag = static_cast<std::uint32_t>(key.hash >> 32);
  for (std::size_t i = tag & index.mask;; i = (i + 1) & index.mask) {
    const Index::Cell cell = index.cells[i];
    if (cell.place == 0) return i;
    if (cell.tag == tag && Holds(key, cell.place - 1)) return i;
  }
}

template <PoolMatch M>
inline std::uint32_t Pool::Search(const Index& index, const Key<M>& key, std::size_t* cell) const {
  const Recent& recent = recent_[static_cast<std::size_t>(M)][key.hash % kRecent];
  const auto tag = static_cast<std::uint32_t>(key.hash >> 32);
  if (recent.place != 0 && recent.tag == tag && Holds(key, recent.place - 1)) return recent.place;
  *cell = Probe(index, key);
  const std::uint32_t place = index.cells[*cell].place;
  if (place != 0) Remember(key, place);
  return place;
}

int Pool::Find(PoolMatch match, int bucket, const PoolEntry& e) const {
  return WithMatch(match, [&](auto m) { return FindAs<decltype(m)::value>(bucket, e); });
}

int Pool::Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added) {
  return WithMatch(match, [&](auto m) { return InternAs<decltype(m)::value>(search_bucket, e, added); });
}

template <PoolMatch M>
int Pool::FindAs(int bucket, const PoolEntry& e) const {
  Key<M> key;
  if (!key.Make(static_cast<std::uint32_t>(bucket), e)) return -1;
  std::size_t cell = 0;
  const std::uint32_t place = Search(IndexFor(M), key, &cell);
  return place == 0 ? -1 : static_cast<int>((place - 1) >> kKindBits);
}

template <PoolMatch M>
int Pool::InternAs(int search_bucket, const PoolEntry& e, bool* added) {
  Key<M> key;
  if (!key.Make(static_cast<std::uint32_t>(search_bucket), e)) {
    *added = true;
    return AddEntry(e.w, e.x, e.y, e.z).slot;
  }
  return InternKey(key, e, added);
}

template <PoolMatch M>
int Pool::InternKey(const Key<M>& key, const PoolEntry& e, bool* added) {
  Index& index = IndexFor(M);
  index.Reserve();
  std::size_t cell = 0;
  const std::uint32_t place = Search(index, key, &cell);
  if (place != 0) {
    *added = false;
    return static_cast<int>((place - 1) >> kKindBits);
  }
  *added = true;
  if (Octant(e.x, e.y, e.z) != static_cast<int>(key.bucket)) return AddEntry(e.w, e.x, e.y, e.z).slot;
  const std::uint32_t packed = AppendKeyed(index, cell, key, e);
  Remember(key, packed + 1);
  return static_cast<int>(packed >> kKindBits);
}

// Kept where it is searched for: the empty cell the search ended on is its key's place.
template <PoolMatch M>
std::uint32_t Pool::AppendKeyed(Index& index, std::size_t cell, const Key<M>& key, const PoolEntry& e) {
  const std::uint32_t packed = Append(static_cast<int>(key.bucket), e.w, e.x, e.y, e.z);
  index.cells[cell] = {static_cast<std::uint32_t>(key.hash >> 32), packed + 1};
  ++index.used;
  for (std::size_t m = 0; m < kMatches; ++m) {
    if (indexes_[m] && m != static_cast<std::size_t>(M)) File(static_cast<PoolMatch>(m), packed);
  }
  return packed;
}

PoolRemap Pool::Absorb(PoolMatch match, const Pool& part) {
  PoolRemap remap;
  for (std::size_t b = 0; b < kBuckets; ++b) remap.slots_[b].resize(part.buckets_[b].size());
  WithMatch(match, [&](auto m) { AbsorbAs<decltype(m)::value>(part, &remap); });
  return remap;
}

// The part's keys are made a few entries ahead of their search, and the index cell each search
// starts on is fetched then: the whole pool's index is far larger than the cache, and a part's
// entries are mostly new to it, so each search would otherwise wait on memory in turn. The index
// is given room for the whole part first, so that no cell moves while the keys are ahead, and the
// searches skip the keys met last, which a part's entries, each met once, never find there. A
// part keeps each entry in its octant, the bucket it is searched in here.
template <PoolMatch M>
void Pool::AbsorbAs(const Pool& part, PoolRemap* remap) {
  constexpr std::size_t kAhead = 8;
  const std::size_t n = part.refs_.size();
  Index& index = IndexFor(M);
  index.Reserve(n);
  std::array<Key<M>, kAhead> ahead;
  std::array<bool, kAhead> keyed{};
  const auto make = [&](std::size_t id) {
    const std::uint32_t packed = part.refs_[id];
    Key<M>& key = ahead[id % kAhead];
    keyed[id % kAhead] = key.Make(packed & kKindMask, part.Unpack(packed));
    __builtin_prefetch(&index.cells[static_cast<std::uint32_t>(key.hash >> 32) & index.mask]);
  };
  for (std::size_t id = 0; id < std::min(n, kAhead); ++id) make(id);
  for (std::size_t id = 0; id < n; ++id) {
    const std::uint32_t from = part.refs_[id];
    const PoolEntry& e = part.Unpack(from);
    int slot = 0;
    if (keyed[id % kAhead]) {
      const Key<M>& key = ahead[id % kAhead];
      const std::size_t cell = Probe(index, key);
      const std::uint32_t place = index.cells[cell].place;
      slot = static_cast<int>((place != 0 ? place - 1 : AppendKeyed(index, cell, key, e)) >> kKindBits);
    } else {
      slot = AddEntry(e.w, e.x, e.y, e.z).slot;  // with a NaN it equals nothing: appended unsearched
    }
    remap->slots_[from & kKindMask][from >> kKindBits] = slot;
    if (id + kAhead < n) make(id + kAhead);
  }
}

void Pool::File(PoolMatch match, std::uint32_t packed) const {
  Index& index = *indexes_[static_cast<std::size_t>(match)];
  WithMatch(match, [&](auto m) { FileAs<decltype(m)::value>(index, packed); });
}

template <PoolMatch M>
void Pool::FileAs(Index& index, std::uint32_t packed) const {
  Key<M> key;
  if (!key.Make(packed & kKindMask, Unpack(packed))) return;
  index.Reserve();
  Index::Cell& cell = index.cells[Probe(index, key)];
  // A key met before keeps its first entry.
  if (cell.place != 0) return;
  cell = {static_cast<std::uint32_t>(key.hash >> 32), packed + 1};
  ++index.used;
  Remember(key, packed + 1);
}

}  // namespace kurvex
