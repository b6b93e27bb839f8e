#pragma once
// A track description from a real circuit's centre line: the line is read (CSV in metres, or GPX,
// KML and GeoJSON projected from WGS84), smoothed, cut into the fewest straights and corners that
// follow it within a tolerance, refined as one chain with continuous heading that closes on
// itself, and turned into the words of a track with walls at the line's widths and heights from
// its elevation. The stages, in the order they run:
//
//   ReadTracedLine   file -> TracedLine             (traced_line.h)
//   ShapeOfLine      TracedLine -> LineShape        (line_shape.h: resampled, smoothed, curvature)
//   FitChain         LineShape -> Chain             (arc_fit.h: segmentation and refinement)
//   LayoutOfFit      Chain + shape -> TrackLayout   (fit_layout.h: words, closing, walls, heights)
//   the report       FitReport as text or JSON      (fit_report.h)
//
// FitTrack runs them all.

#include <string>

#include "track/gtk_layout.h"
#include "track_fit/fit_report.h"
#include "track_fit/traced_line.h"
#include "track_fit/wall_profile.h"

namespace trackfit {

struct FitOptions {
  double tolerance = 1.0;     // metres: the largest distance of the track from the (smoothed) line
  double min_length = 10.0;   // metres: no section shorter
  double width = 12.0;        // metres: the road's width where the line has none
  bool reverse = false;       // drive the line against the order of its points
  bool has_start = false;     // the start line near `start` (metres, in the line's plane)
  double start_x = 0;
  double start_y = 0;
  double camber = 0;          // percent: the road falls from its middle to both edges
  WallProfile walls;          // the bands beside the road
};

struct FitResult {
  kurvex::TrackLayout layout;
  FitReport report;
};

// The whole fit of a line read already. False with *error (naming `name`) when the line cannot
// be fitted: too short, doubling back on itself, or a loop that cannot be closed.
bool FitTrack(const TracedLine& line, const FitOptions& options, FitResult* out, std::string* error);

// The text form of the fitted track, with a comment naming the input and the projection's origin.
// The one place the fit's text is written.
std::string FitText(const FitResult& result);

}  // namespace trackfit
