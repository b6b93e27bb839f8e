// The polygon builders on the example track and its side files: a road band, barrier faces,
// the grid boxes and a stretch of groove lie on the surface, their planes hold their vertices,
// and they face the way they are seen from.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "example_side_files.h"
#include "frontend/configuration.h"
#include "mesh/cut_list.h"
#include "mesh/grid_groove.h"
#include "mesh/polygons_test_util.h"
#include "mesh/slu.h"
#include "mesh/surface_polygons.h"
#include "mesh/wall_polygons.h"
#include "object/track3do.h"
#include "track/groove.h"
#include "track/track_settings.h"
#include "track/track_test_util.h"

namespace kurvex {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Configuration Tuned() {
  Configuration c;
  c.tuning.MAX_ERROR = 0.05;
  return c;
}

// The example's wall layout, right to left, in every section.
enum ExampleWall { kRightBarrier, kRightGrass, kRightKerb, kRoad, kLeftKerb, kLeftGrass, kLeftBarrier };

struct ExamplePolygonsTest : ::testing::Test {
  ExamplePolygonsTest() {
    testing::Printed([&] {
      ReadGrooveText(groove, Bytes(example::ExampleGroove(track)), "example.GRV");
      ReadStallsText(object, Bytes(example::ExampleSettings()), "example.INI");
    });
    slus = BuildSluList(track);
  }

  const Slu& FirstSluOf(int section) const {
    for (const Slu& s : slus.slus) {
      if (s.sid == section) return s;
    }
    ADD_FAILURE() << "no SLU for section " << section;
    return slus.slus.front();
  }
  Wall& WallOf(const Section& s, ExampleWall w) { return track.walls[std::size_t(s.WallIdx + w)]; }

  Point3 Position(const PolygonVertex& v) const {
    const PoolEntry* e = object.vertices->Get(v.vertex);
    EXPECT_NE(e, nullptr);
    return e ? Point3{e->x, e->y, e->z} : Point3{};
  }

  // Fraction of the section and lateral position of a plane point.
  static void TAndLat(const Section& s, const Point3& p, double* t, double* lat) {
    if (s.IsStraight()) {
      const double dx = p.x - s.StartXY.x, dy = p.y - s.StartXY.y;
      *t = (dx * CosDeg(s.Orientation) + dy * SinDeg(s.Orientation)) / s.length;
      *lat = -dx * SinDeg(s.Orientation) + dy * CosDeg(s.Orientation);
      return;
    }
    const double R = std::hypot(s.StartXY.x - s.centre_x, s.StartXY.y - s.centre_y);
    const double r = std::hypot(p.x - s.centre_x, p.y - s.centre_y);
    *lat = s.Curvature > 0 ? R - r : r - R;
    double a = std::atan2(p.y - s.centre_y, p.x - s.centre_x) * kDegreesPerRadian;
    while (a < s.start_angle - 180) a += 360;
    while (a > s.start_angle + 180) a -= 360;
    *t = (a - s.start_angle) / (s.end_angle - s.start_angle);
  }

  // Every vertex lies `lift` above the surface.
  void ExpectOnSurface(const Section& s, const PolygonNode& poly, double lift) {
    for (const PolygonVertex& v : poly.vertices) {
      const Point3 p = Position(v);
      double t = 0, lat = 0;
      TAndLat(s, p, &t, &lat);
      const ChosenLaterals c = ChooseLaterals(track, lat);
      EXPECT_NEAR(p.z, SurfaceHeight(track, s, t, lat, c.lower, c.upper) + lift, 1e-6) << "t " << t << " lat " << lat;
    }
  }

  // The plane node holds the polygon's vertices; or it is the fallback plane, and the first
  // three vertices lie on one line (or coincide). Returns whether the plane is the polygon's own.
  bool ExpectPlaneHolds(const PlaneNode& node, const PolygonNode& poly, Plane* plane) {
    const Plane p = object.planes->PlaneAt(node.plane);
    *plane = p;
    if (p.nx == 0 && p.ny == 1 && p.nz == 0 && p.d == 0) {
      const Point3 a = Position(poly.vertices.at(0)), b = Position(poly.vertices.at(1)), c = Position(poly.vertices.at(2));
      const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
      EXPECT_NEAR(std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx), 0, 1e-9);
      return false;
    }
    for (const PolygonVertex& v : poly.vertices) {
      const Point3 q = Position(v);
      EXPECT_NEAR(p.nx * q.x + p.ny * q.y + p.nz * q.z + p.d, 0, 0.01);
    }
    return true;
  }

  // Checks each wrapped surface polygon of the list; returns how many there were.
  int ExpectSurfacePolygons(const Section& s, const T4GroupList& list, double lift) {
    for (const T4GroupEntry& e : list.entries()) {
      const testing::Wrapped w = testing::Unwrap(e.node);
      const PlaneNode* plane = w.plane;
      EXPECT_NE(plane, nullptr);
      if (plane == nullptr) continue;
      EXPECT_NE(w.texture, nullptr);
      if (w.texture == nullptr) continue;
      const PolygonNode& poly = *w.polygon;
      ExpectOnSurface(s, poly, lift);
      Plane p;
      if (ExpectPlaneHolds(*plane, poly, &p)) {
        EXPECT_GT(p.nz, 0);  // seen from above
      }
    }
    return list.Count();
  }

  const ScopedConfiguration config{Tuned()};
  TrackDescription track = example::LoadedExampleTrack();
  Track3DO object;
  GrooveIndex groove{track.total_length};
  PolygonContext ctx{track, object, groove};
  SluList slus;
};

TEST_F(ExamplePolygonsTest, RoadBandsOnAStraightAndACorner) {
  for (int sid : {0, 1}) {
    const Section& s = track.sections[std::size_t(sid)];
    const Slu& slu = FirstSluOf(sid);
    Wall& road = WallOf(s, kRoad);
    const Wall& kerb = WallOf(s, kLeftKerb);
    const T4GroupList list =
        MakeBandPolygons(ctx, slu, s, road, kerb, road.From, road.To, kerb.From, kerb.To, 0.25, 0.5, 1);
    EXPECT_GE(ExpectSurfacePolygons(s, list, 0), 4) << sid;  // one cell or two triangles per trace gap
  }
  EXPECT_GT(object.polygon_count, 7);
}

TEST_F(ExamplePolygonsTest, BarrierFacesLookTowardTheRoad) {
  const Section& s = track.sections[1];
  const Slu& slu = FirstSluOf(1);
  CutList cuts;
  for (double t : {0.0, 0.5, 1.0}) cuts.Add(t);
  struct Side {
    ExampleWall attribute, second;
    int leftright;
  };
  // As the mesh builder pairs them: the right barrier's faces stand on the grass line and look
  // left; the left barrier's stand on its own line and look right.
  for (const Side& side : {Side{kRightBarrier, kRightGrass, 0}, Side{kLeftBarrier, kLeftGrass, 1}}) {
    const double line = WallOf(s, side.leftright == 1 ? side.attribute : side.second).From;
    const double height = WallOf(s, side.attribute).Height;
    auto group = MakeNode<GroupNode>();
    MakeWallPoly(ctx, s, slu, WallOf(s, side.attribute), WallOf(s, side.second), *group, 1, side.leftright, cuts);
    ASSERT_EQ(group->count(), 2);
    for (const NodeLink& link : group->links()) {
      const testing::Wrapped face = testing::Unwrap(link.child);
      ASSERT_NE(face.polygon, nullptr);
      const PolygonNode& poly = *face.polygon;
      ASSERT_EQ(poly.vertices.size(), 4u);
      // Base vertices on the surface, tops the barrier's height above them.
      const bool right = side.leftright == 1;
      for (std::size_t i = 0; i < 4; ++i) {
        const bool top = i == 0 || i == 3;  // either way round the tops come first and last
        const Point3 p = Position(poly.vertices[i]);
        double t = 0, lat = 0;
        TAndLat(s, p, &t, &lat);
        EXPECT_NEAR(lat, line, 1e-6);
        const ChosenLaterals c = ChooseLaterals(track, lat);
        EXPECT_NEAR(p.z, SurfaceHeight(track, s, t, lat, c.lower, c.upper) + (top ? height : 0), 1e-6);
      }
      // The face's normal points the way it looks: toward larger lat when looking left.
      const Point3 a = Position(poly.vertices[0]), b = Position(poly.vertices[1]), c = Position(poly.vertices[2]);
      const Plane n = PlaneFromPoints(a, b, c);
      double t = 0, lat = 0;
      TAndLat(s, Point3{a.x + n.nx, a.y + n.ny, a.z}, &t, &lat);
      EXPECT_GT((lat - line) * (right ? -1 : 1), 0.9);
      EXPECT_NEAR(n.nz, 0, 1e-9);  // vertical
    }
  }
  EXPECT_EQ(object.polygon_count, 4);
}

TEST_F(ExamplePolygonsTest, GridBoxesLieJustAboveTheRoad) {
  ASSERT_FALSE(object.grid_boxes.empty());
  int made = 0;
  for (const Section& s : track.sections) {
    T4GroupList list;
    AddGridBoxPolygons(ctx, list, FirstSluOf(s.index), s, WallOf(s, kRoad), WallOf(s, kLeftKerb));
    made += ExpectSurfacePolygons(s, list, 0.00001);
  }
  // Every box lies on the road of one section (one at a section boundary in both).
  EXPECT_GE(made, int(object.grid_boxes.size()));
  EXPECT_EQ(object.polygon_count, made);
}

TEST_F(ExamplePolygonsTest, GrooveStretchIsShadedAndLiesOnTheRoad) {
  const Section& s = track.sections[0];
  CutList cuts;
  for (double t : {0.0, 0.5, 1.0}) cuts.Add(t);
  const T4GroupList list = MakeGroovePolygons(ctx, FirstSluOf(0), s, WallOf(s, kRoad), WallOf(s, kLeftKerb), 1, cuts);
  EXPECT_GT(ExpectSurfacePolygons(s, list, 0.00001), 0);
  for (const T4GroupEntry& e : list.entries()) {
    const testing::Wrapped w = testing::Unwrap(e.node);
    ASSERT_NE(w.polygon, nullptr);
    const PolygonNode& poly = *w.polygon;
    EXPECT_EQ(poly.type(), 0x820);
    for (const PolygonVertex& v : poly.vertices) {
      const auto alpha = static_cast<std::uint32_t>(v.values[0]) >> 24;
      EXPECT_GE(alpha, 0x59u);  // the example's groove is 0.35 to 0.7 opaque
      EXPECT_LE(alpha, 0xB2u);
      EXPECT_EQ(static_cast<std::uint32_t>(v.values[0]) & 0xFFFFFFu, 0u);
    }
  }
  EXPECT_EQ(object.groove_polygon_count, list.Count());
  EXPECT_EQ(object.polygon_count, 0);
}

}  // namespace
}  // namespace kurvex
