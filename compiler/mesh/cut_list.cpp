#include "mesh/cut_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kurvex {
namespace {

// The sum of the gaps around t[i] that decides whether it goes (1000 stands in for a missing
// neighbour at either end).
double GapSum(double before_value, double value, double after_value) {
  return std::fabs(before_value - value) + std::fabs(value - after_value);
}

// Index of the first inner value the rule removes, or -1. Used once on an unsorted list: the
// rule scans it as it stands until its first removal, which leaves the list sorted.
std::ptrdiff_t FirstRemovable(const std::vector<double>& t, double min_span) {
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if (GapSum(t[i - 1], t[i], t[i + 1]) < min_span) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// One pass over an ascending list of distinct values. After the rule removes value i, every
// value before it is still kept on the rescan: their neighbours are unchanged but for value
// i - 1, whose right gap only grew (rounding is monotone). So the rescan's first candidate is
// the value that moved into place i, which is where this pass goes on.
void PruneSorted(std::vector<double>& t, double min_span) {
  const std::size_t n = t.size();
  if (n < 3) return;
  std::size_t kept = 1;  // t[0, kept) are final; t[kept - 1] is the left neighbour
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (GapSum(t[kept - 1], t[i], t[i + 1]) < min_span) continue;
    t[kept++] = t[i];
  }
  t[kept++] = t[n - 1];
  t.resize(kept);
}

}  // namespace

void CutList::Add(double t) {
  if (!std::isfinite(t)) return;
  if (std::find(values_.begin(), values_.end(), t) != values_.end()) return;
  values_.push_back(t);
}

void CutList::Sort() { std::sort(values_.begin(), values_.end()); }

void CutList::Prune(double min_span) {
  if (!std::is_sorted(values_.begin(), values_.end())) {
    const std::ptrdiff_t first = FirstRemovable(values_, min_span);
    if (first < 0) return;
    values_.erase(values_.begin() + first);
    Sort();
  }
  PruneSorted(values_, min_span);
}

CutList CutList::Copy(const CutList& other) {
  // Adding the values one by one would drop nothing: a list never holds two equal values.
  CutList copy;
  copy.values_ = other.values_;
  copy.Sort();
  return copy;
}

}  // namespace kurvex
