#include "mesh/wall_polygons.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "mesh/cut_list.h"
#include "mesh/polygons_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchesOn;

struct WallPolygonsTest : testing::PolygonFixture {
  // Faces of wall a (attributes) and b over the cut values, facing right (1) or left (0).
  NodeRef<GroupNode> Faces(int a, int b, int leftright, std::initializer_list<double> cut_values) {
    CutList cuts;
    for (double t : cut_values) cuts.Add(t);
    auto group = MakeNode<GroupNode>();
    MakeWallPoly(ctx, section(), slu, track.walls[std::size_t(a)], track.walls[std::size_t(b)], *group, 1,
                 leftright, cuts);
    // The faces as the chains of nodes they stand for.
    auto faces = MakeNode<GroupNode>();
    for (const NodeLink& link : group->links()) faces->AddChild(testing::Unwrap(link.child).outer);
    return faces;
  }
  static const PolygonNode& FaceOf(const GroupNode& group, int i) {
    const auto* texture = dynamic_cast<const TextureNode*>(group.links().at(std::size_t(i)).child.get());
    EXPECT_NE(texture, nullptr);
    return dynamic_cast<const PolygonNode&>(*texture->child());
  }
};

TEST_F(WallPolygonsTest, OneFacePerIntervalStandingOnTheSurface) {
  SetTrace(1, 1, 0.5);  // the trace at -5 rises from 1 to 1.5 m
  AddWall(-5, -5, 2050, 2);
  AddWall(0, 0, 1);
  AddTexture(2050, 1, 45, 45);
  const auto group = Faces(0, 1, 1, {0, 1});
  ASSERT_EQ(group->count(), 1);
  const auto* texture = dynamic_cast<const TextureNode*>(group->links()[0].child.get());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "s2050side1");
  const PolygonNode& face = FaceOf(*group, 0);
  EXPECT_EQ(face.type(), 0x81F);
  EXPECT_EQ(static_cast<std::uint32_t>(face.colour()), 0xFF5F5F5Fu);
  // from-top, from-base, to-base, to-top; interned from-top, from-base, to-top, to-base.
  const Point3 where[] = {{0, -5, 3}, {0, -5, 1}, {100, -5, 1.5}, {100, -5, 3.5}};
  const int ids[] = {0, 1, 3, 2};
  ASSERT_EQ(face.vertices.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const Point3 p = Position(face.vertices[i].vertex);
    EXPECT_NEAR(p.x, where[i].x, 1e-9);
    EXPECT_NEAR(p.y, where[i].y, 1e-9);
    EXPECT_NEAR(p.z, where[i].z, 1e-12);
    EXPECT_EQ(object.vertices->Id(face.vertices[i].vertex), ids[i]);
  }
  EXPECT_NEAR(testing::FacePlane(*this, face).ny, -1, 1e-9);  // looks right
  EXPECT_EQ(object.polygon_count, 1);
}

TEST_F(WallPolygonsTest, FacingAndAlongTexture) {
  struct Case {
    const char* name;
    int leftright;
    std::int32_t zero2;
    double texS, texE;  // at the tFrom and tTo ends
    double normal_y;
  };
  // The track is 100 m long; repeat 45. Left-facing faces measure from 200 m back.
  const Case cases[] = {
      {"right", 1, 0, 0, 100.0 / 45, -1},
      {"left", 0, 0, 200.0 / 45 - 2, 100.0 / 45 - 2, 1},
      {"right, along is t", 1, kZero2AlongIsT, 0, 1, -1},
      {"left, along is t", 0, kZero2AlongIsT, 0, 1, 1},
  };
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(-5, -5, 2050, 2, c.zero2);
    AddWall(-5, -5, 1);  // the second wall: the line of a left-facing face
    const auto group = Faces(0, 1, c.leftright, {0, 1});
    ASSERT_EQ(group->count(), 1) << c.name;
    const PolygonNode& face = FaceOf(*group, 0);
    ASSERT_EQ(face.vertices.size(), 4u);
    // Right: from-top, from-base, to-base, to-top. Left: to-top, to-base, from-base, from-top.
    const bool right = c.leftright == 1;
    const double at_from = right ? face.vertices[0].tx : face.vertices[3].tx;
    const double at_to = right ? face.vertices[3].tx : face.vertices[0].tx;
    // Texture coordinates are kept as written, in single precision.
    EXPECT_NEAR(at_from, c.texS, 1e-6) << c.name;
    EXPECT_NEAR(at_to, c.texE, 1e-6) << c.name;
    const double ty[] = {0, 1, 1, 0};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(face.vertices[i].ty, ty[i]) << c.name;
    EXPECT_NEAR(testing::FacePlane(*this, face).ny, c.normal_y, 1e-9) << c.name;
  }
}

TEST_F(WallPolygonsTest, FacesOnlyTowardTheCentreLineWithZero2Bit0x8000) {
  struct Case {
    int leftright;
    double from, to;
    int made;
  };
  const Case cases[] = {{1, -2, -1, 0}, {1, 2, 3, 1}, {1, -1, 1, 0}, {0, 2, 3, 0}, {0, -2, -1, 1}};
  for (const Case& c : cases) {
    track.walls.clear();
    AddWall(c.from, c.to, 2050, 1, kZero2FacesToCentre);
    AddWall(c.from, c.to, 1);
    const int before = object.polygon_count;
    EXPECT_EQ(Faces(0, 1, c.leftright, {0, 0.5, 1})->count(), 2 * c.made) << c.leftright << " " << c.from;
    EXPECT_EQ(object.polygon_count, before + 2);  // a face left out is still counted
  }
}

TEST_F(WallPolygonsTest, LineOutsideTheTracesMakesNoFace) {
  AddWall(-12, -4, 2050, 1);  // right of every trace over the first interval
  AddWall(0, 0, 1);
  const ScopedConfiguration on(SwitchesOn({LogSwitch::makewallpolys}));
  int count = 0;
  const std::string out = Printed([&] { count = Faces(0, 1, 1, {0, 0.25, 1})->count(); });
  EXPECT_EQ(count, 1);  // [0.25, 1] runs from -10 to -4
  EXPECT_EQ(object.polygon_count, 1);
  EXPECT_NE(out.find("ritet=-1, leftt=0\nCannot create poly for this bit of wall!!\n"), std::string::npos);
  EXPECT_EQ(out.rfind("MakeWallPoly. Section 0, Wall 0 & 1, type=1, res=1, leftright=1\n", 0), 0u);
}

TEST_F(WallPolygonsTest, HeightZeroFaceIsStillMade) {
  AddWall(-5, -5, 2050, 0);
  AddWall(0, 0, 1);
  const auto group = Faces(0, 1, 1, {0, 1});
  ASSERT_EQ(group->count(), 1);
  const PolygonNode& face = FaceOf(*group, 0);
  ASSERT_EQ(face.vertices.size(), 4u);
  EXPECT_EQ(face.vertices[0].vertex, face.vertices[1].vertex);  // top and base are one entry
  EXPECT_EQ(face.vertices[2].vertex, face.vertices[3].vertex);
  EXPECT_EQ(object.vertices->Total(), 2);
}

TEST_F(WallPolygonsTest, RepeatLengthZeroGivesNoNumberlessTexture) {
  AddWall(-5, -5, 2050, 1);
  AddWall(0, 0, 1);
  AddTexture(2050, 1, 0, 0);
  const auto group = Faces(0, 1, 0, {0, 0.5, 1});
  ASSERT_EQ(group->count(), 2);
  for (int i = 0; i < 2; ++i) {
    for (const PolygonVertex& v : FaceOf(*group, i).vertices) EXPECT_EQ(v.tx, 0);
  }
}

// Every message of one right-facing face on a straight, in order.
TEST_F(WallPolygonsTest, MessagesOfAFaceInOrder) {
  AddWall(-5, -5, 2050, 2);
  AddWall(0, 0, 1);
  AddTexture(2050, 1, 45, 45);
  const ScopedConfiguration on(SwitchesOn({LogSwitch::makewallpolys}));
  EXPECT_EQ(Printed([&] { Faces(0, 1, 1, {0.25, 0.5}); }),
            "MakeWallPoly. Section 0, Wall 0 & 1, type=1, res=1, leftright=1\n"
            "Right facing wall, tFrom=    0.25000, tTo=    0.50000\n"
            "latfrom=   -5.0000, latto=   -5.0000, wf=   -5.0000, wt=   -5.0000\n"
            "ritet=1, leftt=1\n"
            "latFrom=   -5.0000, latTo=   -5.0000\n"
            "longFrom=   25.0000, longTo=   50.0000\n"
            "texS=    0.5556, texE=    1.1111\n"  // 25/45 and 50/45
            "Vertices:\n"
            "<v1> (    25.0000,     -5.0000,      2.0000)\n"
            "<v2> (    25.0000,     -5.0000,      0.0000)\n"
            "<v3> (    50.0000,     -5.0000,      0.0000)\n"
            "<v4> (    50.0000,     -5.0000,      2.0000)\n");
}

// Without the switch a face still logs its positions and texture values.
TEST_F(WallPolygonsTest, PositionsOfAFaceAreAlwaysLogged) {
  AddWall(-5, -5, 2050, 2);
  AddWall(0, 0, 1);
  AddTexture(2050, 1, 45, 45);
  const ScopedConfiguration off(SwitchesOn({}));
  EXPECT_EQ(Printed([&] { Faces(0, 1, 1, {0.25, 0.5}); }),
            "latfrom=   -5.0000, latto=   -5.0000, wf=   -5.0000, wt=   -5.0000\n"
            "ritet=1, leftt=1\n"
            "latFrom=   -5.0000, latTo=   -5.0000\n"
            "longFrom=   25.0000, longTo=   50.0000\n"
            "texS=    0.5556, texE=    1.1111\n");
}

}  // namespace
}  // namespace kurvex
