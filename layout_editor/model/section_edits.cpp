// Edits of the sections themselves: insert, delete, split, and a straight's length or a corner's
// shape. Each is made on a copy of the track, which is then chained from the first section the
// edit touched.

#include <cmath>

#include "layout_editor/model/chaining.h"
#include "track_text/chain_start.h"
#include "track_text/text_numbers.h"

namespace trazo {

using tracktext::Unit;

namespace {

// Where each trace of `section` ends (0 before the first section), in words.
bool EndHeights(const TrackLayout& layout, int section, std::vector<std::int32_t>* ends) {
  ends->assign(std::size_t(layout.trace_count), 0);
  if (section <= 0) return true;
  const LayoutSection& before = layout.sections[std::size_t(section) - 1];
  for (std::size_t t = 0; t < ends->size() && t < before.traces.size(); ++t) {
    const LayoutTrace& h = before.traces[t];
    const std::int64_t end = std::int64_t(h.Alt) + h.delta3 + h.delta2 + h.delta1;
    if (end < INT32_MIN || end > INT32_MAX) return false;
    (*ends)[t] = static_cast<std::int32_t>(end);
  }
  return true;
}

bool Rounded(double value, std::int32_t* word) {
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return false;
  *word = static_cast<std::int32_t>(std::llround(value));
  return true;
}

// One half of a split height curve, given as a cubic Hermite segment: heights h0 and h1 at its
// ends (words) and slopes m0 and m1 along its own fraction. The end height is met exactly, the
// slopes to within half a word, so that the halves meet each other and the sections around
// them without a step.
bool HalfCurve(std::int64_t h0, std::int64_t h1, double m0, double m1, LayoutTrace* half) {
  std::int32_t d3 = 0, d2 = 0;
  if (h0 < INT32_MIN || h0 > INT32_MAX || !Rounded(m0, &d3) || !Rounded(3.0 * double(h1 - h0) - 2.0 * d3 - m1, &d2)) {
    return false;
  }
  const std::int64_t d1 = h1 - h0 - d3 - d2;
  if (d1 < INT32_MIN || d1 > INT32_MAX) return false;
  half->Alt = static_cast<std::int32_t>(h0);
  half->delta3 = d3;
  half->delta2 = d2;
  half->delta1 = static_cast<std::int32_t>(d1);
  return true;
}

// The two halves of a height cubic split at fraction s, each on the curve of the whole: the same
// heights and slopes (scaled to each half's length) where the whole starts, is cut and ends.
bool SplitHeights(const LayoutTrace& whole, double s, LayoutTrace* first, LayoutTrace* second) {
  const double a = whole.Alt, d3 = whole.delta3, d2 = whole.delta2, d1 = whole.delta1;
  const auto slope = [&](double u) { return d3 + 2 * d2 * u + 3 * d1 * u * u; };
  std::int32_t cut = 0;
  if (!Rounded(a + d3 * s + d2 * s * s + d1 * s * s * s, &cut)) return false;
  const std::int64_t end = std::int64_t(whole.Alt) + whole.delta3 + whole.delta2 + whole.delta1;
  return HalfCurve(whole.Alt, cut, s * slope(0), s * slope(s), first) &&
         HalfCurve(cut, end, (1 - s) * slope(s), (1 - s) * slope(1), second);
}

// A wall line's lateral position at fraction s of its section, to the nearest word.
std::int32_t LineAt(const LayoutWall& wall, double s) {
  return static_cast<std::int32_t>(wall.From + std::llround((double(wall.To) - double(wall.From)) * s));
}

// The section an edit of one section's shape works on, or an error.
bool EditedSection(const TrackLayout& layout, int section, bool straight, std::string* error) {
  if (!HasSection(layout, section)) {
    *error = "there is no " + SectionName(section);
  } else if (layout.sections[std::size_t(section)].IsStraight() != straight) {
    *error = SectionName(section) + (straight ? " is not a straight" : " is not a corner");
  } else {
    return true;
  }
  return false;
}

}  // namespace

EditResult InsertSection(const TrackLayout& layout, int at, const NewSection& section) {
  if (at < 0 || static_cast<std::size_t>(at) > layout.sections.size()) return Refused("there is no " + SectionName(at) + " to insert before");
  LayoutSection added;
  std::string error;
  if (section.straight) {
    if (!LengthWord(section.length, "a straight's length", &added.length, &error)) return Refused(error);
  } else {
    added.kind = kurvex::gtk::kCorner;
    if (!CornerWords(section.radius, section.arc, &added, &error)) return Refused(error);
  }
  std::vector<std::int32_t> ends;
  if (!EndHeights(layout, at, &ends)) return Refused("the heights of " + SectionName(at - 1) + " end out of range");
  added.traces.resize(ends.size());
  for (std::size_t t = 0; t < ends.size(); ++t) added.traces[t].Alt = ends[t];
  if (!layout.sections.empty()) added.walls = layout.sections[std::size_t(at > 0 ? at - 1 : 0)].walls;
  TrackLayout edited = layout;
  edited.sections.insert(edited.sections.begin() + at, std::move(added));
  return Finish(layout, std::move(edited), at, PenBefore(layout, at));
}

EditResult DeleteSection(const TrackLayout& layout, int section) {
  if (!HasSection(layout, section)) return Refused("there is no " + SectionName(section));
  if (layout.sections.size() == 1) return Refused("the last section left cannot be deleted");
  TrackLayout edited = layout;
  edited.sections.erase(edited.sections.begin() + section);
  if (section > 0) return Finish(layout, std::move(edited), section, PenBefore(layout, section));
  // Without its first section the track begins where the second began, as a text gives that
  // start (the fewest decimals that draw its words), and the rest is drawn again from there: it
  // stays in place to within a word, and its text needs nothing but the new start.
  const tracktext::ChainStart start = tracktext::StartOfChain(edited);
  return Finish(layout, std::move(edited), 0, {start.x, start.y, start.heading});
}

EditResult SplitSection(const TrackLayout& layout, int section, double metres) {
  if (!HasSection(layout, section)) return Refused("there is no " + SectionName(section));
  const LayoutSection& whole = layout.sections[std::size_t(section)];
  LayoutSection first = whole;
  LayoutSection second = whole;
  std::string error;
  if (!LengthWord(metres, "the split point", &first.length, &error)) return Refused(error);
  if (first.length >= whole.length) return Refused("the split point must lie inside " + SectionName(section));
  second.length = whole.length - first.length;
  const double s = double(first.length) / double(whole.length);
  if (!whole.IsStraight()) {
    first.Curvature = static_cast<std::int32_t>(std::llround(double(whole.Curvature) * s));
    second.Curvature = whole.Curvature - first.Curvature;
    if (first.Curvature == 0 || second.Curvature == 0) return Refused("the split point lies too near an end of " + SectionName(section));
  }
  for (std::size_t t = 0; t < whole.traces.size(); ++t) {
    if (!SplitHeights(whole.traces[t], s, &first.traces[t], &second.traces[t])) {
      return Refused("the heights of " + SectionName(section) + " cannot be split within range");
    }
  }
  for (std::size_t w = 0; w < whole.walls.size(); ++w) {
    first.walls[w].To = second.walls[w].From = LineAt(whole.walls[w], s);
  }
  TrackLayout edited = layout;
  edited.sections[std::size_t(section)] = std::move(first);
  edited.sections.insert(edited.sections.begin() + section + 1, std::move(second));
  return Finish(layout, std::move(edited), section, PenBefore(layout, section));
}

EditResult SetStraightLength(const TrackLayout& layout, int section, double metres) {
  std::string error;
  std::int32_t length = 0;
  if (!EditedSection(layout, section, true, &error) || !LengthWord(metres, "a straight's length", &length, &error)) {
    return Refused(error);
  }
  TrackLayout edited = layout;
  edited.sections[std::size_t(section)].length = length;
  return Finish(layout, std::move(edited), section, PenBefore(layout, section));
}

EditResult SetCorner(const TrackLayout& layout, int section, double radius, double arc) {
  std::string error;
  if (!EditedSection(layout, section, false, &error)) return Refused(error);
  TrackLayout edited = layout;
  if (!CornerWords(radius, arc, &edited.sections[std::size_t(section)], &error)) return Refused(error);
  return Finish(layout, std::move(edited), section, PenBefore(layout, section));
}

EditResult DeleteSections(const TrackLayout& layout, const SectionSet& sections) {
  if (!sections.empty() && sections.size() == layout.sections.size()) {
    return Refused(layout.sections.size() == 1 ? "the last section left cannot be deleted"
                                               : "a track keeps at least one section: not all can be deleted");
  }
  return ForEachSection(layout, sections, DeleteSection);
}

EditResult SetStraightLengths(const TrackLayout& layout, const SectionSet& sections, double metres) {
  return ForEachSection(layout, sections,
                        [metres](const TrackLayout& l, int s) { return SetStraightLength(l, s, metres); });
}

EditResult SetCornerRadius(const TrackLayout& layout, const SectionSet& sections, double radius) {
  return ForEachSection(layout, sections, [radius](const TrackLayout& l, int s) {
    return SetCorner(l, s, radius, ShapeOf(l.sections[std::size_t(s)]).arc);
  });
}

EditResult SetCornerArc(const TrackLayout& layout, const SectionSet& sections, double arc) {
  return ForEachSection(layout, sections, [arc](const TrackLayout& l, int s) {
    return SetCorner(l, s, ShapeOf(l.sections[std::size_t(s)]).radius, arc);
  });
}

}  // namespace trazo
