#pragma once
// What every edit of trazo's model shares: drawing the sections again from a pen place, numbering
// their wall and trace indices, and turning an edited copy of the track into the smallest change.

#include <string>
#include <vector>

#include "layout_editor/model/layout_edits.h"

namespace trazo {

// The lateral positions of the traces in metres, as the text form shows them.
std::vector<double> TraceLats(const TrackLayout& layout);

// Where the pen stands before `section` (0..count; count is the end of the track).
PenPlace PenBefore(const TrackLayout& layout, int section);

// Draws sections first..end again: sections[first] starts at `start`, every later one where the
// one before ends (as the compiler derives that end from the words) with its end heading. The
// heading, centre and trace points or radii of each are rewritten; lengths, arcs, heights and
// walls are kept. False, with *error naming the section, when a value falls out of word range.
bool Chain(TrackLayout& layout, int first, const PenPlace& start, std::string* error);

// WallIdx as the running count of walls and TraceIdx as index times the number of traces.
void Renumber(TrackLayout& layout);

// The change from `before` to `edited` (the whole track after the edit), leaving out the
// sections at both ends that are unchanged.
LayoutChange ChangeBetween(const TrackLayout& before, const TrackLayout& edited);

// Numbers `edited` and answers the change from `before` to it.
EditResult Numbered(const TrackLayout& before, TrackLayout edited);

// Chains from `first` (starting where `start` says), numbers and answers the change or the error.
EditResult Finish(const TrackLayout& before, TrackLayout edited, int first, const PenPlace& start);

// An answer with only an error text.
EditResult Refused(std::string error);

// A length in metres as a word: more than 0 and within range; otherwise *error says what is wrong
// with `what`.
bool LengthWord(double metres, const std::string& what, std::int32_t* word, std::string* error);
// A corner's arc and length words from its centre-line radius and arc (degrees, 0 < |arc| < 360).
bool CornerWords(double radius, double arc, LayoutSection* corner, std::string* error);

// "section N" for messages.
std::string SectionName(int section);

// Whether section is a valid index of the layout's sections.
bool HasSection(const TrackLayout& layout, int section);

}  // namespace trazo
