#pragma once
// Writing the track's text side files in the forms their readers take: the groove (.GRV), the
// section shadowing (.SHW), the stall lines of the settings (.INI) and the FB lengths (.FB).
// The programs that make side files from a track (the example's, trackscope's starter files)
// decide the values; these functions own the layout of the lines.

#include <functional>
#include <string>

#include "track/track_description.h"

namespace kurvex {

// The groove at one lon: centre (lateral, metres, positive to the left), opacity 0 to 1, width.
struct GroovePoint {
  double lateral = 0;
  double opacity = 0;
  double width = 0;
};

// "GROOVE", then a line "id lateral opacity lon width" every `step` metres (> 0) from lon 0 while
// lon is less than the track's length, ids from 0.
std::string GrooveText(const TrackDescription& track, double step, const std::function<GroovePoint(double lon)>& at);

// The shadowing of one section: the two values and the comment ending its line (one word or
// more; the reader needs one on every line).
struct SectionShade {
  double a = 1;
  double b = 1;
  std::string comment;
};

// The number of sections, then a line "index a b comment" per section.
std::string ShadowsText(const TrackDescription& track, const std::function<SectionShade(const Section&)>& shade);

// A stall position of the settings file: x along the track, y across (metres).
struct StallPoint {
  double x = 0;
  double y = 0;
};

// `heading`, then the twenty lines "stall_N = x y", N from 0 to 19.
std::string StallLines(const std::string& heading, const std::function<StallPoint(int n)>& at);

// ExpectedFbCount(track length) lines "50.0 50.0 25.0 25.0": one for every 128 feet of the lap.
std::string FbText(const TrackDescription& track);

}  // namespace kurvex
