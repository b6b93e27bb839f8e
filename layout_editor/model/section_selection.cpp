/*
 * Every edit except ExtendTo builds a new list and hands it to Set, which sorts it, drops repeats
 * and puts current and anchor on the same section. ExtendTo writes the fields itself because the
 * anchor must outlive the run, and Keep puts a still valid anchor back after Set has moved it.
 * Contains relies on the sorted order for its binary search.
 */
#include "layout_editor/model/section_selection.h"

#include <algorithm>

namespace trazo {

namespace {

void Normalise(SectionSet& sections) {
  std::sort(sections.begin(), sections.end());
  sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
}

}  // namespace

bool SectionSelection::Contains(int section) const {
  return std::binary_search(sections_.begin(), sections_.end(), section);
}

void SectionSelection::SelectOnly(int section) { Set({section}, section); }

void SectionSelection::Toggle(int section) {
  if (!Contains(section)) {
    SectionSet more = sections_;
    more.push_back(section);
    Set(std::move(more), section);
    return;
  }
  if (sections_.size() == 1) return;
  SectionSet fewer = sections_;
  fewer.erase(std::find(fewer.begin(), fewer.end(), section));
  // The nearest section before it (or the first after) takes over as current.
  const auto after = std::lower_bound(fewer.begin(), fewer.end(), section);
  // `fewer` has an element here, as a lone section returned above. With {2, 5, 9} and 5 current,
  // `after` is at 9 and 2 takes over; with 2 current, 5 does.
  const int current = section == current_ ? (after == fewer.begin() ? *after : *(after - 1)) : current_;
  Set(std::move(fewer), current);
}

void SectionSelection::ExtendTo(int section) {
  const int anchor = anchor_ < 0 ? section : anchor_;
  SectionSet run;
  // Counting upward keeps the run sorted on either side of the anchor.
  for (int s = std::min(anchor, section); s <= std::max(anchor, section); ++s) run.push_back(s);
  sections_ = std::move(run);
  current_ = section;
  anchor_ = anchor;
}

void SectionSelection::Add(const SectionSet& sections) {
  if (sections.empty()) return;
  SectionSet more = sections_;
  more.insert(more.end(), sections.begin(), sections.end());
  Set(std::move(more), sections.back());
}

void SectionSelection::Set(SectionSet sections, int current) {
  Normalise(sections);
  sections_ = std::move(sections);
  // Contains reads sections_, so the new list must be stored first.
  current_ = Contains(current) ? current : (sections_.empty() ? -1 : sections_.back());
  anchor_ = current_;
}

void SectionSelection::Keep(int count) {
  SectionSet kept;
  for (int s : sections_) {
    if (s < count) kept.push_back(s);
  }
  if (kept.empty() && count > 0) kept.push_back(count - 1);
  const int anchor = anchor_;
  Set(std::move(kept), current_);
  if (anchor >= 0 && anchor < count) anchor_ = anchor;
}

void SectionSelection::Clear() { Set({}, -1); }

}  // namespace trazo
