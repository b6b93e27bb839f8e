#pragma once
// Undoable changes to the elevation table. Each edit holds the stored values before and after
// the change, so that undoing and redoing put back the exact words instead of recomputing them.
//
// A coefficient edit is taken as a difference: snapshot the table, let any operation change the
// track (Modify, a drag, a coefficient tool), then compare. Only the cells that changed are kept.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/track_model.h"

namespace elevo {

// The four height coefficients of a cell.
struct Coefficients {
  std::int32_t Alt = 0;
  std::int32_t delta3 = 0;
  std::int32_t delta2 = 0;
  std::int32_t delta1 = 0;
  bool operator==(const Coefficients&) const = default;
};

// The coefficients of every cell (columns 0..NS, closing column included) and the height range.
struct CoefficientSnapshot {
  std::vector<Coefficients> cells;  // in the order of Track::cells
  double height_max = 0;
  double height_min = 0;
};

CoefficientSnapshot TakeSnapshot(const Track& track);

class CoefficientEdit {
 public:
  // The cells of `track` whose coefficients differ from `before`, with both values, and the
  // height range before and after. before must be a snapshot of the same track.
  static CoefficientEdit Between(const CoefficientSnapshot& before, const Track& track);

  // True when the edit changes nothing.
  bool empty() const;
  // True when undoing or redoing moves the height range (the vertical zoom depends on it).
  bool changesHeightRange() const;
  std::size_t cellCount() const { return cells_.size(); }

  void Undo(Track& track) const;
  void Redo(Track& track) const;

  // Folds an edit made right after this one into it, as one step: the values before stay this
  // edit's, the values after become the later one's; cells that end as they began are dropped.
  void Absorb(const CoefficientEdit& later);

 private:
  struct Cell {
    std::size_t index;  // into Track::cells
    Coefficients before;
    Coefficients after;
  };
  std::vector<Cell> cells_;  // ascending index
  double max_before_ = 0;
  double min_before_ = 0;
  double max_after_ = 0;
  double min_after_ = 0;
};

// The "Straight line" mark of one cell.
struct StraightEdit {
  int section = 0;  // 0..NS-1
  int trace = 1;    // 1..NT
  bool before = false;
  bool after = false;

  void Undo(Track& track) const { track.cell(section, trace).straight = before; }
  void Redo(Track& track) const { track.cell(section, trace).straight = after; }
};

}  // namespace elevo
