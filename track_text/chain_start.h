#pragma once
// Where the chain of a track's sections begins, read back from the words of its first section.
// The text form's reader draws section 0 from the [track] start with the pen; the start found here
// is the one with the fewest decimals from which the pen draws the same words again, so a
// person's start (x = 10.3) comes back exactly. trazo draws a track again from it after an edit,
// and the editor of the text form gives it to [track] when the first section moves.

#include "track/gtk_layout.h"

namespace tracktext {

struct ChainStart {
  double x = 0;        // metres
  double y = 0;        // metres
  double heading = 0;  // degrees, that of section 0's heading word
  bool operator==(const ChainStart&) const = default;
};

// The start of a layout with at least one section. Section 0's trace points (a straight) or its
// centre (a corner) put it within a word; where no decimal nearby draws those words (words that
// no pen drew), it is the point between the outermost traces, or the radius from the centre.
ChainStart StartOfChain(const kurvex::TrackLayout& layout);

// Whether the pen from `start` draws section 0 of a layout as its words have it: a start that
// still does need not move when section 0 changes.
bool StartsAt(const kurvex::TrackLayout& layout, const ChainStart& start);

}  // namespace tracktext
