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
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kurvex {

struct PoolEntry {
  double w = 0;  // 0 for a vertex, the constant d for a plane
  double x = 0;  // the position of a vertex, the unit normal of a plane
  double y = 0;
  double z = 0;
  int id = 0;
};

// A reference to a pool entry: index within its bucket (slot) and the bucket's octant (kind).
struct PoolRef {
  int slot = -1;
  int kind = -1;
  friend bool operator==(const PoolRef&, const PoolRef&) = default;
};

// Which components a search compares.
enum class PoolMatch { kXYZ, kWXYZ, kXY };

class Pool {
 public:
  static constexpr int kBuckets = 8;

  // capacity: room reserved in each bucket at first; buckets grow on demand beyond it.
  explicit Pool(int capacity = 0);
  virtual ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // 4·[x ≥ 0] + 2·[y ≥ 0] + [z ≥ 0]; -0.0 counts as ≥ 0, a NaN as < 0.
  static int Octant(double x, double y, double z);

  int Total() const { return static_cast<int>(entries_.size()); }
  int Count(int kind) const;

  // The entry at (index, octant), or nullptr when there is none.
  const PoolEntry* Get(int index, int octant) const;
  const PoolEntry* Get(PoolRef ref) const { return Get(ref.slot, ref.kind); }
  // The id (final index) of the referenced entry, or -1 when the reference leads nowhere.
  int Id(PoolRef ref) const;
  // Where the entry with this id is kept.
  PoolRef RefOf(int id) const;

  // The entries in id order: First() restarts the walk; both give nullptr past the last entry.
  const PoolEntry* First();
  const PoolEntry* Next();
  const std::deque<PoolEntry>& Entries() const { return entries_; }

  // Appends an entry without searching (as a file reader does) in bucket Octant(x, y, z).
  PoolRef AddEntry(double w, double x, double y, double z);

 protected:
  // Index in bucket `bucket` of its first entry equal to e in the components of `match`, or -1.
  int Find(PoolMatch match, int bucket, const PoolEntry& e) const;
  // Find in search_bucket; when nothing is found, e is appended (to bucket Octant(x, y, z)).
  // Returns the index found or the new entry's index, and whether it was added.
  int Intern(PoolMatch match, int search_bucket, const PoolEntry& e, bool* added);

 private:
  struct Key;
  struct Index;  // open addressing: key -> id of the first entry with that key
  // The last few keys met, by the low bits of their hash: a compile looks each vertex and
  // plane up again soon after it first meets it, and a key's first entry never changes.
  struct Recent {
    std::uint64_t hash = 0;
    int id = -1;
  };
  static constexpr std::size_t kRecent = 256;

  // The components of e that `match` compares, the others 0.
  static std::array<double, 4> Compared(PoolMatch match, const PoolEntry& e);
  // The key under which e is found by `match` in bucket; false when e can match nothing (NaN).
  static bool MakeKey(PoolMatch match, int bucket, const PoolEntry& e, Key* key);
  Index& IndexFor(PoolMatch match) const;
  // The id of the first entry under key, or -1; with add ≥ 0 and no such entry, files `add`.
  int Lookup(Index& index, PoolMatch match, const Key& key, int add) const;
  bool Matches(PoolMatch match, const Key& key, int id) const;
  void Grow(Index& index) const;

  std::deque<PoolEntry> entries_;                   // by id; a deque keeps entries in place
  std::array<std::vector<int>, kBuckets> buckets_;  // ids, in slot order
  std::vector<int> slot_of_;                        // by id
  mutable std::array<std::unique_ptr<Index>, 3> indexes_;
  mutable std::array<std::array<Recent, kRecent>, 3> recent_{};
  int cursor_ = 0;
};

}  // namespace kurvex
