#include "mesh/vertex_list.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/scan_pool.h"

namespace kurvex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(VertexListTest, InternsExactCoordinatesOnce) {
  VertexList pool(4);
  EXPECT_EQ(pool.InternVertex(1, 2, 3), 0);
  EXPECT_EQ(pool.InternVertex(-1, 2, 3), 0);  // another bucket
  EXPECT_EQ(pool.InternVertex(1, 2, 3), 0);
  EXPECT_EQ(pool.Total(), 2);

  // 0.0 and -0.0 are one vertex, in bucket 7.
  EXPECT_EQ(pool.InternVertex(0, 0, 0), 1);
  EXPECT_EQ(pool.InternVertex(-0.0, 0, -0.0), 1);
  EXPECT_EQ(pool.Count(7), 2);
  EXPECT_EQ(pool.FindVertex(-0.0, -0.0, -0.0), 1);

  // One bit apart in z: two vertices.
  EXPECT_EQ(pool.InternVertex(1, 2, std::nextafter(3.0, 4.0)), 2);
  EXPECT_EQ(pool.FindVertex(1, 2, 3.5), -1);

  // A NaN matches nothing, not even itself: every intern adds an entry.
  EXPECT_EQ(pool.InternVertex(kNaN, -1, -1), 0);
  EXPECT_EQ(pool.InternVertex(kNaN, -1, -1), 1);
  EXPECT_EQ(pool.FindVertex(kNaN, -1, -1), -1);
  EXPECT_EQ(pool.Total(), 6);
}

TEST(VertexListTest, WalksEntriesInIdOrderAcrossBuckets) {
  VertexList pool;
  EXPECT_EQ(pool.First(), nullptr);
  const std::vector<std::array<double, 3>> points = {
      {1, 1, -1}, {-1, -1, -1}, {1, 1, 1}, {2, 2, -2}, {-1, 5, 5}, {-2, -2, -2}, {3, 3, 3}};
  std::vector<PoolRef> refs;
  for (const auto& p : points) refs.push_back({pool.InternVertex(p[0], p[1], p[2]), Pool::Octant(p[0], p[1], p[2])});
  EXPECT_EQ(refs[3], (PoolRef{1, 6}));
  EXPECT_EQ(refs[5], (PoolRef{1, 0}));

  int expected = 0;
  for (const PoolEntry* e = pool.First(); e != nullptr; e = pool.Next(), ++expected) {
    ASSERT_LT(expected, static_cast<int>(points.size()));
    EXPECT_EQ(e, pool.Get(refs[expected]));
    EXPECT_EQ(e->x, points[expected][0]);
    EXPECT_EQ(e->z, points[expected][2]);
    EXPECT_EQ(pool.Id(refs[expected]), expected);
    EXPECT_EQ(pool.RefOf(expected), refs[expected]);
  }
  EXPECT_EQ(expected, static_cast<int>(points.size()));
  EXPECT_EQ(pool.Next(), nullptr);
  EXPECT_EQ(pool.First(), pool.Get(refs[0]));  // First restarts the walk

  EXPECT_EQ(pool.Get(pool.Count(6), 6), nullptr);
  EXPECT_EQ(pool.Get(-1, 6), nullptr);
  EXPECT_EQ(pool.Get(0, 8), nullptr);
  EXPECT_EQ(pool.Id({0, -1}), -1);
}

// Entries never move while the pool grows, and the view of Entries() walks them in id order.
TEST(VertexListTest, EntriesStayInPlaceAsThePoolGrows) {
  VertexList pool;
  const PoolEntry* first = pool.Get(pool.InternVertex(1, 2, 3), 7);
  const PoolEntry* second = pool.Get(pool.InternVertex(-1, -2, -3), 0);
  constexpr int kPoints = 100000;
  for (int i = 2; i < kPoints; ++i) {
    const double x = (i % 2 ? -1.0 : 1.0) * i, y = 0.5 * i, z = (i % 3 ? 1.0 : -1.0) * i;
    ASSERT_EQ(pool.Id({pool.InternVertex(x, y, z), Pool::Octant(x, y, z)}), i);
  }
  EXPECT_EQ(pool.Get(0, 7), first);
  EXPECT_EQ(pool.Get(0, 0), second);
  EXPECT_EQ(pool.FindVertex(1, 2, 3), 0);
  EXPECT_EQ(pool.FindVertex(-1, -2, -3), 0);

  const auto entries = pool.Entries();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kPoints));
  EXPECT_EQ(std::distance(entries.begin(), entries.end()), kPoints);
  EXPECT_EQ(&entries[0], first);
  EXPECT_EQ(&entries.at(1), second);
  EXPECT_THROW(entries.at(kPoints), std::out_of_range);
  int expected = 0;
  for (const PoolEntry& e : entries) {
    ASSERT_EQ(pool.Get(pool.RefOf(expected)), &e);
    ASSERT_EQ(pool.Id(pool.RefOf(expected)), expected);
    ++expected;
  }
}

TEST(VertexListTest, Point2DSearchesTheUpperBucketButStoresByZ) {
  VertexList pool;
  EXPECT_EQ(pool.InternPoint2D(1, 2, 5), 1);
  EXPECT_EQ(pool.InternPoint2D(1, 2, 9), 0);
  EXPECT_EQ(pool.InternPoint2D(-0.0, 2, 1), 1);
  EXPECT_EQ(pool.InternPoint2D(0.0, 2, 7), 0);
  // Stored below z = 0, the point lives in a bucket the search never looks at.
  EXPECT_EQ(pool.InternPoint2D(3, 4, -1), 1);
  EXPECT_EQ(pool.InternPoint2D(3, 4, -1), 1);
  EXPECT_EQ(pool.Count(6), 2);
  EXPECT_EQ(pool.Total(), 4);
}

// The hashed pool against the plain scan on one input that mixes the three searches, repeats,
// signed zeros and NaNs. The index of a search is built lazily, so switching searches midway
// also checks that a late index sees the entries added before it.
TEST(VertexListTest, GivesTheSameAnswersAsTheBucketScan) {
  std::mt19937 rng(7);
  const double values[] = {0.0, -0.0, 1.5, -1.5, 2.0, -2.0, kNaN, 1e-300, -3.25};
  std::uniform_int_distribution<int> pick(0, std::size(values) - 1);
  std::uniform_int_distribution<int> op(0, 9);

  VertexList hashed(-3);  // a nonsense capacity from a tuning file still gives a working pool
  ScanPool scan;
  for (int i = 0; i < 5000; ++i) {
    const double x = values[pick(rng)], y = values[pick(rng)], z = values[pick(rng)];
    const PoolEntry e{0.0, x, y, z};
    const int what = op(rng);
    bool scan_added = false;
    if (i > 2000 && what < 3) {
      const int added = hashed.InternPoint2D(x, y, z);
      scan.Intern(PoolMatch::kXY, Pool::Octant(x, y, 0), e, &scan_added);
      ASSERT_EQ(added, scan_added ? 1 : 0) << i;
    } else if (what < 5) {
      ASSERT_EQ(hashed.FindVertex(x, y, z), scan.Find(PoolMatch::kXYZ, Pool::Octant(x, y, z), e)) << i;
    } else {
      ASSERT_EQ(hashed.InternVertex(x, y, z), scan.InternVertex(x, y, z)) << i;
    }
    ASSERT_EQ(hashed.Total(), scan.Total()) << i;
  }
  EXPECT_EQ(FirstDifference(hashed, scan), "");
}

}  // namespace
}  // namespace kurvex
