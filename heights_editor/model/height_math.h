#pragma once
// Heights of the elevation cells, joining a section to the next one, typed edits, and the
// figures of the information panel.
//
// The height of cell (s, t) at u in [0, 1] (u = distance into the section / trace length) is
// Alt + delta3 u + delta2 u^2 + delta1 u^3 length units. A computation whose result is not
// finite or does not fit a word (a zero trace length, say) leaves the cell as it was.

#include <string>

#include "model/track_model.h"

namespace elevo {

// Recomputes delta2 and delta1 of cell (s, t) so that it meets cell (s + 1, t) in height and
// steepness. s is taken modulo NS: -1 names section NS - 1, whose next cell is column NS.
void JoinToNext(Track& track, int t, int s);

// The typed edit: Alt from a height in metres, delta3 from a steepness (rise per run), copied
// into column NS for section 0, then both junctions of the section rejoined. Widens
// height_max/height_min to the new height +-5 m; true when either changed.
bool ApplyTyped(Track& track, int s, int t, double height, double steepness);

// Height in metres at distance x (metres along trace t) within section s.
double HeightAt(const Track& track, int s, int t, double x);

// The texts of the information panel for cell (s, t). Figures that divide by a trace length
// of 0 (or by two traces at the same position) are empty.
struct InfoFigures {
  std::string height;              // metres, Str form
  std::string steepness;           // Str form
  std::string start_gradient;      // "... deg"
  std::string end_gradient;        // "... deg"
  std::string start_height;        // "... m"
  std::string end_height;          // "... m"
  std::string camber_right;        // "... deg", or "1st trace"
  std::string camber_left;         // "... deg", or "Last trace"
  std::string max_steepness_grad;  // "... min/meter"
};
InfoFigures InfoPanel(const Track& track, int s, int t);

}  // namespace elevo
