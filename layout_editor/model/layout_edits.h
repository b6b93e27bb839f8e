#pragma once
// The edits a person makes to a track's layout in trazo, on the words of a track description
// (kurvex::TrackLayout). Every edit is computed as a LayoutChange and applied separately, so
// undo puts back exactly the words that were there (bits, not a recomputation).
//
// After an edit the sections from the first one it touched to the end of the track are chained
// again: each starts where the section before it ends, with that section's end heading, and
// its heading, corner centre and trace points or radii are drawn as a pen draws them. WallIdx,
// WallCount (the size of `walls`) and TraceIdx (section index times the number of traces) are
// numbered again over the whole track. Heights are kept with their section; a section that is
// inserted is flat at the height where each trace ended in the section before; a section that is
// split has its height curves split so that both halves lie on the curve of the whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "track/gtk_layout.h"
#include "track/track_validation.h"

namespace trazo {

using kurvex::LayoutSection;
using kurvex::LayoutTrace;
using kurvex::LayoutWall;
using kurvex::TrackLayout;

// Replaces the sections [first, first + before.size()) by `after`. Applying and then reverting
// (or the reverse) gives back the same words.
struct LayoutChange {
  int first = 0;
  std::vector<LayoutSection> before;
  std::vector<LayoutSection> after;
  bool empty() const { return before == after; }
};
void Apply(TrackLayout& layout, const LayoutChange& change);
void Revert(TrackLayout& layout, const LayoutChange& change);

// Where the pen starts for section i: section 0 at the track's start point with its own
// heading; any other at the end of section i - 1 with its end heading (metres, degrees).
struct PenPlace {
  double x = 0;
  double y = 0;
  double heading = 0;
};
PenPlace StartOf(const TrackLayout& layout, int section);

// Every edit answers the change it makes, or an error: a text for the person ("a straight's
// length must be more than 0 m") and no change. Section numbers out of range are errors too.
struct EditResult {
  std::optional<LayoutChange> change;
  std::string error;
};

// A new section: a straight of `length` metres, or a corner of centre-line `radius` metres and
// `arc` degrees (positive turning left, negative right). Its walls are those of the section it
// is inserted next to.
struct NewSection {
  bool straight = true;
  double length = 100;
  double radius = 100;
  double arc = 90;
};
EditResult InsertSection(const TrackLayout& layout, int at, const NewSection& section);  // before `at`; at == count appends
EditResult DeleteSection(const TrackLayout& layout, int section);                        // never the last one left
// Splits at `metres` from the section's start (0 < metres < its length) into two of its kind;
// a corner's arc is shared in proportion, walls are cut where they run at that point. The
// halves' heights meet exactly where they are cut and where the whole ended, with their slopes.
EditResult SplitSection(const TrackLayout& layout, int section, double metres);
EditResult SetStraightLength(const TrackLayout& layout, int section, double metres);
// radius > 0, 0 < |arc| < 360; the sign of arc is the hand (left positive).
EditResult SetCorner(const TrackLayout& layout, int section, double radius, double arc);

// The sections an edit applies to: ascending, each once.
using SectionSet = std::vector<int>;

// A set's sections all exist, ascending and each once, and there is at least one; otherwise
// *error says what is wrong.
bool CheckSections(const TrackLayout& layout, const SectionSet& sections, std::string* error);

// The edit `one` makes to a single section, made to each of `sections` as one change: from the
// last to the first, so that a section an edit inserts or removes leaves those still to come
// where they were. The first refusal refuses the whole.
using SectionEdit = std::function<EditResult(const TrackLayout& layout, int section)>;
EditResult ForEachSection(const TrackLayout& layout, const SectionSet& sections, const SectionEdit& one);

// The edits of the panel over a set: each changes only its own value in every section, and
// refuses, by name, a section of the other kind. A corner keeps its arc when its radius is set,
// and its radius when its arc is.
EditResult DeleteSections(const TrackLayout& layout, const SectionSet& sections);  // never all of them
EditResult SetStraightLengths(const TrackLayout& layout, const SectionSet& sections, double metres);
EditResult SetCornerRadius(const TrackLayout& layout, const SectionSet& sections, double radius);
EditResult SetCornerArc(const TrackLayout& layout, const SectionSet& sections, double arc);

// A corner's centre-line radius and arc as the person sees them (metres, degrees).
struct CornerShape {
  double radius = 0;
  double arc = 0;
};
CornerShape ShapeOf(const LayoutSection& corner);
double LengthMetres(const LayoutSection& section);
// The metres a word stands for in the text form: the shortest decimal that gives the word back
// (-13, not the word's truncated -12.99997).
double TextMetres(std::int32_t word);

// A wall by its place among its section's walls, counted from the right, as messages and undo
// steps name it: "1st wall" for index 0, "12th wall" for 11.
std::string WallName(int index);

// Walls of a set of sections. A section of the set without the wall an edit names is an error
// naming it ("section 7 has no 9th wall (it has 8)").
// Every section of the set gets exactly `walls`.
EditResult SetWalls(const TrackLayout& layout, const SectionSet& sections, const std::vector<LayoutWall>& walls);
// Field `field` of wall `index` (&LayoutWall::Height, ...) becomes `word` in each section; every
// other value stays.
EditResult SetWallField(const TrackLayout& layout, const SectionSet& sections, int index,
                        std::int32_t LayoutWall::*field, std::int32_t word);
// `wall` inserted before wall `index` (index == count appends).
EditResult InsertWall(const TrackLayout& layout, const SectionSet& sections, int index, const LayoutWall& wall);
EditResult RemoveWall(const TrackLayout& layout, const SectionSet& sections, int index);
// Wall `index` moved to `to`, those between shifting by one.
EditResult MoveWall(const TrackLayout& layout, const SectionSet& sections, int index, int to);
// The walls of section `from` given to every section of the set.
EditResult CopyWalls(const TrackLayout& layout, int from, const SectionSet& sections);
// Wall `index` of every section of the set gets its line at `lat` metres at the ends named (its
// From, its To or both); everything else about each wall stays as it was.
enum class WallEnds { from, to, both };
EditResult MoveWallLine(const TrackLayout& layout, const SectionSet& sections, int index, WallEnds ends, double lat);

// The loop's closing gap, as kurvex measures it.
kurvex::LoopGap GapOf(const TrackLayout& layout);

// Adjusts two sections the person picks so that the end of the track meets its start: the
// picked corners' arcs turn the end to the start's heading, then a straight's length or a
// corner's radius (one each) move the end onto the start, as the compiler measures it to within
// a length word (and the heading to within an arc word where a corner is picked; with two
// straights it stays as it was, within the closing tolerance). An error, with the reason, when no
// such values exist (for example two parallel straights, no corner to take a heading gap, or a
// solution with a length or radius of 0 or less).
EditResult CloseLoop(const TrackLayout& layout, int a, int b);

}  // namespace trazo
