#pragma once
// A pool of unique entries (vertices or planes) split into eight octant buckets.
//
// Nodes and T15 pieces refer to an entry by (slot, kind): its index within the bucket and the
// bucket's octant. Every entry also has an id, its position in first-added order over the whole
// pool, which is the index the object file writer gives it.
//
// Searching a bucket means finding its first entry whose compared components all equal the
// sought ones under ordinary floating-point equality (0.0 equals -0.0, a NaN equals nothing).
// A hash index per comparison gives that answer in constant time; it is built the first time a
// comparison is used and kept up to date from then on.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace kurvex {

// An entry's id is kept beside it (Pool::Id), which leaves the entry 32 bytes with no padding.
struct PoolEntry {
  double w = 0;  // 0 for a vertex, the constant d for a plane
  double x = 0;  // the position of a vertex, the unit normal of a plane
  double y = 0;
  double z = 0;
};

// A reference to a pool entry: index within its bucket (slot) and the bucket's octant (kind).
struct PoolRef {
  int slot = -1;
  int kind = -1;
  friend bool operator==(const PoolRef&, const PoolRef&) = default;
};

// Which components a search compares.
enum class PoolMatch { kXYZ, kWXYZ, kXY };

// An array that grows by blocks of doubling size: an element never moves once added (pointers to
// it stay valid and growing copies nothing), finding element i takes a few bit operations, and
// room not yet filled is never written, so it costs address space rather than memory.
template <typename T>
class BlockArray {
  static_assert(std::is_trivially_destructible_v<T>);

 public:
  BlockArray() = default;
  ~BlockArray() {
    for (std::size_t b = 0; b < kBlocks && blocks_[b] != nullptr; ++b) {
      std::allocator<T>().deallocate(blocks_[b], BlockSize(b));
    }
  }
  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;

  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const {
    const Place p = PlaceOf(i);
    return blocks_[p.block][p.at];
  }

  void push_back(const T& value) {
    const auto [b, at] = PlaceOf(size_);
    if (at == 0) {
      if (b >= kBlocks) throw std::length_error("pool too large");
      blocks_[b] = std::allocator<T>().allocate(BlockSize(b));
    }
    ::new (static_cast<void*>(blocks_[b] + at)) T(value);
    ++size_;
  }

 private:
  static constexpr int kFirstBits = 4;
  static constexpr std::size_t kFirst = std::size_t{1} << kFirstBits;
  static constexpr std::size_t kBlocks = 32 - kFirstBits;  // room for the 2^31 ids an int can give

  // Block b holds elements [kFirst·(2^b − 1), kFirst·(2^(b+1) − 1)).
  static std::size_t BlockSize(std::size_t b) { return kFirst << b; }
  struct Place {
    std::size_t block;
    std::size_t at;
  };
  static Place PlaceOf(std::size_t i) {
    const std::size_t j = i + kFirst;
    const auto high = static_cast<std::size_t>(std::bit_width(j)) - 1;
    return {high - kFirstBits, j - (std::size_t{1} << high)};
  }

  std::array<T*, kBlocks> blocks_{};
  std::size_t size_ = 0;
};

class PoolRemap;

class Pool {
 public:
  static constexpr int kBuckets = 8;
  class EntryView;

  // capacity: accepted for the tuning's sake; buckets grow block by block without ever moving
  // an entry, so no room needs reserving up front.
  explicit Pool(int capacity = 0);
  virtual ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // 4·[x ≥ 0] + 2·[y ≥ 0] + [z ≥ 0]; -0.0 counts as ≥ 0, a NaN as < 0.
  static int Octant(double x, double y, double z) { return 4 * (x >= 0) + 2 * (y >= 0) + (z >= 0); }

  int Total() const { return static_cast<int>(refs_.size()); }
  int Count(int kind) const {
    return kind >= 0 && kind < kBuckets ? static_cast<int>(buckets_[kind].size()) : 0;
  }

  // The entry at (index, octant), or nullptr when there is none.
  const PoolEntry* Get(int index, int octant) const {
    if (index < 0 || index >= Count(octant)) return nullptr;
    return &buckets_[octant][static_cast<std::size_t>(index)];
  }
  const PoolEntry* Get(PoolRef ref) const { return Get(ref.slot, ref.kind); }
  // The id (final index) of the referenced entry, or -1 when the reference leads nowhere.
  int Id(PoolRef ref) const {
    if (Get(ref) == nullptr) return -1;
    return ids_[static_cast<std::size_t>(ref.kind)][static_cast<std::size_t>(ref.slot)];
  }
  // Where the entry with this id is kept.
  PoolRef RefOf(int id) const {
    if (id < 0 || id >= Total()) return {};
    const std::uint32_t packed = refs_[static_cast<std::size_t>(id)];
    return {static_cast<int>(packed >> kKindBits), static_cast<int>(packed & kKindMask)};
  }

  // The entries in id order: First() restarts the walk; both give nullptr past the last entry.
  const PoolEntry* First();
  const PoolEntry* Next();
  EntryView Entries() const;

  // Appends an entry without searching (as a file reader does) in bucket Octant(x, y, z).
  PoolRef AddEntry(double w, double x, double y, double z);

 protected:
  // Index in bucket `bucket` of its first entry equal to e in the components of `match`, or -1.
  int Find(PoolMatch match, int bucket, const PoolEntry& e) const;
  // Find in search_bucket; when nothing is found, e is appended (to bucket Octant(x, y, z)).
  // Returns the index found or the new entry's index, and whether it was added.
  int Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added);
  // Interns part's entries in part's id order, each searched in its own bucket by `match`.
  // Interning a run of searches into one pool, or each stretch of it into a pool of its own and
  // then absorbing those parts in order, gives the same entries, ids and places: an entry's
  // first search in the run lies in the first part that holds it, and within that part the new
  // entries come in the order they were first searched for.
  PoolRemap Absorb(PoolMatch match, const Pool& part);

 private:
  // A place in the pool packed into 32 bits: the slot above the bucket's three bits.
  static constexpr int kKindBits = 3;
  static constexpr std::uint32_t kKindMask = (1u << kKindBits) - 1;
  static constexpr std::size_t kMatches = 3;

  template <PoolMatch M>
  struct Key;
  struct Index;  // open addressing: key -> packed place of the first entry with that key
  // The last few keys met, by the low bits of their hash: a compile looks each vertex and
  // plane up again soon after it first meets it, and a key's first entry never changes, so
  // such a search needs no look at the index, whose cells are rarely in the cache.
  struct Recent {
    std::uint32_t tag = 0;    // as in the index
    std::uint32_t place = 0;  // the packed place + 1; 0: none
  };
  static constexpr std::size_t kRecent = 256;

  const PoolEntry& Unpack(std::uint32_t packed) const {
    return buckets_[packed & kKindMask][packed >> kKindBits];
  }
  const PoolEntry& ById(std::size_t id) const { return Unpack(refs_[id]); }
  std::uint32_t Append(int bucket, double w, double x, double y, double z);

  template <PoolMatch M>
  int FindAs(int bucket, const PoolEntry& e) const;
  template <PoolMatch M>
  int InternAs(int search_bucket, const PoolEntry& e, bool* added);
  // InternAs with the key made; e is searched in key's bucket.
  template <PoolMatch M>
  int InternKey(const Key<M>& key, const PoolEntry& e, bool* added);
  // Appends e, which key's search did not find, and files it in `cell` of the index of M, the
  // empty cell the search ended on, and in the pool's other indexes. Returns its packed place.
  template <PoolMatch M>
  std::uint32_t AppendKeyed(Index& index, std::size_t cell, const Key<M>& key, const PoolEntry& e);
  template <PoolMatch M>
  void AbsorbAs(const Pool& part, PoolRemap* remap);
  // Files the entry at `packed` under `match` if its key is met for the first time.
  void File(PoolMatch match, std::uint32_t packed) const;
  template <PoolMatch M>
  void FileAs(Index& index, std::uint32_t packed) const;
  // The index of `match`, built from the entries so far the first time it is asked for.
  Index& IndexFor(PoolMatch match) const;
  Index& BuildIndex(PoolMatch match) const;
  // The cell holding the first entry under key, or the empty cell where the key would go.
  template <PoolMatch M>
  std::size_t Probe(const Index& index, const Key<M>& key) const;
  // The packed place + 1 of the first entry under key, 0 when not found. On a miss, *cell is
  // the empty cell of the index where the key would go.
  template <PoolMatch M>
  std::uint32_t Search(const Index& index, const Key<M>& key, std::size_t* cell) const;
  // Whether the entry at `packed` is in the searched bucket and equal in the compared components.
  template <PoolMatch M>
  bool Holds(const Key<M>& key, std::uint32_t packed) const;
  template <PoolMatch M>
  void Remember(const Key<M>& key, std::uint32_t place) const;

  std::array<BlockArray<PoolEntry>, kBuckets> buckets_;  // by slot
  std::array<BlockArray<std::int32_t>, kBuckets> ids_;   // the entries' ids, by slot
  BlockArray<std::uint32_t> refs_;                       // packed places, by id
  mutable std::array<std::unique_ptr<Index>, kMatches> indexes_;
  mutable std::array<std::array<Recent, kRecent>, kMatches> recent_{};
  int cursor_ = 0;
};

// Where the entries of a part absorbed into a pool (Pool::Absorb) lie in that pool.
class PoolRemap {
 public:
  // The pool's reference for the part's entry at `ref`; a reference to nothing in the part
  // gives the reference to nothing.
  PoolRef operator()(PoolRef ref) const {
    if (ref.kind < 0 || ref.kind >= Pool::kBuckets || ref.slot < 0 ||
        static_cast<std::size_t>(ref.slot) >= slots_[static_cast<std::size_t>(ref.kind)].size()) {
      return {};
    }
    // An entry keeps its bucket: the octant of its components, searched and stored alike.
    return {slots_[static_cast<std::size_t>(ref.kind)][static_cast<std::size_t>(ref.slot)], ref.kind};
  }

 private:
  friend class Pool;
  std::array<std::vector<int>, Pool::kBuckets> slots_;  // the pool's slot, by the part's
};

// The entries in id order, as a read-only range.
class Pool::EntryView {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PoolEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const PoolEntry*;
    using reference = const PoolEntry&;

    iterator() = default;
    iterator(const Pool* pool, std::size_t id) : pool_(pool), id_(id) {}
    reference operator*() const { return pool_->ById(id_); }
    pointer operator->() const { return &pool_->ById(id_); }
    iterator& operator++() {
      ++id_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++id_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.id_ == b.id_; }

   private:
    const Pool* pool_ = nullptr;
    std::size_t id_ = 0;
  };

  explicit EntryView(const Pool& pool) : pool_(&pool) {}
  std::size_t size() const { return pool_->refs_.size(); }
  bool empty() const { return size() == 0; }
  const PoolEntry& operator[](std::size_t id) const { return pool_->ById(id); }
  const PoolEntry& at(std::size_t id) const {
    if (id >= size()) throw std::out_of_range("pool entry id out of range");
    return pool_->ById(id);
  }
  iterator begin() const { return {pool_, 0}; }
  iterator end() const { return {pool_, size()}; }

 private:
  const Pool* pool_;
};

inline Pool::EntryView Pool::Entries() const { return EntryView(*this); }

}  // namespace kurvex
