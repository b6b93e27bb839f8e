/*
 * Records a change to the elevation table as the difference between two states and plays it back
 * either way. TakeSnapshot copies the coefficients before an operation, Between compares that copy
 * with the track afterwards, and Undo and Redo write the stored values back. Absorb joins
 * consecutive edits by walking both cell lists in step, which relies on the ascending index order
 * that Between produces.
 */
#include "model/cell_edits.h"

#include <algorithm>
#include <bit>

namespace elevo {
namespace {

Coefficients Of(const ElevationCell& c) { return {c.Alt, c.delta3, c.delta2, c.delta1}; }

void Store(const Coefficients& v, ElevationCell& c) {
  c.Alt = v.Alt;
  c.delta3 = v.delta3;
  c.delta2 = v.delta2;
  c.delta1 = v.delta1;
}

// Heights compared by their bits, so that an edit that changes nothing is seen as such.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

CoefficientSnapshot TakeSnapshot(const Track& track) {
  CoefficientSnapshot snapshot;
  snapshot.cells.reserve(track.cells.size());
  for (const ElevationCell& c : track.cells) snapshot.cells.push_back(Of(c));
  snapshot.height_max = track.height_max;
  snapshot.height_min = track.height_min;
  return snapshot;
}

CoefficientEdit CoefficientEdit::Between(const CoefficientSnapshot& before, const Track& track) {
  CoefficientEdit edit;
  const std::size_t n = std::min(before.cells.size(), track.cells.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Coefficients now = Of(track.cells[i]);
    if (!(now == before.cells[i])) edit.cells_.push_back({i, before.cells[i], now});
  }
  edit.max_before_ = before.height_max;
  edit.min_before_ = before.height_min;
  edit.max_after_ = track.height_max;
  edit.min_after_ = track.height_min;
  return edit;
}

// By bits, a change from 0.0 to -0.0 counts and an unchanged NaN does not, unlike with ==.
bool CoefficientEdit::changesHeightRange() const {
  return !SameBits(max_before_, max_after_) || !SameBits(min_before_, min_after_);
}

bool CoefficientEdit::empty() const { return cells_.empty() && !changesHeightRange(); }

// The stored indices are used as they are, so track must have the cell layout it had when the edit
// was taken.
void CoefficientEdit::Undo(Track& track) const {
  for (const Cell& c : cells_) Store(c.before, track.cells[c.index]);
  track.height_max = max_before_;
  track.height_min = min_before_;
}

void CoefficientEdit::Redo(Track& track) const {
  for (const Cell& c : cells_) Store(c.after, track.cells[c.index]);
  track.height_max = max_after_;
  track.height_min = min_after_;
}

void CoefficientEdit::Absorb(const CoefficientEdit& later) {
  std::vector<Cell> merged;
  merged.reserve(cells_.size() + later.cells_.size());
  auto mine = cells_.begin();
  auto theirs = later.cells_.begin();
  while (mine != cells_.end() || theirs != later.cells_.end()) {
    if (theirs == later.cells_.end() || (mine != cells_.end() && mine->index < theirs->index)) {
      merged.push_back(*mine++);
    } else if (mine == cells_.end() || theirs->index < mine->index) {
      merged.push_back(*theirs++);
    } else {
      // Both edits hold this cell: Alt 100 to 105, then 105 to 98, becomes 100 to 98.
      merged.push_back({mine->index, mine->before, theirs->after});
      ++mine;
      ++theirs;
    }
  }
  // Alt 100 to 105, then 105 to 100, has merged into 100 to 100; left in, it would keep empty()
  // false.
  std::erase_if(merged, [](const Cell& c) { return c.before == c.after; });
  cells_ = std::move(merged);
  max_after_ = later.max_after_;
  min_after_ = later.min_after_;
}

}  // namespace elevo
