/*
 * Builds the text of the side files in memory and returns it; writing it to disk is left to the
 * caller. The values come from callbacks, called in line order, while the number of lines comes
 * from the track or is fixed.
 */
#include "track/side_file_writer.h"

#include <cstdio>

#include "track/fb_file.h"

namespace kurvex {
namespace {

// Cuts the result at 255 characters, so text of open length must be appended outside it.
std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

std::string GrooveText(const TrackDescription& track, double step, const std::function<GroovePoint(double lon)>& at) {
  std::string text = "GROOVE\n";
  int id = 0;
  // Each lon is a multiple of the step, not a running sum, so no error builds up over a lap.
  for (double lon = 0; lon < track.total_length; lon = ++id * step) {
    const GroovePoint p = at(lon);
    text += Format("%d %.3f %.3f %.2f %.2f\n", id, p.lateral, p.opacity, lon, p.width);
  }
  return text;
}

std::string ShadowsText(const TrackDescription& track, const std::function<SectionShade(const Section&)>& shade) {
  std::string text = Format("%d\n", track.SectionCount());
  for (const Section& s : track.sections) {
    const SectionShade v = shade(s);
    // The comment bypasses Format, so its length is not limited.
    text += Format("%d %.2f %.2f ", s.index, v.a, v.b) + v.comment + "\n";
  }
  return text;
}

std::string StallLines(const std::string& heading, const std::function<StallPoint(int n)>& at) {
  std::string text = heading;
  for (int n = 0; n < 20; ++n) {
    const StallPoint p = at(n);
    text += Format("stall_%d = %.1f %.1f\n", n, p.x, p.y);
  }
  return text;
}

std::string FbText(const TrackDescription& track) {
  std::string text;
  for (int i = ExpectedFbCount(track.total_length); i > 0; --i) text += "50.0 50.0 25.0 25.0\n";
  return text;
}

}  // namespace kurvex
