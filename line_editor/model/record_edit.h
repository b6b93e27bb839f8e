#pragma once
// An undoable edit of one record: the record's stored values before and after a commit, so that
// undoing and redoing put back the exact bits (a float's bits, not its text).

#include <cstdint>

#include "line_editor/model/lp_file.h"

namespace sulcor {

// True when the two records hold the same bits in every field.
bool SameBits(const LpRecord& a, const LpRecord& b);

struct RecordEdit {
  std::int32_t number = 1;  // the record, 1..N
  LpRecord before;
  LpRecord after;

  bool changes() const { return !SameBits(before, after); }
  void Undo(RecordSet& set) const { set.Record(number) = before; }
  void Redo(RecordSet& set) const { set.Record(number) = after; }
};

}  // namespace sulcor
