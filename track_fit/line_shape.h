#pragma once
// The traced line made ready for the fit: resampled at an even step along its length, smoothed
// (a GPS logger's metre or two of scatter is taken out, the shape is kept), with its heading and
// curvature at every sample. The samples form a loop: the one after the last is the first.

#include <string>
#include <vector>

#include "track_fit/traced_line.h"

namespace trackfit {

struct LineShape {
  double step = 0;                    // metres between samples
  std::vector<double> x, y;           // the smoothed centre line
  std::vector<double> z;              // smoothed elevation; empty when the line has none
  std::vector<double> right, left;    // smoothed road widths; empty when the line has none
  std::vector<double> curvature;      // 1/m, positive turning left
  std::vector<double> input_at;       // where each input point lies along the samples (metres)
  double length = 0;                  // of the smoothed loop, metres
  double input_length = 0;            // of the input's polygon, closed
  double noise = 0;                   // RMS distance of the input points from the smoothed line
  double smoothing = 0;               // the shortest wavelength kept, metres
  double min_radius = 0;              // the tightest radius the smoothed line shows
  int turns = 0;                      // whole turns of the heading around the loop (±1 for a circuit)

  int size() const { return static_cast<int>(x.size()); }
};

// Resamples and smooths a line. False with *error naming the line when its ends lie far apart
// (no loop) or it doubles back on itself.
bool ShapeOfLine(const TracedLine& line, LineShape* out, std::string* error);

// The sample where the start line goes: at the first sample, or nearest to (x, y) when given;
// moved to the nearest straight stretch within reach, when there is one.
int StartSample(const LineShape& shape, bool has_point, double x, double y);

// The same loop starting at sample `first`.
void StartAt(LineShape* shape, int first);

}  // namespace trackfit
