#include "mesh/surface_polygons.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "mesh/polygons_test_util.h"

namespace kurvex {
namespace {

using testing::Distance;
using testing::IsFallback;
using testing::Printed;
using testing::SwitchesOn;
using testing::UnwrapAll;
using testing::Wrapped;

TEST(SurfaceColourTest, TableAndSubtypeRows) {
  struct Case {
    std::int32_t surface, zero1;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {1, 0, 0xFF707070},    {3, 0, 0xFFF0F0F0},    {7, 0, 0xFF307030},    {2049, 0, 0xFFB2A827},
      {2055, 0, 0xFFAFAFAF}, {2056, 0, 0xFFB18B25}, {2056, 3, 0xFFC1B5D6}, {2056, 4, 0xFFB5C6D6},
      {2056, -1, 0xFFB5C6D6}, {2057, 0, 0xFF7F7F7F}, {2058, 2, 0xFF7F7F7F}, {2059, 0, 0xFF6C2A54},
      {2059, 7, 0xFFD8D159}, {2059, 8, 0xFFB1A680}, {4003, 0, 0xFF7F7F7F}, {0, 0, 0xFF7F7F7F},
  };
  for (const Case& c : cases) {
    Wall w;
    w.Surface = c.surface;
    w.Zero1 = c.zero1;
    EXPECT_EQ(static_cast<std::uint32_t>(SurfaceColour(w)), c.colour) << c.surface << "/" << c.zero1;
  }
}

using SurfacePolygonsTest = testing::PolygonFixture;

// Every polygon's plane holds its vertices, or it is the fallback plane of a polygon whose first
// three vertices give no plane.
void ExpectPlanesHoldVertices(const testing::PolygonFixture& f, const std::vector<Wrapped>& polys) {
  for (const Wrapped& w : polys) {
    ASSERT_NE(w.polygon, nullptr);
    const Plane p = f.object.planes->PlaneAt(w.plane->plane);
    if (IsFallback(p)) continue;
    for (const PolygonVertex& v : w.polygon->vertices) EXPECT_NEAR(Distance(p, f.Position(v.vertex)), 0, 0.01);
  }
}

TEST_F(SurfacePolygonsTest, FlatCellIsOneQuadFacingUp) {
  AddWall(-5, -5, 1);
  AddWall(0, 0, 1);
  AddTexture(1, 0, 8, 4);
  const T4GroupList list = Band(0, 1, 0.2, 0.4);
  const auto polys = UnwrapAll(list);
  ASSERT_EQ(polys.size(), 1u);
  const Wrapped& q = polys[0];
  EXPECT_EQ(q.plane->type(), 0x6);
  EXPECT_EQ(q.texture->name, "s1side0");
  EXPECT_EQ(q.texture->texture_class, 0);
  EXPECT_EQ(q.polygon->type(), 0x81F);
  EXPECT_EQ(static_cast<std::uint32_t>(q.polygon->colour()), 0xFF707070u);
  EXPECT_EQ(list.entries()[0].section, 3);  // the SLU id
  EXPECT_EQ(list.entries()[0].flag, 1);

  // RF, RT, LT, LF; with no height top and base are one entry, so four vertices in that order.
  EXPECT_EQ(object.vertices->Total(), 4);
  const Point3 expected[] = {{20, -5, 0}, {40, -5, 0}, {40, 0, 0}, {20, 0, 0}};
  ASSERT_EQ(q.polygon->vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const PolygonVertex& v = q.polygon->vertices[static_cast<std::size_t>(i)];
    EXPECT_EQ(object.vertices->Id(v.vertex), i);
    const Point3 p = Position(v.vertex);
    EXPECT_NEAR(p.x, expected[i].x, 1e-9);
    EXPECT_NEAR(p.y, expected[i].y, 1e-9);
    EXPECT_EQ(p.z, 0);
  }
  // Along: (t·100)/8 less whole repeats of the start (2.5 -> 0.5, 5 -> 3); across: (lat + 1000)/4
  // less a multiple of the repeat (995/4 = 248.75 -> 0.75, 250 -> 2).
  const double u[] = {0.5, 3, 3, 0.5}, v[] = {0.75, 0.75, 2, 2};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.polygon->vertices[i].tx, u[i], 1e-12);
    EXPECT_NEAR(q.polygon->vertices[i].ty, v[i], 1e-12);
  }
  const Plane p = object.planes->PlaneAt(q.plane->plane);
  EXPECT_NEAR(p.nz, 1, 1e-12);  // faces up
  EXPECT_EQ(track.walls[0].Zero2, 0);
  EXPECT_EQ(object.polygon_count, 1);
  EXPECT_EQ(object.groove_polygon_count, 0);
}

TEST_F(SurfacePolygonsTest, WarpedCellIsTwoTrianglesAndTheWallStaysMarked) {
  SetTrace(2, 0, 1);  // the trace at 0 rises 1 m over the section, the one at -5 stays flat
  AddWall(-5, -5, 1);
  AddWall(0, 0, 1);
  const auto polys = UnwrapAll(Band(0, 1, 0.2, 0.4));
  ASSERT_EQ(polys.size(), 2u);
  for (const Wrapped& w : polys) {
    EXPECT_EQ(w.polygon->vertices.size(), 3u);
    EXPECT_EQ(w.texture->name, object.textures.default_name);
    EXPECT_GT(object.planes->PlaneAt(w.plane->plane).nz, 0);
  }
  ExpectPlanesHoldVertices(*this, polys);
  // RF, RT, LT and LT, LF, RF.
  const auto ids = [&](const Wrapped& w) {
    std::vector<int> out;
    for (const PolygonVertex& v : w.polygon->vertices) out.push_back(object.vertices->Id(v.vertex));
    return out;
  };
  EXPECT_EQ(ids(polys[0]), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ids(polys[1]), (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(track.walls[0].Zero2, kZero2NonPlanar);
  EXPECT_EQ(object.polygon_count, 2);

  // Later cells of the wall are triangulated without a new trial, even where they are flat.
  SetTrace(2, 0, 0);
  EXPECT_EQ(UnwrapAll(Band(0, 1, 0.6, 0.8)).size(), 2u);
}

TEST_F(SurfacePolygonsTest, BandsThatMakeNothing) {
  struct Case {
    const char* name;
    double rFrom, rTo, lFrom, lTo, tFrom, tTo;
    const char* printed;
  };
  const Case cases[] = {
      {"right of every trace", -30, -30, -20, -20, 0.1, 0.2, "Pantaloons, mint==maxt\n"},
      {"left of every trace", 20, 20, 30, 30, 0.1, 0.2, "Pantaloons, mint==maxt\n"},
      {"empty interval", -5, -5, 0, 0, 0.3, 0.3, nullptr},
      {"reversed interval", -5, -5, 0, 0, 0.4, 0.3, nullptr},
      {"no width", -3, -3, -3, -3, 0.1, 0.2, nullptr},
  };
  const ScopedConfiguration on(SwitchesOn({LogSwitch::trackpolys}));
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(c.rFrom, c.rTo, 1);
    AddWall(c.lFrom, c.lTo, 1);
    T4GroupList list;
    const std::string out = Printed([&] { list = Band(0, 1, c.tFrom, c.tTo); });
    EXPECT_EQ(list.Count(), 0) << c.name;
    if (c.printed) {
      EXPECT_EQ(out, c.printed) << c.name;
    }
  }
  EXPECT_EQ(object.polygon_count, 0);
}

TEST_F(SurfacePolygonsTest, BandIsSplitAtTheTraces) {
  AddWall(-7, -7, 1);
  AddWall(3, 3, 1);
  const auto polys = UnwrapAll(Band(0, 1, 0.5, 0.6));
  ASSERT_EQ(polys.size(), 3u);  // cells -10..-5, -5..0, 0..5
  const double right[] = {-7, -5, 0}, left[] = {-5, 0, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Position(polys[i].polygon->vertices[0].vertex).y, right[i], 1e-9);
    EXPECT_NEAR(Position(polys[i].polygon->vertices[3].vertex).y, left[i], 1e-9);
  }

  // Zero2 0x2: one polygon over the whole band.
  track.walls[0].Zero2 = kZero2WholeBand;
  EXPECT_EQ(Band(0, 1, 0.5, 0.6).Count(), 1);
}

TEST_F(SurfacePolygonsTest, RaisedBandWithStartCap) {
  AddWall(-5, -5, 1, 0.1, kZero2StartCap);
  AddWall(0, 0, 1);
  AddTexture(1, 4, 0.3, 2.5);
  const auto polys = UnwrapAll(Band(0, 1, 0, 0.25));
  // The trial measures LF at its base height against the plane of the tops: 0.1 away.
  EXPECT_TRUE(track.walls[0].Zero2 & kZero2NonPlanar);
  ASSERT_EQ(polys.size(), 3u);  // the top as two triangles, then the start cap
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(polys[static_cast<std::size_t>(i)].texture->name, object.textures.default_name);
    for (const PolygonVertex& v : polys[static_cast<std::size_t>(i)].polygon->vertices) {
      EXPECT_NEAR(Position(v.vertex).z, 0.1, 1e-12);
    }
  }
  const Wrapped& cap = polys[2];
  EXPECT_EQ(cap.texture->name, "s1side4");
  ASSERT_EQ(cap.polygon->vertices.size(), 4u);
  // LFt, LFb, RFb, RFt with the cap texture's repeat values as its extents.
  const Point3 where[] = {{0, 0, 0.1}, {0, 0, 0}, {0, -5, 0}, {0, -5, 0.1}};
  const double tx[] = {0, 0, 2.5, 2.5}, ty[] = {0, 0.3, 0.3, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point3 p = Position(cap.polygon->vertices[i].vertex);
    EXPECT_NEAR(p.x, where[i].x, 1e-9);
    EXPECT_NEAR(p.y, where[i].y, 1e-9);
    EXPECT_NEAR(p.z, where[i].z, 1e-12);
    // Texture coordinates are kept as they are written, in single precision.
    EXPECT_EQ(cap.polygon->vertices[i].tx, static_cast<float>(tx[i]));
    EXPECT_EQ(cap.polygon->vertices[i].ty, static_cast<float>(ty[i]));
  }
  EXPECT_NEAR(object.planes->PlaneAt(cap.plane->plane).nx, -1, 1e-9);  // faces back along the track
  ExpectPlanesHoldVertices(*this, polys);
  EXPECT_EQ(object.polygon_count, 3);

  // No cap beyond the first 2% of the section.
  EXPECT_EQ(Band(0, 1, 0.03, 0.25).Count(), 2);
}

TEST_F(SurfacePolygonsTest, WhichPolygonsFaceWhichWay) {
  struct Case {
    const char* name;
    double height;
    std::int32_t zero2, first_zero2;
    std::vector<int> sides;       // texture side of each polygon made, from its name
    std::vector<double> normal_z;  // sign of each polygon's normal z
  };
  const Case cases[] = {
      {"base", 0, 0, 0, {0}, {1}},
      {"no base", 0, kZero2NoBaseOrTop, 0, {}, {}},
      {"underside", 0, kZero2Underside, 0, {0, 3}, {1, -1}},
      {"ceiling", 0, 0, kZero2SectionCeiling, {6, 0}, {-1, 1}},
      {"ceiling refused", 0, kZero2NoCeiling, kZero2SectionCeiling, {0}, {1}},
  };
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(-10, -10, 2050, 3, c.first_zero2);  // the section's first wall: the ceiling's height
    AddWall(-5, -5, 1, c.height, c.zero2);
    AddWall(0, 0, 1);
    object.textures.entries.clear();
    for (int side : {0, 3, 6}) AddTexture(side == 6 ? 2050 : 1, side, 45, 45);
    const auto polys = UnwrapAll(Band(1, 2, 0.1, 0.2));
    ASSERT_EQ(polys.size(), c.sides.size()) << c.name;
    for (std::size_t i = 0; i < polys.size(); ++i) {
      const std::string side = "side" + std::to_string(c.sides[i]);
      EXPECT_NE(polys[i].texture->name.find(side), std::string::npos) << c.name;
      EXPECT_GT(object.planes->PlaneAt(polys[i].plane->plane).nz * c.normal_z[i], 0) << c.name;
    }
  }
}

TEST_F(SurfacePolygonsTest, CeilingStandsOnTheSurfaceAtTheFirstWallsHeight) {
  AddWall(-10, -10, 2050, 3, kZero2SectionCeiling);
  AddWall(-5, -5, 1);
  AddWall(0, 0, 1);
  const ScopedConfiguration on(SwitchesOn({LogSwitch::trackpolys}));
  T4GroupList list;
  const std::string out = Printed([&] { list = Band(1, 2, 0.1, 0.2); });
  EXPECT_NE(out.find("Ceiling poly: [0x81F]"), std::string::npos);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.entries()[0].wall, 0);  // the ceiling goes with the first wall
  EXPECT_EQ(list.entries()[1].wall, 1);
  const testing::Wrapped ceiling = testing::Unwrap(list.entries()[0].node);
  for (const PolygonVertex& v : ceiling.polygon->vertices) {
    EXPECT_EQ(Position(v.vertex).z, 3);
  }
  // Corners intern top, base, ceiling: with no height the first two are one entry.
  EXPECT_EQ(object.vertices->Total(), 8);
}

// The pool order the writer emits: corner by corner (RF, RT, LT, LF), each its top, base and
// ceiling vertex.
TEST_F(SurfacePolygonsTest, CornersInternTopBaseCeilingInTurn) {
  AddWall(-10, -10, 2050, 3, kZero2SectionCeiling);
  AddWall(-5, -5, 1, 0.5);
  AddWall(0, 0, 1);
  Band(1, 2, 0.1, 0.2);
  const Point3 corners[] = {{10, -5, 0}, {20, -5, 0}, {20, 0, 0}, {10, 0, 0}};
  const double heights[] = {0.5, 0, 3};
  ASSERT_EQ(object.vertices->Total(), 12);
  const PoolEntry* e = object.vertices->First();
  for (const Point3& corner : corners) {
    for (double z : heights) {
      ASSERT_NE(e, nullptr);
      EXPECT_NEAR(e->x, corner.x, 1e-9);
      EXPECT_NEAR(e->y, corner.y, 1e-9);
      EXPECT_EQ(e->z, z);
      e = object.vertices->Next();
    }
  }
}

TEST_F(SurfacePolygonsTest, TextureRules) {
  struct Case {
    const char* name;
    std::int32_t surface, zero2;
    double u_from, u_to;
    double v[4];  // RF, RT, LT, LF
  };
  // Texture repeats 8 along, 4 across; the cell runs from lat -5 to 0, t 0.2 to 0.4.
  const Case cases[] = {
      {"other", 1, 0, 0.5, 3, {0.75, 0.75, 2, 2}},
      {"other mirrored", 1, kZero2MirrorAcross, 0.5, 3, {2, 2, 0.75, 0.75}},
      {"kerb by surface", 3, 0, 0.5, 3, {1, 1, 0, 0}},
      {"kerb by bit", 1, kZero2KerbAcross, 0.5, 3, {1, 1, 0, 0}},
      {"kerb mirrored", 1, kZero2KerbAcross | kZero2MirrorAcross, 0.5, 3, {0, 0, 1, 1}},
      {"along is t", 1, kZero2AlongIsT, 0.2, 0.4, {1, 1, 0, 0}},
      {"grid box", kSurfaceGridBox, 0, 1, 0, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(-5, -5, c.surface, 0, c.zero2);
    AddWall(0, 0, 1);
    object.textures.entries.clear();
    AddTexture(c.surface, 0, 8, 4);
    const auto polys = UnwrapAll(Band(0, 1, 0.2, 0.4));
    ASSERT_FALSE(polys.empty()) << c.name;
    const auto& vs = polys[0].polygon->vertices;
    ASSERT_EQ(vs.size(), 4u) << c.name;
    // Kept in single precision, as written.
    EXPECT_EQ(vs[0].tx, static_cast<float>(c.u_from)) << c.name;
    EXPECT_EQ(vs[1].tx, static_cast<float>(c.u_to)) << c.name;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(vs[i].ty, static_cast<float>(c.v[i])) << c.name << " corner " << i;
    }
  }
}

// tracktex names the rule that set the across-track texture; only the repeating rule shows the
// values it chose, a kerb's are the band's 0..1. Then come the straight's start and the
// polygon's texture node.
TEST_F(SurfacePolygonsTest, TextureLogNamesTheRule) {
  struct Case {
    const char* name;
    std::int32_t surface, zero2;
    const char* rule;
  };
  const Case cases[] = {
      {"kerb", 3, 0, "Kerb or transition, zero2not1\n"},
      {"kerb mirrored", 1, kZero2KerbAcross | kZero2MirrorAcross, "Kerb or transition, zero2&1\n"},
      {"other", 1, 0,
       "Other, zero2not1\n"
       "tex1:   0.7500, tex2:    0.750, tex3:    2.000, tex4:    2.000\n"},
      {"other mirrored", 1, kZero2MirrorAcross,
       "Other, zero2&1\n"
       "tex1:   2.0000, tex2:    2.000, tex3:    0.750, tex4:    0.750\n"},
  };
  const ScopedConfiguration on(SwitchesOn({LogSwitch::tracktex}));
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(-5, -5, c.surface, 0, c.zero2);
    AddWall(0, 0, 1);
    object.textures.entries.clear();
    AddTexture(c.surface, 0, 8, 4);
    const std::string node = "N5: surface    " + std::to_string(c.surface) + " subtype  0 side 0\n";
    EXPECT_EQ(Printed([&] { Band(0, 1, 0.2, 0.4); }),
              c.rule + std::string("Sx,Sy: (     0.0000,      0.0000)\n") + node)
        << c.name;
  }
}

// Divisions by values that may be 0: the band's width at one end (kerb rule) and the repeat
// lengths of the texture file. Every coordinate stays a number, and the polygon is kept.
TEST_F(SurfacePolygonsTest, NoDivisionByZeroInTextureCoordinates) {
  struct Case {
    const char* name;
    double rFrom, rTo;
    std::int32_t zero2;
    double near_far, left_right;
    double v_from_r, v_from_l;  // the tFrom end's v, the other end's values where it has no width
  };
  const Case cases[] = {
      {"kerb, no width at tFrom", 0, -5, kZero2KerbAcross, 8, 4, 1, 0},
      {"zero repeats", -5, -5, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(c.rFrom, c.rTo, 1, 0, c.zero2);
    AddWall(0, 0, 1);
    object.textures.entries.clear();
    AddTexture(1, 0, c.near_far, c.left_right);
    const auto polys = UnwrapAll(Band(0, 1, 0, 0.5));
    ASSERT_FALSE(polys.empty()) << c.name;
    for (const Wrapped& w : polys) {
      for (const PolygonVertex& v : w.polygon->vertices) {
        EXPECT_TRUE(std::isfinite(v.tx) && std::isfinite(v.ty)) << c.name;
      }
    }
    const auto& vs = polys[0].polygon->vertices;
    EXPECT_EQ(vs[0].ty, c.v_from_r) << c.name;
    ASSERT_EQ(vs.size(), 4u) << c.name;
    EXPECT_EQ(vs[3].ty, c.v_from_l) << c.name;
  }
}

TEST_F(SurfacePolygonsTest, CoincidingTracesGiveAnEmptyCellButNoNumberlessVertex) {
  track.Traces[2] = -5;  // traces -10, -5, -5, 5, 10
  SetTrace(1, 1, 0);
  SetTrace(2, 2, 0);
  AddWall(-7, -7, 1);
  AddWall(0, 0, 1);
  const auto polys = UnwrapAll(Band(0, 1, 0.1, 0.2));
  // The middle cell has no width: its trial finds no plane and marks the wall, so it and the
  // cell after it are made as triangles.
  ASSERT_EQ(polys.size(), 5u);
  for (const Wrapped& w : polys) {
    for (const PolygonVertex& v : w.polygon->vertices) {
      const Point3 p = Position(v.vertex);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    const Plane p = object.planes->PlaneAt(w.plane->plane);
    EXPECT_TRUE(std::isfinite(p.nx) && std::isfinite(p.ny) && std::isfinite(p.nz) && std::isfinite(p.d));
  }
  EXPECT_TRUE(IsFallback(object.planes->PlaneAt(polys[1].plane->plane)));
  EXPECT_TRUE(IsFallback(object.planes->PlaneAt(polys[2].plane->plane)));
}

TEST_F(SurfacePolygonsTest, GrooveCellsAreShadedByOpacity) {
  struct Case {
    double opacity_from, opacity_to;
    bool made;
    std::uint32_t colour_from, colour_to;
  };
  const Case cases[] = {
      {0, 0, false, 0, 0},
      {0.5, 0, true, 0x7F000000, 0},
      {1, 0.5, true, 0xFF000000, 0x7F000000},
      {1.5, -0.5, true, 0xFF000000, 0},  // values beyond 0..1 are held to it
  };
  for (const Case& c : cases) {
    groove = GrooveIndex(100);
    groove.Add(GrooveEntry{0, 0, c.opacity_from, 20, 2});
    groove.Add(GrooveEntry{1, 0, c.opacity_to, 29, 2});
    track.walls.clear();
    AddWall(-5, -5, kSurfaceGroove, 0, kZero2KerbAcross);
    AddWall(0, 0, 1, 0, kZero2KerbAcross);
    const int before = object.groove_polygon_count;
    const auto polys = UnwrapAll(Band(0, 1, 0.2, 0.29));
    ASSERT_EQ(polys.size(), c.made ? 1u : 0u) << c.opacity_from;
    EXPECT_EQ(object.polygon_count, 0);
    if (!c.made) continue;
    EXPECT_EQ(object.groove_polygon_count, before + 1);
    const PolygonNode& p = *polys[0].polygon;
    EXPECT_EQ(p.type(), 0x820);
    EXPECT_EQ(polys[0].texture->texture_class, 20);
    ASSERT_EQ(p.vertices.size(), 4u);
    const std::uint32_t expected[] = {c.colour_from, c.colour_to, c.colour_to, c.colour_from};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(static_cast<std::uint32_t>(p.vertices[i].values[0]), expected[i]);
      EXPECT_NEAR(Position(p.vertices[i].vertex).z, 0.00001, 1e-12);  // lifted just above the road
    }
  }
}

// The messages of one cell under every switch the surface builder reads, in order: the band
// (trackmanic), the cell bounds (trackmanic), CreatePoly's (trackpolys), the texture choice
// (tracktex) and the polygon's dump, then its texture node.
TEST_F(SurfacePolygonsTest, MessagesOfACellInOrder) {
  AddWall(-7, -7, 1);
  AddWall(-5, -5, 1);
  AddTexture(1, 0, 8, 4);
  const ScopedConfiguration on(
      SwitchesOn({LogSwitch::trackmanic, LogSwitch::trackpolys, LogSwitch::tracktex}));
  EXPECT_EQ(Printed([&] { Band(0, 1, 0.25, 0.5); }),
            "\nSection Start:      0.0000, End:    100.0000\n"
            "SLU     Start:      0.0000, End:    100.0000\n"
            "Wall Surface : 1\n"
            "Wall         :     -7.0000 -     -7.0000\n"
            "Wall2        :     -5.0000 -     -5.0000\n"
            "tFrom,tTo    :   0.2500000,   0.5000000\n"
            "wFromR,wToR  :     -7.0000,     -7.0000\n"
            "wFromL,wToL  :     -5.0000,     -5.0000\n"
            "sFromR,sToR:     -7.0000,     -7.0000\n"
            "sFromL,sToL:     -5.0000,     -5.0000\n"
            "wFromR,wToR:     -7.0000,     -7.0000\n"
            "wFromL,wToL:     -5.0000,     -5.0000\n"
            "wall->from:     -7.0000, wall->to:     -7.0000\n"
            "wall2->from:     -5.0000, wall2->to:     -5.0000\n"
            "CreatePoly\n"
            "tFrom:   0.2500000, tTo:   0.5000000\n"
            "sFromR:     -7.0000, sToR:     -7.0000\n"
            "sFromL:     -5.0000, sToL:     -5.0000\n"
            "wFromR:     -7.0000, wToR:     -7.0000\n"
            "wFromL:     -5.0000, wToL:     -5.0000\n"
            "wall1->from:     -7.0000, wall1->to:     -7.0000\n"
            "wall2->from:     -5.0000, wall2->to:     -5.0000\n"
            // across: (lat + 1000)/4 less 62 whole repeats of 4
            "Other, zero2not1\n"
            "tex1:   0.2500, tex2:    0.250, tex3:    0.750, tex4:    0.750\n"
            "Sx,Sy: (     0.0000,      0.0000)\n"
            "ta:      0.2500, tb:      0.5000\n"
            "sFromR:     -7.0000, sToR:     -7.0000\n"
            "sFromL:     -5.0000, sToL:     -5.0000\n"
            "Z's:      0.0000,      0.0000,      0.0000,      0.0000\n"
            "[0x81F]: col 0xFF707070,   4 vertices\n"
            "[   0]: vtx:      0, tx,ty: (0.12, 0.25)\n"
            "[   1]: vtx:      1, tx,ty: (3.25, 0.25)\n"
            "[   2]: vtx:      2, tx,ty: (3.25, 0.75)\n"
            "[   3]: vtx:      3, tx,ty: (0.12, 0.75)\n"
            "\n"
            "N5: surface    1 subtype  0 side 0\n");
}

// On a corner the cell's corners lie on arcs about the centre (radius R - lat turning left),
// and trackpolys shows the arc instead of the straight's heights.
TEST_F(SurfacePolygonsTest, CornerCellFollowsTheArc) {
  Section& corner = track.sections[0];
  corner.kind = 2;
  corner.Curvature = 90;
  corner.centre_x = 0;
  corner.centre_y = 100;
  corner.start_angle = -90;
  corner.end_angle = 0;
  AddWall(-5, -5, 1);
  AddWall(0, 0, 1);
  const ScopedConfiguration on(SwitchesOn({LogSwitch::trackpolys}));
  T4GroupList list;
  const std::string out = Printed([&] { list = Band(0, 1, 0.25, 0.5); });
  EXPECT_NE(out.find("wall2->from:      0.0000, wall2->to:      0.0000\n"
                     "angfrom:    -67.5000\370, angto:    -45.0000\370\n"
                     "cx,cy: (     0.0000,    100.0000)\n"
                     "radius:    100.0000\n"
                     "[0x81F]"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("ta: "), std::string::npos);  // the heights line is the straight's
  const auto polys = UnwrapAll(list);
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_EQ(polys[0].polygon->vertices.size(), 4u);
  const auto on_arc = [](double radius, double degrees) {
    const double a = degrees / kDegreesPerRadian;
    return Point3{radius * std::cos(a), 100 + radius * std::sin(a), 0};
  };
  // RF, RT, LT, LF: the right line (lat -5) on radius 105, the left (lat 0) on 100.
  const Point3 expected[] = {on_arc(105, -67.5), on_arc(105, -45), on_arc(100, -45), on_arc(100, -67.5)};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point3 p = Position(polys[0].polygon->vertices[i].vertex);
    EXPECT_NEAR(p.x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(p.y, expected[i].y, 1e-9) << i;
  }
}

}  // namespace
}  // namespace kurvex
