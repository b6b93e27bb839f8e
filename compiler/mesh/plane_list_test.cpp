#include "mesh/plane_list.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "mesh/scan_pool.h"

namespace kurvex {
namespace {

void ExpectPlane(const Plane& p, double nx, double ny, double nz, double d) {
  EXPECT_NEAR(p.nx, nx, 1e-12);
  EXPECT_NEAR(p.ny, ny, 1e-12);
  EXPECT_NEAR(p.nz, nz, 1e-12);
  EXPECT_NEAR(p.d, d, 1e-12);
}

TEST(PlaneListTest, PlaneFromPointsFollowsTheWindingOfItsPoints) {
  ExpectPlane(PlaneFromPoints({0, 0, 2}, {3, 0, 2}, {0, 5, 2}), 0, 0, 1, -2);
  ExpectPlane(PlaneFromPoints({0, 0, 2}, {0, 5, 2}, {3, 0, 2}), 0, 0, -1, 2);
  ExpectPlane(PlaneFromPoints({1, 0, 0}, {1, 1, 0}, {1, 0, 1}), 1, 0, 0, -1);
}

TEST(PlaneListTest, VerticalPlaneHasAHorizontalNormalToTheLeft) {
  // From A to C along +x: left is +y; z plays no part in d.
  ExpectPlane(VerticalPlaneThrough({1, 1, 3}, {3, 1, 0}), 0, 1, 0, -1);
  // Along +y: left is −x.
  const double s = std::sqrt(0.5);
  ExpectPlane(VerticalPlaneThrough({0, 0, 7}, {0, 4, 7}), -1, 0, 0, 0);
  ExpectPlane(VerticalPlaneThrough({2, 0, 0}, {4, 2, 9}), -s, s, 0, 2 * s);
}

TEST(PlaneListTest, DegeneratePointsGiveTheZeroPlane) {
  const Plane zero{};
  for (const Plane& p : {PlaneFromPoints({1, 2, 3}, {1, 2, 3}, {4, 5, 6}),
                         PlaneFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}),
                         VerticalPlaneThrough({5, 6, 0}, {5, 6, 10})}) {
    EXPECT_EQ(p.nx, zero.nx);
    EXPECT_EQ(p.ny, zero.ny);
    EXPECT_EQ(p.nz, zero.nz);
    EXPECT_EQ(p.d, zero.d);
    EXPECT_FALSE(std::signbit(p.d));
  }
}

TEST(PlaneListTest, InternsPlanesByNormalAndConstant) {
  PlaneList pool(2);
  EXPECT_EQ(pool.InternPlane({0, 1, 0, -1}), 0);
  EXPECT_EQ(pool.InternPlane({0, 1, 0, -2}), 1);  // same normal, other d
  EXPECT_EQ(pool.InternPlane({-0.0, 1, -0.0, -1}), 0);
  EXPECT_EQ(pool.FindPlane({0, 1, 0, -2}), 1);
  EXPECT_EQ(pool.FindPlane({0, 1, 0, -3}), -1);
  // The fixed planes of unbounded pieces have the zero normal and live in bucket 7.
  EXPECT_EQ(pool.InternPlane({0, 0, 0, 100}), 2);
  EXPECT_EQ(pool.InternPlane({0, 0, 0, -100}), 3);
  EXPECT_EQ(pool.Count(7), 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(pool.InternPlane({0, -1, 0, nan}), 0);  // bucket 5
  EXPECT_EQ(pool.InternPlane({0, -1, 0, nan}), 1);

  const Plane p = pool.PlaneAt({1, 7});
  EXPECT_EQ(p.d, -2);
  EXPECT_EQ(p.ny, 1);
  EXPECT_EQ(pool.PlaneAt({9, 7}).ny, 0);

  // The reader appends without searching.
  const PoolRef again = pool.AddEntry(-1, 0, 1, 0);
  EXPECT_EQ(again, (PoolRef{4, 7}));
  EXPECT_EQ(pool.Id(again), 6);
  EXPECT_EQ(pool.InternPlane({0, 1, 0, -1}), 0);
}

}  // namespace
}  // namespace kurvex
