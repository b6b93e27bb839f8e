// Feeds arbitrary text to the points file reader, then places whatever it read on a small track,
// wraps point indices around the lap and fits the elevation table through the points.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/coefficient_tools.h"
#include "model/points.h"
#include "model/track_model.h"
#include "track/track_fixture.h"

namespace {

// Built once: the track only gives the points somewhere to lie.
const elevo::Track* course = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kurvex::TrackFixture f({-6, 0, 6});
  f.AddStraight(100);
  f.AddCorner(40, 90);
  f.AddCorner(30, -45);
  f.AddStraight(20);
  static elevo::Track track;
  const std::vector<std::uint8_t> bytes = f.Bytes();
  std::string err;
  if (!elevo::ParseTrack(std::span(bytes), "fuzz.GTK", &track, &err)) return 1;
  elevo::DeriveTraceData(&track);
  course = &track;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string warning;
  elevo::Points points =
      elevo::ParsePoints(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", &warning);
  elevo::ConvertPositions(points, *course);
  for (const auto& [col, pair] : points.pairs) {
    for (int j = -2; j < 3; ++j) {
      elevo::PointDistance(points, *course, col, j);
      elevo::PointDistance(points, *course, col, pair.count + j);
    }
  }
  elevo::Track track = *course;
  elevo::TraceSet all;
  all.fill(true);
  elevo::GenerateFromPoints(track, points, 0, track.ns - 1, all);
  return 0;
}
