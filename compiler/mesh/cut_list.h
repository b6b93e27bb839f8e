#pragma once
// The fractions along a section at which a mesh is cut crosswise (0 = section start, 1 = end).
// A value is held at most once.

#include <vector>

namespace kurvex {

class CutList {
 public:
  CutList() { values_.reserve(10); }

  // Appends t unless a value equal to it is present. A value that is not finite marks no
  // place on the section and is not added.
  void Add(double t);
  // Ascending order.
  void Sort();
  // Removes inner values that sit closer than min_span to their neighbours, as the plain rule
  // does (see PruneByRescan in mesh/rescan_prune.h): repeatedly the first inner value whose gaps
  // before and after sum to less than min_span goes, and the list is rebuilt in ascending order.
  // The first and last values always stay. Near-linear after one sort.
  void Prune(double min_span);
  // A new list with the other's values added one by one, then sorted.
  static CutList Copy(const CutList& other);
  void Clear() { values_.clear(); }

  int Count() const { return static_cast<int>(values_.size()); }
  double operator[](int i) const { return values_[static_cast<std::size_t>(i)]; }
  const std::vector<double>& values() const { return values_; }

 private:
  std::vector<double> values_;
};

}  // namespace kurvex
