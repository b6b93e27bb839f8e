#pragma once
// Heights that join their neighbours smoothly. A run of sections whose heights are "smooth" (one
// section or several in a row) makes one cubic along the track, per trace, from the end of the
// section before the run to the start of the section after it: it starts at the height where
// the section before ends, with that section's slope at its end, and ends at the height where
// the section after starts, with that section's slope at its start. Slopes are metres per metre
// along the track, so sections of different lengths join without a kink. Each section of the run
// then takes its part of the cubic, starting exactly where the section before it ends in height
// and (to the word) in slope, so the joins inside the run are as smooth as the words allow. The
// track is a loop: the section before the first is the last, and the one after the last is the
// first.

#include <optional>
#include <string>
#include <vector>

#include "track/gtk_layout.h"

namespace tracktext {

struct SmoothProblem {
  int section = 0;
  std::string what;  // "every section is smooth", "out of range"
};

// Fills the heights of the sections marked in `smooth` (one flag per section) from the others.
// A problem when every section is marked (nothing to join) or a coefficient does not fit its word.
std::optional<SmoothProblem> FillSmoothHeights(kurvex::TrackLayout* layout, const std::vector<bool>& smooth);

}  // namespace tracktext
