#include <gtest/gtest.h>

#include "layout_editor/model/model_test_util.h"
#include "layout_editor/model/track_surface.h"
#include "mesh/surface_polygons.h"

namespace trazo {
namespace {

kurvex::TrackDescription Example() { return tracktext::DescriptionOf(ExampleLayout("example.toml")); }

// Points of straights, left- and right-hand corners, at the edges and beyond the outermost
// traces, come back to the place they were made from.
TEST(TrackSurface, APlaneSpotGoesBackToItsPlace) {
  const kurvex::TrackDescription td = Example();
  for (int section : {0, 1, 3, 4, 5}) {  // straight, left, right, a 150 degree hairpin, straight west
    for (double t : {0.0, 0.25, 0.5, 0.97}) {
      for (double lat : {-16.0, -3.5, 0.0, 14.0}) {
        const kurvex::XY p = kurvex::SectionPoint(td.sections[std::size_t(section)], t, lat);
        const std::optional<TrackPlace> place = PlaceIn(td, section, p.x, p.y);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->section, section);
        EXPECT_NEAR(place->t, t, 1e-9) << "section " << section << " lat " << lat;
        EXPECT_NEAR(place->lat, lat, 1e-7) << "section " << section << " t " << t;
        EXPECT_NEAR(place->lon, td.sections[std::size_t(section)].start + t * td.sections[std::size_t(section)].length,
                    1e-7);
      }
    }
  }
  EXPECT_FALSE(PlaceIn(td, -1, 0, 0));
  EXPECT_FALSE(PlaceIn(td, td.SectionCount(), 0, 0));
}

// A point just past a corner's end is measured past its end, not wrapped round to its start.
TEST(TrackSurface, BeyondACornersEndTIsPastOne) {
  const kurvex::TrackDescription td = Example();
  const kurvex::XY p = kurvex::SectionPoint(td.sections[4], 1.1, 0);
  EXPECT_NEAR(PlaceIn(td, 4, p.x, p.y)->t, 1.1, 1e-9);
}

// On a trace the height is that trace's; between two it is blended by the lateral position;
// beyond the outermost trace it is that trace's (the compiler's surface, not its z = 0 lookup).
TEST(TrackSurface, HeightsAndSlopeAsTheSurfaceIsBuilt) {
  const kurvex::TrackDescription td = Example();
  const double t = 0.4;
  const auto height = [&](double lat) { return SurfaceHeightAt(td, TrackPlace{5, t, 0, lat}); };
  EXPECT_NEAR(height(td.Traces[2]), td.ElevationAt(5, 2).HeightAt(t), 1e-12);
  EXPECT_NEAR(height(td.Traces[4]), td.ElevationAt(5, 4).HeightAt(t), 1e-12);
  EXPECT_NEAR(height((td.Traces[2] + td.Traces[3]) / 2),
              (td.ElevationAt(5, 2).HeightAt(t) + td.ElevationAt(5, 3).HeightAt(t)) / 2, 1e-12);
  EXPECT_NEAR(height(20), td.ElevationAt(5, 8).HeightAt(t), 1e-12);
  EXPECT_NE(height(0), height(14));  // the road is crowned: the cases tell traces apart

  // Section 0 climbs at 7.8349 m per section at its start: 7.8349 / 250 m = 3.134 %.
  EXPECT_NEAR(GradeAt(td, TrackPlace{0, 0, 0, 0}), 100 * 7.8349 / 250, 1e-3);
  EXPECT_NEAR(GradeAt(td, TrackPlace{0, 1, 250, 0}), 100 * (7.8349 - 2 * 4.7257 - 3 * 0.5035) / 250, 1e-3);

  const std::optional<TrackPlace> at = PlaceAtLon(td, 300, 2);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->section, 1);
  EXPECT_NEAR(at->t, (300 - td.sections[1].start) / td.sections[1].length, 1e-12);
  EXPECT_FALSE(PlaceAtLon(td, td.sections.back().end, 0));
}

// The range finds a hump's top inside a section, not only the heights at the section ends.
TEST(TrackSurface, HeightRangeFindsAHumpInsideASection) {
  const std::string text = R"(
[track]
traces = [-5, 5]
[defaults]
walls = [{ at = -5, surface = 1 }, { at = 5, surface = "closing" }]
[[section]]
kind = "straight"
length = 100
heights = [[-1, 4, -4, 0], [-0.5, 0, 0, 0]]
)";
  tracktext::TrackText read;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(text, "hump.toml", &read, &error)) << error;
  const HeightRange range = HeightsOf(tracktext::DescriptionOf(read.layout));
  EXPECT_NEAR(range.low, -1, 1e-4);
  EXPECT_NEAR(range.high, 0, 1e-4);  // the first trace's top, at the middle; both ends are lower

  const HeightRange none = HeightsOf(kurvex::TrackDescription{});
  EXPECT_EQ(none.low, 0);
  EXPECT_EQ(none.high, 0);
}

}  // namespace
}  // namespace trazo
