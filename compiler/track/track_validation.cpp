#include "track/track_validation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "frontend/configuration.h"

namespace kurvex {

namespace {

constexpr std::int32_t kWallSurface = 2048;
constexpr std::int32_t kClosingSurface = 10;

// Checks one edge band of section s: `outer` carries the band (wall surface and height) and
// `inner` is the line that gives it thickness. The first and the last edge differ only in their
// messages and in the closing wall's surface, which only the last edge checks.
struct EdgeMessages {
  const char* closing;  // nullptr: not checked
  const char* surface;
  const char* height;
  const char* thickness;
};

int CheckEdge(const TrackDescription& td, int s, int band_index, int line_index, int closing_index,
              const EdgeMessages& m) {
  const Wall* band = td.WallByIndex(band_index);
  const Wall* line = td.WallByIndex(line_index);
  if (band == nullptr || line == nullptr) {
    std::printf("Error in retrieving walls.\n");
    return 1;
  }
  int errors = 0;
  if (m.closing != nullptr && td.WallByIndex(closing_index)->Surface != kClosingSurface) {
    std::printf(m.closing, s);
    ++errors;
  }
  if (band->Surface < kWallSurface) {
    std::printf(m.surface, s);
    ++errors;
  }
  if (band->Height <= 0) {
    std::printf(m.height, s);
    ++errors;
  }
  if (line->From == band->From || line->To == band->To) {
    std::printf(m.thickness, s);
    ++errors;
  }
  return errors;
}

constexpr EdgeMessages kFirstEdge = {
    nullptr,
    "1st wall of section %d does not have surface type >= 2048.\n",
    "1st wall of section %d has <=0 height.\n",
    "1st wall of section %d has no thickness.\n",
};

constexpr EdgeMessages kLastEdge = {
    "Last wall of section %d is not surface type=10.\n",
    "Last-but-one wall of section %d does not have surface type >=2048.\n",
    "last-but-one wall wall of section %d has <=0 height.\n",
    "last-but-one wall wall of section %d has no thickness.\n",
};

}  // namespace

void CheckAltitudes(const TrackDescription& td) {
  if (!LogOn(LogSwitch::trk)) return;
  for (int s = 0; s + 1 < td.SectionCount(); ++s) {
    for (int t = 0; t < td.TraceCount(); ++t) {
      const ElevationUnits& e = td.ElevationAt(s, t).units;
      const ElevationUnits& n = td.ElevationAt(s + 1, t).units;
      const std::int64_t end = std::int64_t(e.Alt) + e.delta3 + e.delta2 + e.delta1;
      if (end != n.Alt) {
        std::printf("Alt: %3d.%5d != %3d.%5d.  Gap=%8lld\n", s, t, s + 1, t,
                    static_cast<long long>(end - n.Alt));
      }
    }
  }
}

bool CheckWalls(const TrackDescription& td) {
  std::printf("Checking TRK......\n");
  int errors = 0;
  for (int s = 0; s + 1 < td.SectionCount(); ++s) {
    const Section& section = td.sections[s];
    const int f = section.WallIdx;
    const int n = section.WallCount;
    if (n < 4) std::printf("Section %d does not have enough sections to be valid.\n", s);
    // First edge: wall f carries the band, wall f+1 gives its thickness.
    errors += CheckEdge(td, s, f, f + 1, -1, kFirstEdge);
    // Last edge: wall f+n-2 carries the band, the closing wall f+n-1 gives its thickness.
    errors += CheckEdge(td, s, f + n - 2, f + n - 1, f + n - 1, kLastEdge);
  }
  std::printf("Finished checking TRK.  Number of errors=%d.\n", errors);
  return errors == 0;
}

}  // namespace kurvex

namespace kurvex {

LoopGap ClosingGap(const TrackDescription& td) {
  if (td.sections.empty()) return {};
  const Section& first = td.sections.front();
  const Section& last = td.sections.back();
  const double end_heading = last.Orientation + (last.IsStraight() ? 0.0 : last.Curvature);
  double turn = std::remainder(first.Orientation - end_heading, 360.0);
  if (turn == -180.0) turn = 180.0;
  return {std::hypot(last.EndXY.x - first.StartXY.x, last.EndXY.y - first.StartXY.y), turn};
}

}  // namespace kurvex
