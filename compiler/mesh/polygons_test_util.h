#pragma once
// A small track in memory for the polygon builders' tests, and readers of the nodes they make:
// polygons are checked through their pooled vertices and planes.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/configuration.h"
#include "mesh/slu.h"
#include "mesh/surface_polygons.h"
#include "object/node_building.h"
#include "object/track3do.h"
#include "track/groove.h"
#include "track/track_test_util.h"

namespace kurvex::testing {

inline Configuration SwitchesOn(std::initializer_list<LogSwitch> on) {
  Configuration c;
  for (LogSwitch s : on) c.switches[static_cast<std::size_t>(s)] = 1;
  return c;
}

// One straight section of 100 m heading east from the origin, traces at -10, -5, 0, 5, 10,
// flat at height 0 unless a test sets heights. Walls are added by the tests; wall 0 is the
// section's first wall.
struct PolygonFixture : ::testing::Test {
  PolygonFixture() {
    track.trace_count = 5;
    const double traces[] = {-10, -5, 0, 5, 10};
    for (int i = 0; i < 5; ++i) track.Traces[static_cast<std::size_t>(i)] = traces[i];
    Section s;
    s.kind = 1;
    s.length = 100;
    s.end = 100;
    track.sections.push_back(s);
    track.total_length = 100;
    for (int t = 0; t < 5; ++t) {
      Elevation e;
      e.index = t;
      track.elevations.push_back(e);
    }
    slu.id = 3;
    slu.length = 100;
    slu.end = 100;
    slu.section = &track.sections[0];
  }

  const Section& section() const { return track.sections[0]; }

  // Trace t rises along the section: Alt + delta3 u.
  void SetTrace(int t, double alt, double delta3) {
    Elevation& e = track.ElevationAt(0, t);
    e.Alt = alt;
    e.delta3 = delta3;
  }

  Wall& AddWall(double from, double to, std::int32_t surface, double height = 0, std::int32_t zero2 = 0) {
    Wall w;
    w.index = track.WallCount();
    w.From = from;
    w.To = to;
    w.Surface = surface;
    w.Height = height;
    w.Zero2 = zero2;
    track.walls.push_back(w);
    track.sections[0].WallCount = track.WallCount();
    return track.walls.back();
  }

  void AddTexture(std::int32_t surface, int side, double near_far, double left_right, std::int32_t subtype = 0) {
    TextureEntry e;
    e.surface = surface;
    e.subtype = subtype;
    e.side = side;
    e.repeat_near_far = near_far;
    e.repeat_left_right = left_right;
    // Built by append: GCC 12 at -O2 wrongly warns (-Wrestrict) on "s" + std::string.
    e.mip_name = std::string("s").append(std::to_string(surface)).append("side").append(std::to_string(side));
    e.id = static_cast<int>(object.textures.entries.size()) + 1;
    object.textures.entries.push_back(e);
  }

  // The band between walls r and l over [tFrom, tTo], with the lines evaluated at both ends.
  T4GroupList Band(int r, int l, double tFrom, double tTo) {
    Wall& right = track.walls[static_cast<std::size_t>(r)];
    const Wall& left = track.walls[static_cast<std::size_t>(l)];
    const auto at = [](const Wall& w, double t) { return w.From + (w.To - w.From) * t; };
    return MakeBandPolygons(ctx, slu, section(), right, left, at(right, tFrom), at(right, tTo), at(left, tFrom),
                            at(left, tTo), tFrom, tTo, 1);
  }

  Point3 Position(PoolRef ref) const {
    const PoolEntry* e = object.vertices->Get(ref);
    EXPECT_NE(e, nullptr);
    return e ? Point3{e->x, e->y, e->z} : Point3{};
  }

  TrackDescription track;
  Track3DO object;
  GrooveIndex groove{100};
  PolygonContext ctx{track, object, groove};
  Slu slu;
};

// The layers of one surface polygon as the builders wrap it.
struct Wrapped {
  NodePtr outer;  // keeps the layers alive
  const PlaneNode* plane = nullptr;
  const TextureNode* texture = nullptr;
  const PolygonNode* polygon = nullptr;
};

// Packed polygons are read through the chain of nodes they stand for.
inline Wrapped Unwrap(const NodePtr& built) {
  const auto* packed = dynamic_cast<const PackedPolygonNode*>(built.get());
  const NodePtr node = packed ? packed->Expand() : built;
  Wrapped w;
  w.outer = node;
  w.plane = dynamic_cast<const PlaneNode*>(node.get());
  const NodePtr& texture = w.plane ? w.plane->links().at(0).child : node;
  w.texture = dynamic_cast<const TextureNode*>(texture.get());
  if (w.texture) w.polygon = dynamic_cast<const PolygonNode*>(w.texture->child().get());
  return w;
}

inline std::vector<Wrapped> UnwrapAll(const T4GroupList& list) {
  std::vector<Wrapped> all;
  for (const T4GroupEntry& e : list.entries()) all.push_back(Unwrap(e.node));
  return all;
}

inline double Distance(const Plane& p, const Point3& v) { return p.nx * v.x + p.ny * v.y + p.nz * v.z + p.d; }

inline bool IsFallback(const Plane& p) { return p.nx == 0 && p.ny == 1 && p.nz == 0 && p.d == 0; }

// The plane of a polygon's vertices as a face sees them (first three), for faces without a
// plane node.
inline Plane FacePlane(const PolygonFixture& f, const PolygonNode& poly) {
  return PlaneFromPoints(f.Position(poly.vertices.at(0).vertex), f.Position(poly.vertices.at(1).vertex),
                         f.Position(poly.vertices.at(2).vertex));
}

}  // namespace kurvex::testing
