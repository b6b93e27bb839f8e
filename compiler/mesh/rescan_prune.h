#pragma once
// The plain pruning rule that CutList::Prune stands in for: scan from the front for the first
// inner value whose gaps to its neighbours sum to less than min_span, remove it, rebuild the
// list in ascending order and start again, until a scan removes nothing. Quadratic or worse;
// kept as the reference the fast pruning is tested and measured against, not used by the
// compiler.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kurvex {

inline void PruneByRescan(std::vector<double>& t, double min_span) {
  for (bool removed = true; removed;) {
    removed = false;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double before = i == 0 ? 1000 : std::fabs(t[i - 1] - t[i]);
      const double after = i + 1 == n ? 1000 : std::fabs(t[i] - t[i + 1]);
      if (before + after < min_span && i != 0 && i + 1 != n) {
        std::vector<double> rebuilt;
        for (std::size_t j = 0; j < n; ++j) {
          if (j != i) rebuilt.push_back(t[j]);
        }
        std::sort(rebuilt.begin(), rebuilt.end());
        t = std::move(rebuilt);
        removed = true;
        break;
      }
    }
  }
}

}  // namespace kurvex
