#include "track/groove.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "frontend/configuration.h"
#include "track/side_file.h"

namespace kurvex {
namespace {

// More buckets than any track can use; keeps the bucket arithmetic within 64 bits.
constexpr double kMaxBuckets = 1e15;

bool AllFinite(const GrooveEntry& e) {
  return std::isfinite(e.lateral) && std::isfinite(e.opacity) && std::isfinite(e.lon) &&
         std::isfinite(e.width);
}

// The value at lon on the line through (lon0, v0) and (lon1, v1). Two entries at the same lon
// define no line (the quotient would be infinite or not a number): the later entry's value
// stands.
double Interpolate(double v0, double v1, double lon0, double lon1, double lon) {
  const double v = v1 + (v0 - v1) * (lon1 - lon) / (lon1 - lon0);
  return std::isfinite(v) ? v : v1;
}

}  // namespace

GrooveIndex::GrooveIndex(double track_length) {
  const double buckets = std::ceil(track_length * 0.1) + 2;
  // A length that is not a number or negative leaves no room for any entry.
  bucket_count_ = buckets >= 0 ? static_cast<std::int64_t>(std::fmin(buckets, kMaxBuckets)) : 0;
}

std::int64_t GrooveIndex::BucketOf(double lon) const {
  // A quotient at or above 0 has the same floor and truncation, and the conversion truncates: no
  // call to floor on the lookups' path.
  const double k = lon * 0.1;
  if (!(k >= 0 && k < static_cast<double>(bucket_count_))) return -1;
  return static_cast<std::int64_t>(k);
}

bool GrooveIndex::Add(const GrooveEntry& entry) {
  const std::int64_t k = BucketOf(entry.lon);
  if (k < 0 || !AllFinite(entry)) return false;
  if (k < kArrayBuckets) {
    if (k >= static_cast<std::int64_t>(near_.size())) near_.resize(static_cast<std::size_t>(k) + 1);
    near_[static_cast<std::size_t>(k)].push_back(entry);
  } else {
    far_[k].push_back(entry);
  }
  ++count_;
  return true;
}

void GrooveIndex::ForEachEntry(const std::function<void(const GrooveEntry&)>& visit) const {
  for (const std::vector<GrooveEntry>& bucket : near_) {
    for (const GrooveEntry& e : bucket) visit(e);
  }
  std::vector<std::int64_t> far;
  far.reserve(far_.size());
  for (const auto& [k, bucket] : far_) far.push_back(k);
  std::sort(far.begin(), far.end());
  for (const std::int64_t k : far) {
    for (const GrooveEntry& e : far_.at(k)) visit(e);
  }
}

// Where a lookup lands: the bucket's entries and the first entry i whose successor lies at or
// beyond the lon (between), or the bucket's last entry (not between), or no bucket.
struct GrooveIndex::Bracket {
  const std::vector<GrooveEntry>* entries = nullptr;
  std::size_t i = 0;
  bool between = false;
};

const std::vector<GrooveEntry>* GrooveIndex::Entries(std::int64_t k) const {
  if (k < 0) return nullptr;
  if (k < static_cast<std::int64_t>(near_.size())) return &near_[static_cast<std::size_t>(k)];
  return FarEntries(k);
}

const std::vector<GrooveEntry>* GrooveIndex::FarEntries(std::int64_t k) const {
  const auto it = far_.find(k);
  return it == far_.end() ? nullptr : &it->second;
}

GrooveIndex::Bracket GrooveIndex::Find(double lon) const {
  Bracket b;
  const std::vector<GrooveEntry>* entries = Entries(BucketOf(lon));
  if (entries == nullptr || entries->empty()) return b;
  b.entries = entries;
  const std::vector<GrooveEntry>& e = *entries;
  for (std::size_t i = 0; i + 1 < e.size(); ++i) {
    if (e[i + 1].lon >= lon) {
      b.i = i;
      b.between = true;
      return b;
    }
  }
  b.i = e.size() - 1;
  return b;
}

namespace {

template <typename Member>
double Lookup(const std::vector<GrooveEntry>* entries, std::size_t i, bool between, double lon, Member m,
              double fallback) {
  if (entries == nullptr) return fallback;
  const GrooveEntry& a = (*entries)[i];
  if (!between) return a.*m;
  const GrooveEntry& b = (*entries)[i + 1];
  return Interpolate(a.*m, b.*m, a.lon, b.lon, lon);
}

}  // namespace

double GrooveIndex::GrooveLateral(double lon) const {
  const Bracket b = Find(lon);
  return Lookup(b.entries, b.i, b.between, lon, &GrooveEntry::lateral, kDefaultLateral);
}

double GrooveIndex::GrooveWidth(double lon) const {
  const Bracket b = Find(lon);
  return Lookup(b.entries, b.i, b.between, lon, &GrooveEntry::width, kDefaultWidth);
}

double GrooveIndex::GrooveOpacity(double lon) const {
  const Bracket b = Find(lon);
  return Lookup(b.entries, b.i, b.between, lon, &GrooveEntry::opacity, kDefaultOpacity);
}

GrooveSample GrooveIndex::GrooveLateralAndOpacity(double lon) const {
  const Bracket b = Find(lon);
  return {b.between, Lookup(b.entries, b.i, b.between, lon, &GrooveEntry::lateral, kDefaultLateral),
          Lookup(b.entries, b.i, b.between, lon, &GrooveEntry::opacity, kDefaultOpacity)};
}

void ReadGrooveText(GrooveIndex& index, std::span<const std::uint8_t> text, const std::string& file_name) {
  const bool log = LogOn(LogSwitch::trackgroove);
  TextScanner scan(text);
  std::string header;
  scan.Scan("%s\n", {&header});
  if (log) std::printf("1st Line: '%s'\n", header.c_str());
  for (;;) {
    const int line = scan.Line();
    int id = 0;
    float lateral = 0, opacity = 0, lon = 0, width = 0;
    const int n = scan.Scan("%d %f %f %f %f\n", {&id, &lateral, &opacity, &lon, &width});
    if (n == kScanEnd) break;
    if (n < 5) {
      ReportStop(file_name, scan);
      break;
    }
    const GrooveEntry e{id, lateral, opacity, lon, width};
    if (log) {
      std::printf("%d, %11.4f, %11.4f, %11.4f, %11.4f, %11.4f, %11.4f\n", e.id, e.lateral, e.lateral, e.opacity,
                  e.opacity, e.lon, e.width);
    }
    if (index.Add(e)) continue;
    std::printf("Skipped the groove entry at line %d of '%s': ", line, file_name.c_str());
    if (index.BucketOf(e.lon) < 0) {
      std::printf("lon %f lies outside 0 to %.0f m.\n", e.lon, 10.0 * static_cast<double>(index.BucketCount()));
    } else {
      std::printf("a value is not a finite number.\n");
    }
  }
}

void ReadGroove(GrooveIndex& index, const std::string& file_name) {
  std::vector<std::uint8_t> bytes;
  if (LoadSideFile(file_name, "Error opening groove file: '" + file_name + "'\n", &bytes)) {
    ReadGrooveText(index, bytes, file_name);
  }
  if (LogOn(LogSwitch::trackgroove)) {
    std::printf("Finished loading from groove file\n");
    std::printf("Groove file closed\n");
  }
}

}  // namespace kurvex
