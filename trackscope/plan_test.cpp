/*
 * Checks the plan pictures by sampling single pixels at known ground positions. Both tests draw a
 * picture, keep the PlanView that the drawing function reports, and use it through At to find the
 * pixel for a point. One test uses a sample track built in memory, the other a description read
 * from an example file.
 */
#include "trackscope/plan.h"

#include <cmath>

#include <gtest/gtest.h>

#include "mesh/surface_polygons.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"
#include "track/track_description.h"
#include "track_check/track_file.h"
#include "trackscope/object_file.h"

namespace trackscope {
namespace {

// Image::Pixel does no range check, so the point must map inside the picture. The casts pick the
// pixel containing it.
Argb At(const Image& image, const PlanView& view, double x, double y) {
  return image.Pixel(static_cast<int>(view.X(x)), static_cast<int>(view.Y(y)));
}

TEST(Plan, CompiledTrackShowsItsPolygonsInTheirColours) {
  kurvex::Track3DO track;
  kurvex::BuildSampleTrack(track, 1, 0);
  // The sample's colours carry no opacity; give its textured polygons the road's.
  for (const auto& subtree : track.slus[0].subtrees) {
    VisitTree(subtree, -1, [](const kurvex::Node3D& node, const NodeContext&) {
      // Blend mixes by alpha, so a colour with zero opacity would leave the background showing.
      // The visitor hands out const nodes, hence the cast.
      if (node.type() == 0x81F) const_cast<kurvex::PolygonNode*>(AsPolygon(node))->set_colour(0xFF707070);
    });
  }
  PlanView view;
  const Image image = PlanOfTrack(track, PlanOptions{400, true}, &view);
  // FitView adds one margin to the height after fitting, so the longer side exceeds the requested
  // 400 by that much. Rounding up accounts for the tolerance of 1.
  EXPECT_NEAR(std::max(image.width(), image.height()), 400 + view.margin, 1);
  EXPECT_EQ(At(image, view, 2, 2), 0xFF707070u);          // the first textured polygon
  EXPECT_EQ(At(image, view, 2, 6.5), kPlanBackground);    // the shaded one is transparent
  EXPECT_EQ(At(image, view, 4.4, -1.9), kPlanBackground);  // outside every polygon
  EXPECT_EQ(image.Pixel(1, 1), kPlanBackground);
}

TEST(Plan, TrackDescriptionShowsItsBandsInTheirSurfaceColours) {
  kurvex::TrackDescription td;
  std::string err;
  ASSERT_TRUE(trackcheck::ReadTrackDescription(EXAMPLE_GTK, &td, &err)) << err;
  PlanView view;
  const Image image = PlanOfDescription(td, PlanOptions{}, &view);
  const kurvex::Section* straight = nullptr;
  for (const kurvex::Section& s : td.sections) {
    if (s.IsStraight() && straight == nullptr) straight = &s;
  }
  ASSERT_NE(straight, nullptr);
  // Halfway along the straight and halfway between the two middle traces.
  const double lat = (td.Traces[std::size_t(td.TraceCount() / 2 - 1)] + td.Traces[std::size_t(td.TraceCount() / 2)]) / 2;
  const double middle = lat + 0.25;
  kurvex::XYZ p;
  ASSERT_EQ(td.LonLatToXyz(straight->start + straight->length / 2, middle, &p), 1);
  int band = -1;
  // The point is halfway along the straight, where a wall's interpolated position is the mean of
  // From and To. The pair of walls around it gives the band, in whichever direction the walls are
  // ordered.
  for (int w = straight->WallIdx; w + 1 < straight->WallIdx + straight->WallCount; ++w) {
    const double from = (td.walls[std::size_t(w)].From + td.walls[std::size_t(w)].To) / 2;
    const double to = (td.walls[std::size_t(w + 1)].From + td.walls[std::size_t(w + 1)].To) / 2;
    if (std::min(from, to) < middle && middle < std::max(from, to)) band = w;
  }
  ASSERT_GE(band, 0);
  const kurvex::Wall& wall = td.walls[std::size_t(band)];
  // The band takes the colour of the first wall of its pair, the same choice PlanOfDescription
  // makes.
  EXPECT_EQ(At(image, view, p.x, p.y), static_cast<Argb>(kurvex::SurfaceColour(wall)));
  EXPECT_EQ(image.Pixel(image.width() / 2, image.height() / 2), kPlanBackground);  // the infield
  EXPECT_EQ(image.Pixel(2, 2), kPlanBackground);
}

}  // namespace
}  // namespace trackscope
