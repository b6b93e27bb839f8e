#pragma once
// The fitted chain as the words of a track description: each section's length and arc as words,
// chained with the pen that the text form's reader uses (so the text written lies exactly where
// the reader puts it), closed to the words, with walls at the line's widths and heights from its
// elevation.

#include <string>
#include <vector>

#include "track/gtk_layout.h"
#include "track_fit/arc_fit.h"
#include "track_fit/fit_report.h"
#include "track_fit/line_shape.h"
#include "track_fit/wall_profile.h"

namespace trackfit {

struct LayoutSettings {
  double width = 12;   // metres, when the line has no widths
  double camber = 0;   // percent: the road falls from its middle to both edges by this much
  WallProfile walls;
};

// Where the line passes each section's start: between samples `sample` and the next, at
// `fraction` of the way, and the line's lateral position there (metres, positive to the left of
// the track).
struct Boundary {
  int sample = 0;
  double fraction = 0;
  double offset = 0;
};
std::vector<Boundary> BoundariesOf(const Chain& chain, const LineShape& shape);

// The layout: traces, sections, walls and heights; the closing gap before and after the last
// correction goes into the report. False with *error when the loop cannot be closed in words.
bool LayoutOfChain(const Chain& chain, const LineShape& shape, const LayoutSettings& settings, kurvex::TrackLayout* out,
                   FitReport* report, std::string* error);

}  // namespace trackfit
