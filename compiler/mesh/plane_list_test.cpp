#include "mesh/plane_list.h"

#include <cmath>
#include <limits>
#include <random>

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

// The hashed pool against the plain scan on planes: many distinct constants (so the index grows
// several times and the buckets span many blocks), repeats, signed zeros, NaNs and entries
// appended without searching, as a reader does, between the searches.
TEST(PlaneListTest, GivesTheSameAnswersAsTheBucketScan) {
  std::mt19937 rng(11);
  const double normals[] = {0.0, -0.0, 0.6, -0.6, 0.8, -0.8, 1.0};
  std::uniform_int_distribution<int> normal(0, std::size(normals) - 1);
  std::uniform_int_distribution<int> constant(-400, 400);
  std::uniform_int_distribution<int> op(0, 19);

  PlaneList hashed;
  ScanPool scan;
  for (int i = 0; i < 30000; ++i) {
    const int c = constant(rng);
    const double d = c == 400 ? std::numeric_limits<double>::quiet_NaN() : c == 0 && i % 2 ? -0.0 : c / 8.0;
    const Plane p{normals[normal(rng)], normals[normal(rng)], normals[normal(rng)], d};
    const PoolEntry e{p.d, p.nx, p.ny, p.nz};
    const int what = op(rng);
    bool added = false;
    if (what == 0) {
      ASSERT_EQ(hashed.AddEntry(e.w, e.x, e.y, e.z), scan.Add(e)) << i;
    } else if (what < 5) {
      ASSERT_EQ(hashed.FindPlane(p), scan.Find(PoolMatch::kWXYZ, Pool::Octant(p.nx, p.ny, p.nz), e)) << i;
    } else {
      ASSERT_EQ(hashed.InternPlane(p), scan.Intern(PoolMatch::kWXYZ, Pool::Octant(p.nx, p.ny, p.nz), e, &added)) << i;
    }
  }
  EXPECT_EQ(FirstDifference(hashed, scan), "");
}

}  // namespace
}  // namespace kurvex
