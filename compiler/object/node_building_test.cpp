/*
 * Checks the operations that build texture nodes, polygon plane nodes and piece groups by
 * comparing the nodes, the pools and the exact text logged. Printed captures what one call writes
 * to standard output, and WithSwitch makes a configuration with one log switch on, so the same
 * calls can be tried silent and logging. The plane tests build their polygons from the same vertex
 * list that MakeT6Node reads. The direction test holds SameDirections against a plain atan2
 * formula over fixed and random points.
 */
#include "object/node_building.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "frontend/configuration.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "track/track_description.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

// Returns what `run` writes to standard output. The first flush sends text still in the stdio
// buffer on its way before the capture starts; the second brings what `run` left in the buffer
// into the captured text.
std::string Printed(const std::function<void()>& run) {
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  run();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

Configuration WithSwitch(LogSwitch s) {
  Configuration c;
  c.switches[static_cast<int>(s)] = 1;
  return c;
}

// An entry reads name, surface, subtype, side, a number that plays no part in the results expected
// here, then the near-far and left-right repeat lengths. Thus "kerb" answers to surface 1, subtype
// 0, side 1 with repeats 5 and 6.
TextureList Textures() {
  TextureList list;
  list.default_name = "tarmac";
  list.entries = {
      {"grass", 1, 0, 0, 0, 10, 20},
      {"gravel", 1, 0, 0, 1, 30, 40},  // same key: the first entry wins
      {"kerb", 1, 0, 1, 2, 5, 6},
      {"wall", 2048, 3, 1, 3, 7, 8},
  };
  return list;
}

TEST(TextureLookupTest, FirstMatchingEntryOrTheDefaults) {
  const TextureList list = Textures();
  struct Case {
    int surface, subtype, side;
    const char* name;
    double near_far, left_right;
  };
  // The three misses each differ from the entries in another part of the key: (1, 1, 0) in the
  // subtype, (2048, 3, 0) in the side and (0, 0, 0) in the surface. A lookup that ignored one part
  // would return an entry instead of the defaults.
  const Case cases[] = {
      {1, 0, 0, "grass", 10, 20},     {1, 0, 1, "kerb", 5, 6},
      {2048, 3, 1, "wall", 7, 8},     {1, 1, 0, "tarmac", 45.0, 45.0},
      {2048, 3, 0, "tarmac", 45.0, 45.0}, {0, 0, 0, "tarmac", 45.0, 45.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindTextureName(list, c.surface, c.subtype, c.side), c.name) << c.surface;
    const TextureRepeat r = FindTextureRepeat(list, c.surface, c.subtype, c.side);
    EXPECT_EQ(r.near_far, c.near_far) << c.surface;
    EXPECT_EQ(r.left_right, c.left_right) << c.surface;
  }
  EXPECT_EQ(FindTextureName(TextureList{}, 1, 0, 0), "");
}

TEST(TextureNodeTest, ClassBySurfaceNameByLookupAndItsMessage) {
  // The surfaces sit on both sides of the class borders: 3 and 4, 7 and 8, 4000 and 4001, 4003 and
  // 4004.
  const std::pair<int, int> classes[] = {{0, 2},     {1, 0},    {3, 0},     {4, 1},  {7, 1},
                                         {8, 2},     {4000, 2}, {4001, 10}, {4002, 10},
                                         {4003, 20}, {4004, 2}, {2048, 2}};
  for (auto [surface, texture_class] : classes) EXPECT_EQ(TextureClassOf(surface), texture_class) << surface;

  const TextureList list = Textures();
  auto child = MakeNode<TexturedPolygonNode>();
  NodeRef<TextureNode> node;
  // The side comes before the subtype here, while FindTextureName takes the subtype first. Side 1
  // with subtype 0 finds "kerb"; with the two mixed up, the key would be subtype 1, side 0 and the
  // name "tarmac".
  EXPECT_EQ(Printed([&] { node = MakeTextureNode(1, 1, 0, list, child); }), "");
  EXPECT_EQ(node->type(), 0x5);
  EXPECT_EQ(node->subtype, 5);
  EXPECT_EQ(node->name, "kerb");
  EXPECT_EQ(node->name_offset, -1);
  EXPECT_EQ(node->texture_class, 0);
  EXPECT_EQ(node->child(), child);
  EXPECT_EQ(node->Size(), 20);

  ScopedConfiguration on(WithSwitch(LogSwitch::tracktex));
  // No entry has this key, so the name is the list's default, while class 20 still comes from the
  // surface alone.
  EXPECT_EQ(Printed([&] { node = MakeTextureNode(4003, 1, 12, list, child); }),
            "N5: surface 4003 subtype 12 side 1\n");
  EXPECT_EQ(node->name, "tarmac");
  EXPECT_EQ(node->texture_class, 20);
}

// Each test gets a fixture of its own, so both lists start empty and the plane totals count that
// test's planes only.
class T6NodeTest : public ::testing::Test {
 protected:
  T6NodeTest() : vertices(4), planes(4) {}

  // Makes a polygon whose vertices refer to `vertices`, so MakeT6Node must be given that same list
  // to find the points again.
  NodeRef<TexturedPolygonNode> Polygon(const std::vector<Point3>& points) {
    auto polygon = MakeNode<TexturedPolygonNode>();
    for (const Point3& p : points) {
      polygon->AddVertex(vertices.InternVertex(p.x, p.y, p.z), Pool::Octant(p.x, p.y, p.z), 0,
                         -1, 0, 0);
    }
    return polygon;
  }

  VertexList vertices;
  PlaneList planes;
};

// Polygons that have no plane of their own get (0, 1, 0), d = 0: too few vertices silently,
// points on one line or on one spot with "t6node.error". The direction test misses opposite
// directions and a repeated first vertex; the zero normal they give is caught as well.
TEST_F(T6NodeTest, DegeneratePolygonsGetTheUpPlane) {
  struct Case {
    const char* what;
    std::vector<Point3> points;
    const char* message;
  };
  // In "slanted" the differences from the first point are (1, 2, 3) and (2, 4, 6), one direction;
  // the fourth point is off that line but has no say, as only the first three count. In "opposite
  // ways" the angles are 0 and 180 degrees, so only the zero normal gives the case away.
  const Case cases[] = {
      {"none", {}, ""},
      {"two", {{0, 0, 0}, {1, 2, 3}}, ""},
      {"along x", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "t6node.error\n"},
      {"slanted", {{1, 1, 1}, {2, 3, 4}, {3, 5, 7}, {9, 9, 9}}, "t6node.error\n"},
      {"vertical", {{0, 0, 0}, {0, 0, 1}, {0, 0, 5}}, "t6node.error\n"},
      {"all on one spot", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "t6node.error\n"},
      {"opposite ways", {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, "t6node.error\n"},
      {"first twice", {{0, 0, 0}, {0, 0, 0}, {1, 2, 3}}, "t6node.error\n"},
  };
  // Interned before the loop so that its index is known; the calls below must find this plane
  // again, which the total of 1 at the end confirms.
  const PoolRef up{planes.InternPlane(Plane{0, 1, 0, 0}), 7};
  ScopedConfiguration on(WithSwitch(LogSwitch::trackpolys));
  for (const Case& c : cases) {
    auto polygon = Polygon(c.points);
    NodeRef<PlaneNode> node;
    EXPECT_EQ(Printed([&] { node = MakeT6Node(polygon, *polygon, vertices, planes); }), c.message)
        << c.what;
    EXPECT_EQ(node->plane, up) << c.what;
    EXPECT_EQ(node->links()[0].child, polygon) << c.what;
  }
  EXPECT_EQ(planes.Total(), 1);
}

TEST_F(T6NodeTest, PlaneFollowsTheVertexOrderAndTheUpPlaneComesFirst) {
  auto polygon = Polygon({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {5, 5, 5}});  // clockwise from above
  NodeRef<PlaneNode> node;
  EXPECT_EQ(Printed([&] { node = MakeT6Node(nullptr, *polygon, vertices, planes); }), "");
  EXPECT_EQ(node->type(), 0x6);
  EXPECT_EQ(node->links()[0].child, nullptr);
  EXPECT_EQ(node->plane.kind, Pool::Octant(0, 0, -1));
  // The differences from the first point are (0, 1, 0) and (1, 0, 0), and their cross product is
  // (0, 0, -1). With z = 1 on the plane, -1 * 1 + d = 0 gives d = 1. The fourth point lies off
  // this plane and does not change it.
  const Plane p = planes.PlaneAt(node->plane);
  EXPECT_EQ(p.nx, 0);
  EXPECT_EQ(p.ny, 0);
  EXPECT_EQ(p.nz, -1);
  EXPECT_EQ(p.d, 1);
  // (0, 1, 0) was interned before the polygon's own plane, so it is written first.
  ASSERT_EQ(planes.Total(), 2);
  EXPECT_EQ(planes.Id(node->plane), 1);
  EXPECT_EQ(planes.FindPlane(Plane{0, 1, 0, 0}), 0);

  // The same polygon again shares both planes.
  const auto again = MakeT6Node(nullptr, *polygon, vertices, planes);
  EXPECT_EQ(again->plane, node->plane);
  EXPECT_EQ(planes.Total(), 2);
}

// SameDirections skips atan2 for directions clearly apart; its answers must be those of the
// comparison itself, also for points nearly or exactly on one line.
TEST(SameDirectionsTest, AnswersAsTheAngleComparison) {
  // The multiplication to degrees belongs to the comparison: rounding in it can make two slightly
  // different radian values equal. A NaN makes the result false, since it equals nothing.
  const auto literal = [](const Point3& p0, const Point3& p1, const Point3& p2) {
    const auto deg = [](double a, double b) { return std::atan2(b, a) * kDegreesPerRadian; };
    return deg(p1.x - p0.x, p1.y - p0.y) == deg(p2.x - p0.x, p2.y - p0.y) &&
           deg(p1.y - p0.y, p1.z - p0.z) == deg(p2.y - p0.y, p2.z - p0.z);
  };
  // The fixed seed repeats the same points on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> coordinate(-2000, 2000);
  std::uniform_real_distribution<double> factor(-3, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Besides a line, opposite directions, a repeated first point and a NaN, the table has extreme
  // sizes: 1e300 squared overflows a double and 1e-300 squared underflows to zero, so a shortcut
  // built on products of the differences is tried where those products carry no information.
  std::vector<std::array<Point3, 3>> cases = {
      {Point3{0, 0, 0}, Point3{1, 1, 1}, Point3{2, 2, 2}},  {Point3{0, 0, 0}, Point3{1, 1, 1}, Point3{-1, -1, -1}},
      {Point3{5, 5, 5}, Point3{5, 5, 5}, Point3{6, 7, 8}},  {Point3{0, 0, 0}, Point3{nan, 1, 1}, Point3{2, 2, 2}},
      {Point3{0, 0, 0}, Point3{1e-300, 0, 0}, Point3{2e-300, 1e-320, 0}},
      {Point3{0, 0, 0}, Point3{1e300, 1e300, 0}, Point3{-1e300, 1e300, 0}}};
  for (int i = 0; i < 20000; ++i) {
    const Point3 p0{coordinate(random), coordinate(random), coordinate(random)};
    const Point3 p1{coordinate(random), coordinate(random), coordinate(random)};
    // A negative factor puts the third point on the far side of p0, in the opposite direction; a
    // positive one puts it on the same side as p1.
    const double k = factor(random);
    // On the line through p0 and p1, off it by an ulp or so, or anywhere.
    const Point3 on{p0.x + k * (p1.x - p0.x), p0.y + k * (p1.y - p0.y), p0.z + k * (p1.z - p0.z)};
    const Point3 near{std::nextafter(on.x, 1e9), on.y, std::nextafter(on.z, -1e9)};
    const Point3 anywhere{coordinate(random), coordinate(random), coordinate(random)};
    cases.push_back({p0, p1, on});
    cases.push_back({p0, p1, near});
    cases.push_back({p0, p1, anywhere});
  }
  int same = 0;
  for (const auto& [p0, p1, p2] : cases) {
    // Stops at the first difference, so one triple is printed rather than thousands.
    ASSERT_EQ(SameDirections(p0, p1, p2), literal(p0, p1, p2))
        << p0.x << "," << p0.y << "," << p0.z << " " << p1.x << "," << p1.y << "," << p1.z << " " << p2.x << ","
        << p2.y << "," << p2.z;
    same += literal(p0, p1, p2) ? 1 : 0;
  }
  // The table reaches both answers.
  EXPECT_GT(same, 100);
}

TEST(T4GroupListTest, BuildsTheNodesInOrderThenThePieceReference) {
  auto a = MakeNode<IntPairNode>();
  auto b = MakeNode<IntPairNode>();
  auto c = MakeNode<IntPairNode>();
  T4GroupList first;
  first.Append(a, 1, 2, 3);
  T4GroupList second;
  second.Append(b, 4, 5, 6);
  second.Append(c, 7, 8, 9);
  first.AppendAll(second);
  // The list being read is the one that grows, so a plain loop that pushed entries while walking
  // them would use iterators invalidated by the growth.
  first.AppendAll(first);  // appending a list to itself doubles it
  first.SetId(42);
  ASSERT_EQ(first.Count(), 6);
  EXPECT_EQ(first.entries()[2].section, 7);
  EXPECT_EQ(second.Count(), 2);

  NodeRef<GroupNode> group;
  EXPECT_EQ(Printed([&] { group = first.BuildGroup(); }), "");
  const std::vector<NodePtr> expect = {a, b, c, a, b, c};
  // Six entries and the piece reference behind them.
  ASSERT_EQ(group->count(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(group->links()[i].child, expect[i]) << i;
  auto ref = DynamicNodeCast<T15RefNode>(group->links()[6].child);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->cid, 42);

  ScopedConfiguration on(WithSwitch(LogSwitch::lists));
  // Two entries give two messages and the piece reference none. There is no line break after
  // "first", so the second message follows on the same line.
  EXPECT_EQ(Printed([&] { second.BuildGroup(); }),
            "adding t4group root node\nfirstadding t4group root node\nnotfirst");
}

// An empty list gives a group of the piece reference alone; before SetId it refers to cid -1,
// which the writer records as no child.
TEST(T4GroupListTest, EmptyListBeforeSetIdGivesAGroupPointingNowhere) {
  T4GroupList list;
  EXPECT_EQ(list.id(), -1);
  ScopedConfiguration on(WithSwitch(LogSwitch::lists));
  NodeRef<GroupNode> group;
  EXPECT_EQ(Printed([&] { group = list.BuildGroup(); }), "");
  ASSERT_EQ(group->count(), 1);
  auto ref = DynamicNodeCast<T15RefNode>(group->links()[0].child);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->cid, -1);

  VertexList vertices(1);
  PlaneList planes(1);
  Trackside trackside;
  common::ByteWriter out;
  // The return value is the offset of the group, the start of the output. The 12 bytes are three
  // words: type 4, one child, and -1 in place of the child's offset.
  EXPECT_EQ(group->Write(out, 0, trackside, vertices, planes), 0);
  ASSERT_EQ(out.size(), 12u);
  auto word = [&](int i) { return std::int32_t(common::LoadU32(out.bytes().data() + 4 * i)); };
  EXPECT_EQ(word(0), 4);
  EXPECT_EQ(word(1), 1);
  EXPECT_EQ(word(2), -1);
}

}  // namespace
}  // namespace kurvex
