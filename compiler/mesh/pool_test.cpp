#include "mesh/pool.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/plane_list.h"
#include "mesh/scan_pool.h"
#include "mesh/vertex_list.h"

namespace kurvex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int InternInto(VertexList& pool, const PoolEntry& e) { return pool.InternVertex(e.x, e.y, e.z); }
int InternInto(PlaneList& pool, const PoolEntry& e) { return pool.InternPlane(PlaneOf(e)); }

// One run of searches, made once into a single pool (the plain scan) and once in stretches, each
// into a pool of its own absorbed into the whole in order: every search's answer, taken through
// its part's remap, must be the single run's, and the whole must hold the same entries by id,
// value and sign of zero. The cut points fall anywhere, an empty part among them.
template <typename List>
void ExpectPartsMakeTheWhole(PoolMatch match, const std::vector<PoolEntry>& run, std::mt19937& rng) {
  std::vector<std::size_t> cuts = {0, 0, run.size()};
  std::uniform_int_distribution<std::size_t> at(0, run.size());
  for (int i = 0; i < 6; ++i) cuts.push_back(at(rng));
  std::sort(cuts.begin(), cuts.end());

  ScanPool scan;
  List whole;
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    List part;
    std::vector<PoolRef> answers;
    std::vector<int> expected;
    for (std::size_t i = cuts[c]; i < cuts[c + 1]; ++i) {
      const PoolEntry& e = run[i];
      const int kind = Pool::Octant(e.x, e.y, e.z);
      bool added = false;
      answers.push_back({InternInto(part, e), kind});
      expected.push_back(scan.Intern(match, kind, e, &added));
    }
    const PoolRemap remap = whole.Absorb(part);
    for (std::size_t k = 0; k < answers.size(); ++k) {
      ASSERT_EQ(remap(answers[k]), (PoolRef{expected[k], answers[k].kind})) << "search " << cuts[c] + k;
    }
    EXPECT_EQ(remap(PoolRef{}), PoolRef{});
    EXPECT_EQ(remap(PoolRef{part.Count(0), 0}), PoolRef{});
  }
  EXPECT_EQ(FirstDifference(whole, scan), "");
}

TEST(PoolTest, VerticesInternedInPartsMakeTheSinglePool) {
  std::mt19937 rng(5);
  const double values[] = {0.0, -0.0, 1.5, -1.5, 2.0, -2.0, kNaN, 1e-300, -3.25};
  std::uniform_int_distribution<int> pick(0, std::size(values) - 1);
  std::vector<PoolEntry> run;
  for (int i = 0; i < 4000; ++i) run.push_back({0.0, values[pick(rng)], values[pick(rng)], values[pick(rng)]});
  for (int round = 0; round < 5; ++round) ExpectPartsMakeTheWhole<VertexList>(PoolMatch::kXYZ, run, rng);
}

TEST(PoolTest, PlanesInternedInPartsMakeTheSinglePool) {
  std::mt19937 rng(9);
  const double normals[] = {0.0, -0.0, 0.6, -0.6, 0.8, 1.0};
  std::uniform_int_distribution<int> normal(0, std::size(normals) - 1);
  std::uniform_int_distribution<int> constant(-50, 50);
  std::vector<PoolEntry> run;
  for (int i = 0; i < 6000; ++i) {
    const int c = constant(rng);
    // Planes that differ in d alone are two entries; -0.0 and 0.0 are one.
    const double d = c == 50 ? kNaN : c == 0 && i % 2 ? -0.0 : c / 4.0;
    run.push_back({d, normals[normal(rng)], normals[normal(rng)], normals[normal(rng)]});
  }
  for (int round = 0; round < 5; ++round) ExpectPartsMakeTheWhole<PlaneList>(PoolMatch::kWXYZ, run, rng);
}

}  // namespace
}  // namespace kurvex
