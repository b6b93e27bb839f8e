#pragma once
// The groove file (.GRV): the rubbered racing line drawn on the road, as a list of samples along
// the track, and the index that answers "where is the groove, how wide and how dark" at a lon.
//
// File: one header word, then lines "%d %f %f %f %f" of id, lateral position of the groove
// centre, opacity (0..1), lon and width, in metres. Lines are kept in file order in buckets of
// 10 m of lon; a lookup consults only the bucket of the asked lon: it interpolates (and
// extrapolates) between the first two neighbouring entries of that bucket that bracket the lon
// from above, or answers the bucket's last entry past them, or a default for an empty bucket.
// Entries are expected in ascending lon within a bucket; they are not sorted.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kurvex {

struct GrooveEntry {
  int id = 0;
  double lateral = 0;  // of the groove centre, metres, positive to the left
  double opacity = 0;
  double lon = 0;
  double width = 0;
};

// The pair lookup's answer: interpolated between two entries, or not (the last entry of the
// bucket, or the defaults 0 and 0 of an empty bucket).
struct GrooveSample {
  bool interpolated = false;
  double lateral = 0;
  double opacity = 0;
};

class GrooveIndex {
 public:
  // Defaults of an empty bucket.
  static constexpr double kDefaultLateral = 0;
  static constexpr double kDefaultOpacity = 0;
  static constexpr double kDefaultWidth = 2.0;

  // Buckets for a track of `track_length` metres: ceil(track_length / 10) + 2 of them, bucket k
  // holding lon from 10 k to 10 k + 10.
  explicit GrooveIndex(double track_length = 0);

  std::int64_t BucketCount() const { return bucket_count_; }
  // The bucket a lon falls in, or -1 when lon is not a number or lies outside every bucket.
  std::int64_t BucketOf(double lon) const;

  // Appends the entry to its bucket. False, keeping nothing, when its lon has no bucket or any
  // of its values is not a finite number.
  bool Add(const GrooveEntry& entry);
  int Count() const { return count_; }
  // Calls visit for every entry held: buckets in ascending lon, each bucket's in file order.
  void ForEachEntry(const std::function<void(const GrooveEntry&)>& visit) const;

  double GrooveLateral(double lon) const;
  double GrooveWidth(double lon) const;
  double GrooveOpacity(double lon) const;
  GrooveSample GrooveLateralAndOpacity(double lon) const;

 private:
  struct Bracket;
  Bracket Find(double lon) const;
  // The entries of bucket k (an empty bucket may have none).
  const std::vector<GrooveEntry>* Entries(std::int64_t k) const;
  const std::vector<GrooveEntry>* FarEntries(std::int64_t k) const;

  // Buckets below this are kept in an array, reached without a search; the array grows only as
  // far as the entries reach. Buckets beyond it (tracks of more than 10,000 km) are kept by key,
  // so that no length of track can make the array huge.
  static constexpr std::int64_t kArrayBuckets = std::int64_t(1) << 20;

  std::int64_t bucket_count_ = 0;
  int count_ = 0;
  std::vector<std::vector<GrooveEntry>> near_;
  std::unordered_map<std::int64_t, std::vector<GrooveEntry>> far_;
};

// Reads the groove file into the index, logging under trackgroove. A file that cannot be read
// prints "Error opening groove file: '<name>'" and adds nothing; a line that does not match
// ends the reading with a message; an entry the index cannot hold is reported and skipped.
void ReadGroove(GrooveIndex& index, const std::string& file_name);
// The same for the file's bytes already in memory.
void ReadGrooveText(GrooveIndex& index, std::span<const std::uint8_t> text, const std::string& file_name);

}  // namespace kurvex
