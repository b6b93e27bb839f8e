#pragma once
// What a fit did, for the person (text) and for tools (JSON).

#include <string>

namespace trackfit {

struct FitReport {
  std::string input;            // the file
  std::string format;           // "CSV", "GPX", ...
  int points = 0;               // the input's points
  bool geographic = false;
  double origin_lat = 0, origin_lon = 0;
  bool has_widths = false, has_heights = false;
  double input_length = 0;      // metres, the input's polygon
  double track_length = 0;      // metres, the track's sections
  int sections = 0, straights = 0, corners = 0;
  double smallest_radius = 0;   // of the corners; 0 when there are none
  double tightest_input = 0;    // the tightest radius the smoothed line shows
  double noise = 0;             // RMS scatter of the input about the smoothed line
  double smoothing = 0;         // the shortest wavelength kept, metres
  double tolerance = 0;
  // Distance of the track from the smoothed line (its samples), and from the input's points.
  double rms = 0, max = 0;
  double max_x = 0, max_y = 0;  // where the largest lies (the line's point)
  double max_lon = 0;           // and how far along the track
  int max_section = 0;
  double input_rms = 0, input_max = 0;
  // The closing correction: how far the track's words missed closing before the last step, and
  // the sections that took it up.
  double gap_metres = 0, gap_degrees = 0;
  int closed_by[2] = {0, 0};
  double closed_metres = 0, closed_degrees = 0;  // the gap left
  double start_x = 0, start_y = 0;               // where the start line lies, on the line's plane
};

std::string FitReportText(const FitReport& report);
std::string FitReportJson(const FitReport& report);

}  // namespace trackfit
