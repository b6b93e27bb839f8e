#pragma once
// The sections a person has selected in trazo: one selection for the section list, the plan and
// the panel alike. It is any set of sections (edits apply to each of them); one of them is
// current (the panel shows its values, the plan its end handle), and a run extends from the
// anchor, where the last plain or toggling click selected.

#include <vector>

#include "layout_editor/model/layout_edits.h"

namespace trazo {

class SectionSelection {
 public:
  // Section numbers must be valid for the track; the caller keeps them so (see Keep).
  // Only `section`: current and anchor.
  void SelectOnly(int section);
  // `section` in or out. Added, it becomes current and the anchor; the last one left stays.
  void Toggle(int section);
  // The run from the anchor to `section` becomes the selection, `section` current.
  void ExtendTo(int section);
  // `sections` added; the last of them current.
  void Add(const SectionSet& sections);
  // Exactly `sections` (any order, repeats allowed), `current` current when it is among them
  // (otherwise the last of them); the anchor follows the current section.
  void Set(SectionSet sections, int current);
  // After the track changed to `count` sections: those beyond it are dropped; an empty selection
  // of a track that has sections selects its last one.
  void Keep(int count);
  void Clear();

  const SectionSet& sections() const { return sections_; }
  int current() const { return current_; }
  bool empty() const { return sections_.empty(); }
  bool Contains(int section) const;

 private:
  SectionSet sections_;  // ascending
  int current_ = -1;
  int anchor_ = -1;
};

}  // namespace trazo
