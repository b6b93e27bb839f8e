#include "example_track.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace example {

namespace {

using kurvex::FixtureWall;
using kurvex::TrackFixture;
namespace gtk = kurvex::gtk;

constexpr double kTwoPi = 2 * std::numbers::pi;

// Height of the track in metres at lon (of a lap of `lap` metres) and lat: two rolling waves
// along the lap, and a crown that falls 2% towards both edges.
double Height(double lon, double lat, double lap) {
  return 3.0 * std::sin(kTwoPi * lon / lap) + 1.5 * std::sin(3 * kTwoPi * lon / lap) - 0.02 * std::fabs(lat);
}

// dHeight/dlon.
double Gradient(double lon, double lap) {
  return 3.0 * kTwoPi / lap * std::cos(kTwoPi * lon / lap) + 4.5 * kTwoPi / lap * std::cos(3 * kTwoPi * lon / lap);
}

std::int32_t Units(double metres) { return static_cast<std::int32_t>(std::lround(metres / gtk::kMetresPerUnit)); }

}  // namespace

// Right to left: each wall is a line and the band from it to the next line.
void AddExampleWalls(TrackFixture& f, int s) {
  constexpr std::int32_t kBarrier = 2050, kGrass = 4, kKerb = 3, kRoad = 1, kClosing = 10;
  constexpr std::int32_t kKerbTexture = 0x200;
  const FixtureWall walls[] = {
      {-14, -14, kBarrier, 0, 1.0, 0, 0, 0},  {-12, -12, kGrass, 0, 0, 0, 0, 0},
      {-9, -9, kKerb, 0, 0, 0, 0, kKerbTexture}, {-8, -8, kRoad, 0, 0, 0, 0, 0},
      {8, 8, kKerb, 0, 0, 0, 0, kKerbTexture},   {9, 9, kGrass, 0, 0, 0, 0, 0},
      {12, 12, kBarrier, 0, 1.0, 0, 0, 0},    {14, 14, kClosing, 0, 0, 0, 0, 0},
  };
  for (const FixtureWall& w : walls) f.AddWall(s, w);
}

// Each section's cubic runs from the profile's height and gradient at its start to those at its
// end; the end height is met exactly in length units, so neighbouring sections join.
void SetExampleHeights(TrackFixture& f, const std::vector<double>& traces) {
  std::vector<double> starts;
  double lap = 0;
  for (int s = 0; s < f.SectionCount(); ++s) {
    starts.push_back(lap);
    lap += gtk::MetresToWord(f.Section(s).length) * gtk::kMetresPerUnit;
  }
  for (int s = 0; s < f.SectionCount(); ++s) {
    const double start = starts[s];
    const double end = s + 1 < f.SectionCount() ? starts[s + 1] : lap;
    const double length = end - start;
    for (int t = 0; t < static_cast<int>(traces.size()); ++t) {
      const std::int32_t alt = Units(Height(start, traces[t], lap));
      const std::int32_t rise = Units(Height(end, traces[t], lap)) - alt;
      const std::int32_t d3 = Units(Gradient(start, lap) * length);
      const std::int32_t e3 = Units(Gradient(end, lap) * length);
      const std::int32_t d2 = 3 * rise - 2 * d3 - e3;
      const std::int32_t d1 = rise - d2 - d3;
      kurvex::GtkRecord& r = f.Elevation(s, t);
      r[gtk::kDelta1] = d1;
      r[gtk::kDelta2] = d2;
      r[gtk::kDelta3] = d3;
      r[gtk::kAlt] = alt;
    }
  }
}

TrackFixture ExampleTrack() {
  const std::vector<double>& traces = kExampleTraces;
  TrackFixture f(traces);
  f.SetStart(0, 0, 0);
  f.AddStraight(250);
  f.AddCorner(100, 90);
  f.AddStraight(80);
  f.AddCorner(50, -60);
  f.AddCorner(70, 150);
  // Heading west now: close the lap with two left-hand corners around the start.
  constexpr double kTopRadius = 90, kLastRadius = 80;
  f.AddStraight(f.PenX() - (kTopRadius - kLastRadius));
  f.AddCorner(kTopRadius, 90);
  f.AddStraight(f.PenY() - kLastRadius);
  f.AddCorner(kLastRadius, 90);
  for (int s = 0; s < f.SectionCount(); ++s) AddExampleWalls(f, s);
  SetExampleHeights(f, traces);
  return f;
}

kurvex::TrackFixture SyntheticTrack(int sections) {
  kurvex::TrackFixture f(kExampleTraces);
  f.SetStart(0, 0, 0);
  for (int i = 0; i < sections; ++i) {
    if (i % 2 == 0) {
      f.AddStraight(100);
    } else {
      f.AddCorner(150, (i / 2) % 2 ? -60 : 60);
    }
  }
  for (int s = 0; s < f.SectionCount(); ++s) AddExampleWalls(f, s);
  SetExampleHeights(f, kExampleTraces);
  return f;
}

}  // namespace example
