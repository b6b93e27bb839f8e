#include "example_side_files.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/file_io.h"
#include "example_track.h"
#include "track/gtk_file.h"
#include "track/side_file_writer.h"

namespace example {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;

// A point the racing line passes: lateral position (positive to the left) at a lon.
struct LinePoint {
  double lon;
  double lat;
};

constexpr double kLineOffset = 6.0;      // from the centre line; the road is 16 m wide
constexpr double kStraightApproach = 30; // the line sits outside this far before and after a corner
constexpr double kGrooveStep = 2.5;      // metres between groove entries

// Inside at the middle of every corner; outside on the way into and out of it, where the
// straight between two corners is long enough to get there.
std::vector<LinePoint> RacingLinePoints(const TrackDescription& track) {
  std::vector<const Section*> corners;
  for (const Section& s : track.sections) {
    if (!s.IsStraight()) corners.push_back(&s);
  }
  std::vector<LinePoint> points;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Section& c = *corners[i];
    const Section& next = *corners[(i + 1) % corners.size()];
    const double side = c.Curvature > 0 ? 1 : -1;
    const double next_side = next.Curvature > 0 ? 1 : -1;
    points.push_back({c.start + c.length / 2, side * kLineOffset});
    double gap = next.start - c.end;
    if (gap < 0) gap += track.total_length;
    if (gap >= 3 * kStraightApproach) {
      points.push_back({c.end + kStraightApproach, -side * kLineOffset});
      points.push_back({c.end + gap - kStraightApproach, -next_side * kLineOffset});
    }
  }
  // The lap is a loop: every point within the lap, then repeated one lap before and after.
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    points[i].lon = std::fmod(points[i].lon, track.total_length);
    points.push_back({points[i].lon - track.total_length, points[i].lat});
    points.push_back({points[i].lon + track.total_length, points[i].lat});
  }
  std::sort(points.begin(), points.end(), [](const LinePoint& a, const LinePoint& b) { return a.lon < b.lon; });
  return points;
}

// Between two points the line eases out of one and into the next.
double RacingLine(const std::vector<LinePoint>& points, double lon) {
  const auto after = std::upper_bound(points.begin(), points.end(), lon,
                                      [](double l, const LinePoint& p) { return l < p.lon; });
  const LinePoint& b = *after;
  const LinePoint& a = *(after - 1);
  const double u = (lon - a.lon) / (b.lon - a.lon);
  return a.lat + (b.lat - a.lat) * (1 - std::cos(std::numbers::pi * u)) / 2;
}

}  // namespace

TrackDescription LoadedExampleTrack() {
  TrackDescription td;
  kurvex::LoadGtkBytes(ExampleTrack().Bytes(), "example.GTK", cipher::kDefaultKey, &td);
  return td;
}

// Darker and a little wider where the cars run at the edge of the road.
std::string ExampleGroove(const TrackDescription& track) {
  const std::vector<LinePoint> points = RacingLinePoints(track);
  return kurvex::GrooveText(track, kGrooveStep, [&](double lon) {
    const double lat = RacingLine(points, lon);
    const double edge = std::fabs(lat) / kLineOffset;
    return kurvex::GroovePoint{lat, 0.35 + 0.35 * edge, 2.0 + 0.5 * edge};
  });
}

// Open sky everywhere but in the two corners after the back straight, which run through woods.
std::string ExampleShadows(const TrackDescription& track) {
  return kurvex::ShadowsText(track, [](const Section& s) {
    const bool woods = s.index == 3 || s.index == 4;
    return kurvex::SectionShade{woods ? 0.6 : 1.0, woods ? 0.75 : 1.0, woods ? "woods" : "open sky"};
  });
}

// The pit stalls beside the first straight, on the grass between the road and the right barrier,
// then the starting grid on that straight: ten rows, 8 m apart, staggered left and right of the
// centre line, the first 180 m after the line.
std::string ExampleSettings() {
  std::string text =
      "; example circuit: track settings\n"
      "[track]\n"
      "name = example\n"
      "laps = 10\n"
      "\n"
      "[pit_stalls]\n";
  text += kurvex::StallLines("", [](int n) { return kurvex::StallPoint{20.0 + 10 * n, -11.0}; });
  text += kurvex::StallLines("\n[grid]\n", [](int n) {
    return kurvex::StallPoint{180.0 - 8 * (n / 2) - 4 * (n % 2), n % 2 == 0 ? -3.0 : 3.0};
  });
  return text;
}

// Every surface, subtype and side that the example's polygons and wall faces look up: the
// bands' surfaces (side 0), the barrier's faces (1) and tops (2), and the raised markings:
// start/finish line 4001, grid boxes 4002 and groove 4003 (side 2; side 0 gives their repeat
// lengths).
std::string ExampleTextures() {
  return "0 0 0 45 45 ground.mip default for anything not listed\n"
         "1 0 0 20 16 asphalt.mip road\n"
         "3 0 0 4 1 kerb.mip red and white kerb\n"
         "4 0 0 10 10 grass.mip\n"
         "2050 0 0 10 1 barrier.mip barrier repeats\n"
         "2050 0 1 10 1 barrier.mip barrier faces\n"
         "2050 0 2 10 1 barrier_top.mip barrier tops\n"
         "4001 0 0 1.5 16 sfline.mip start/finish line\n"
         "4001 0 2 1.5 16 sfline.mip\n"
         "4002 0 0 0.5 2 gridbox.mip grid box\n"
         "4002 0 2 0.5 2 gridbox.mip\n"
         "4003 0 0 10 3.5 groove.mip groove\n"
         "4003 0 2 10 3.5 groove.mip\n";
}

// One line for every 128 feet of the lap.
std::string ExampleFb(const TrackDescription& track) { return kurvex::FbText(track); }

bool WriteExampleSideFiles(const std::string& dir, std::string* err) {
  const TrackDescription track = LoadedExampleTrack();
  const struct {
    const char* extension;
    std::string text;
  } files[] = {{"GRV", ExampleGroove(track)}, {"SHW", ExampleShadows(track)}, {"INI", ExampleSettings()},
               {"TEX", ExampleTextures()},    {"FB", ExampleFb(track)}};
  for (const auto& f : files) {
    if (!common::WriteFileAtomically(dir + "/example." + f.extension, f.text, err)) return false;
  }
  return true;
}

}  // namespace example
