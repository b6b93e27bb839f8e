// Drawing the sections again after an edit. The pen starts where the text began the track and is
// carried from section to section exactly as the text form's reader carries it (each value as its
// word stands for it, the pen's position never rounded to words), so a track read from a
// hand-written text and chained again keeps its words, and the text's reader derives the words
// of an edited track as they are drawn here.

#include "layout_editor/model/chaining.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "track/course_pen.h"
#include "track/gtk_records.h"
#include "track_text/chain_start.h"
#include "track_text/text_numbers.h"

namespace trazo {

using tracktext::Unit;

namespace {

using tracktext::TextValue;

double Metres(std::int32_t word) { return TextValue(word, Unit::kMetres); }

// In [-180, 180), as the pen keeps it, so every heading converts to a word without wrapping.
double NormalisedHeading(double degrees) {
  const double h = std::remainder(degrees, 360.0);
  return h >= 180.0 ? h - 360.0 : h;
}

// The length of a corner's centre line: its radius times its arc in radians.
double ArcLength(double radius, double arc) { return radius * std::fabs(arc) * (std::numbers::pi / 180.0); }

using tracktext::CornerRadius;

// Where the pen starts section 0: where the text that gave its words began it.
kurvex::CoursePen FirstPen(const TrackLayout& layout) {
  const tracktext::ChainStart start = tracktext::StartOfChain(layout);
  return {start.x, start.y, start.heading};
}

// Moves the pen over a section as it stands, without changing it.
void Advance(kurvex::CoursePen& pen, const LayoutSection& s) {
  pen.SetHeading(TextValue(s.Orientation, Unit::kHeading));
  if (s.IsStraight()) {
    pen.Straight(Metres(s.length), {});
    return;
  }
  const double arc = TextValue(s.Curvature, Unit::kArc);
  if (arc != 0) pen.Corner(CornerRadius(s.length, arc), arc, {});
}

bool ToWord(double value, std::int32_t* word) {
  if (!std::isfinite(value) || !tracktext::FitsWord(value, Unit::kMetres)) return false;
  *word = tracktext::WordOf(value, Unit::kMetres);
  return true;
}

// Draws one section at the pen and moves the pen to its end.
bool Draw(kurvex::CoursePen& pen, const std::vector<double>& lats, int index, LayoutSection& s, std::string* error) {
  const double heading = NormalisedHeading(pen.heading());
  s.Orientation = tracktext::WordOf(heading, Unit::kHeading);
  // The next section turns from the heading this one keeps in its words.
  pen.SetHeading(TextValue(s.Orientation, Unit::kHeading));
  bool fits = true;
  if (s.IsStraight()) {
    const kurvex::PenSection drawn = pen.Straight(Metres(s.length), lats);
    for (std::size_t t = 0; t < s.traces.size() && t < lats.size(); ++t) {
      fits = fits && ToWord(drawn.x[t], &s.traces[t].x_or_radius) && ToWord(drawn.y[t], &s.traces[t].y);
    }
  } else {
    const double arc = TextValue(s.Curvature, Unit::kArc);
    if (arc == 0) {
      *error = SectionName(index) + " is a corner of arc 0: it has no radius to draw";
      return false;
    }
    const kurvex::PenSection drawn = pen.Corner(CornerRadius(s.length, arc), arc, lats);
    fits = ToWord(drawn.centre_x, &s.centre_x) && ToWord(drawn.centre_y, &s.centre_y);
    for (std::size_t t = 0; t < s.traces.size() && t < lats.size(); ++t) {
      fits = fits && ToWord(drawn.x[t], &s.traces[t].x_or_radius);
    }
  }
  if (!fits) *error = SectionName(index) + " would lie out of range (more than 109 km from the origin)";
  return fits;
}

}  // namespace

bool LengthWord(double metres, const std::string& what, std::int32_t* word, std::string* error) {
  if (!std::isfinite(metres) || metres <= 0) {
    *error = what + " must be more than 0 m";
  } else if (!tracktext::FitsWord(metres, Unit::kMetres)) {
    *error = what + " is out of range (at most 109 km)";
  } else if ((*word = tracktext::WordOf(metres, Unit::kMetres)) <= 0) {
    *error = what + " is shorter than the smallest length a track can hold";
  } else {
    return true;
  }
  return false;
}

bool CornerWords(double radius, double arc, LayoutSection* corner, std::string* error) {
  if (!std::isfinite(radius) || radius <= 0) {
    *error = "a corner's radius must be more than 0 m";
    return false;
  }
  if (!std::isfinite(arc) || arc == 0 || std::fabs(arc) >= 360) {
    *error = "a corner's arc must lie between -360 and 360 degrees and not be 0";
    return false;
  }
  corner->Curvature = tracktext::WordOf(arc, Unit::kArc);
  if (corner->Curvature == 0) {
    // A corner of arc 0 has no radius to draw it with, and its text could not be read again.
    *error = "a corner's arc is smaller than the smallest a track can hold";
    return false;
  }
  return LengthWord(ArcLength(radius, arc), "a corner's length (radius times arc)", &corner->length, error);
}

std::string SectionName(int section) { return "section " + std::to_string(section); }

bool HasSection(const TrackLayout& layout, int section) {
  return section >= 0 && static_cast<std::size_t>(section) < layout.sections.size();
}

bool CheckSections(const TrackLayout& layout, const SectionSet& sections, std::string* error) {
  if (sections.empty()) {
    *error = "no section is selected";
    return false;
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (!HasSection(layout, sections[i])) {
      *error = "there is no " + SectionName(sections[i]);
      return false;
    }
    if (i > 0 && sections[i] <= sections[i - 1]) {
      *error = "the sections of an edit go in ascending order, each once, not " + std::to_string(sections[i - 1]) +
               " then " + std::to_string(sections[i]);
      return false;
    }
  }
  return true;
}

EditResult ForEachSection(const TrackLayout& layout, const SectionSet& sections, const SectionEdit& one) {
  std::string error;
  if (!CheckSections(layout, sections, &error)) return Refused(error);
  TrackLayout edited = layout;
  for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
    const EditResult result = one(edited, *s);
    if (!result.change) return result;
    Apply(edited, *result.change);
  }
  EditResult result;
  result.change = ChangeBetween(layout, edited);
  return result;
}

EditResult Refused(std::string error) {
  EditResult result;
  result.error = std::move(error);
  return result;
}

std::vector<double> TraceLats(const TrackLayout& layout) {
  std::vector<double> lats;
  for (int t = 0; t < layout.trace_count; ++t) lats.push_back(Metres(layout.Traces[std::size_t(t)]));
  return lats;
}

PenPlace StartOf(const TrackLayout& layout, int section) {
  return HasSection(layout, section) ? PenBefore(layout, section) : PenPlace{};
}

PenPlace PenBefore(const TrackLayout& layout, int section) {
  if (layout.sections.empty()) return {};
  kurvex::CoursePen pen = FirstPen(layout);
  for (int s = 0; s < section; ++s) Advance(pen, layout.sections[std::size_t(s)]);
  return {pen.x(), pen.y(), NormalisedHeading(pen.heading())};
}

bool Chain(TrackLayout& layout, int first, const PenPlace& start, std::string* error) {
  kurvex::CoursePen pen(start.x, start.y, start.heading);
  const std::vector<double> lats = TraceLats(layout);
  for (std::size_t s = std::size_t(first); s < layout.sections.size(); ++s) {
    if (!Draw(pen, lats, static_cast<int>(s), layout.sections[s], error)) return false;
  }
  return true;
}

void Renumber(TrackLayout& layout) {
  std::int64_t wall = 0;
  for (std::size_t s = 0; s < layout.sections.size(); ++s) {
    LayoutSection& section = layout.sections[s];
    section.WallIdx = static_cast<std::int32_t>(wall);
    section.TraceIdx = static_cast<std::int32_t>(std::int64_t(layout.trace_count) * std::int64_t(s));
    wall += static_cast<std::int64_t>(section.walls.size());
  }
}

LayoutChange ChangeBetween(const TrackLayout& before, const TrackLayout& edited) {
  const auto& old_list = before.sections;
  const auto& new_list = edited.sections;
  std::size_t head = 0;
  while (head < old_list.size() && head < new_list.size() && old_list[head] == new_list[head]) ++head;
  std::size_t tail = 0;
  while (tail < old_list.size() - head && tail < new_list.size() - head &&
         old_list[old_list.size() - 1 - tail] == new_list[new_list.size() - 1 - tail]) {
    ++tail;
  }
  LayoutChange change;
  change.first = static_cast<int>(head);
  change.before.assign(old_list.begin() + std::ptrdiff_t(head), old_list.end() - std::ptrdiff_t(tail));
  change.after.assign(new_list.begin() + std::ptrdiff_t(head), new_list.end() - std::ptrdiff_t(tail));
  return change;
}

EditResult Finish(const TrackLayout& before, TrackLayout edited, int first, const PenPlace& start) {
  std::string error;
  if (!edited.sections.empty() && !Chain(edited, first, start, &error)) return Refused(error);
  return Numbered(before, std::move(edited));
}

EditResult Numbered(const TrackLayout& before, TrackLayout edited) {
  Renumber(edited);
  EditResult result;
  result.change = ChangeBetween(before, edited);
  return result;
}

namespace {

void Swap(TrackLayout& layout, int first, const std::vector<LayoutSection>& out, const std::vector<LayoutSection>& in) {
  auto& list = layout.sections;
  const auto at = list.begin() + first;
  list.erase(at, at + std::ptrdiff_t(out.size()));
  list.insert(list.begin() + first, in.begin(), in.end());
}

}  // namespace

void Apply(TrackLayout& layout, const LayoutChange& change) { Swap(layout, change.first, change.before, change.after); }

void Revert(TrackLayout& layout, const LayoutChange& change) { Swap(layout, change.first, change.after, change.before); }

CornerShape ShapeOf(const LayoutSection& corner) {
  const double arc = TextValue(corner.Curvature, Unit::kArc);
  return {CornerRadius(corner.length, arc), arc};
}

double LengthMetres(const LayoutSection& section) { return Metres(section.length); }

double TextMetres(std::int32_t word) { return Metres(word); }

}  // namespace trazo
