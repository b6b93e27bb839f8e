#include "mesh/cut_list.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/rescan_prune.h"

namespace kurvex {
namespace {

CutList Of(std::initializer_list<double> values) {
  CutList list;
  for (double t : values) list.Add(t);
  return list;
}

TEST(CutListTest, AddKeepsOneOfEqualValuesAndNoNonFiniteOne) {
  CutList list = Of({0.5, 0.0, 0.5, -0.0, 1.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()});
  EXPECT_EQ(list.values(), (std::vector<double>{0.5, 0.0, 1.0}));
  EXPECT_FALSE(std::signbit(list[1]));  // -0.0 equals the 0.0 already there

  const CutList copy = CutList::Copy(list);
  EXPECT_EQ(copy.values(), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(list.values(), (std::vector<double>{0.5, 0.0, 1.0}));  // the original is untouched
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(CutListTest, PruneExamples) {
  struct Case {
    std::vector<double> in;
    double min_span;
    std::vector<double> out;
  };
  const Case cases[] = {
      {{0, 1}, 5, {0, 1}},                   // the ends always stay
      {{0, 0.1, 0.2, 1}, 0.4, {0, 0.2, 1}},  // 0.1 goes (0.1 + 0.1), then 0.2 stays (0.2 + 0.8)
      {{0, 0.1, 0.2, 1}, 0.2, {0, 0.1, 0.2, 1}},  // a sum equal to the span stays
      {{}, 1, {}},
      {{0.5}, 1, {0.5}},
      // Unsorted: kept as it is while nothing goes; after the first removal it is sorted.
      {{1, 0, 0.5}, 0.1, {1, 0, 0.5}},
      {{0.5, 0.52, 0.51, 0, 1}, 0.05, {0, 0.5, 0.51, 1}},
      {{0, 0.3, 0.6, 1}, std::numeric_limits<double>::quiet_NaN(), {0, 0.3, 0.6, 1}},
  };
  for (const Case& c : cases) {
    CutList list;
    for (double t : c.in) list.Add(t);
    list.Prune(c.min_span);
    EXPECT_EQ(list.values(), c.out) << "span " << c.min_span << ", " << c.in.size() << " values";
    std::vector<double> reference = c.in;
    PruneByRescan(reference, c.min_span);
    EXPECT_EQ(reference, c.out) << "reference, span " << c.min_span;
  }
}

// The one-pass pruning against the plain rule on lists of every shape: sorted or not, values on
// a grid (so gap sums tie with the span), clustered, and spread, with spans from nothing to
// more than the whole section.
TEST(CutListTest, PruneRemovesWhatTheRescanRuleRemoves) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> length(0, 80);
  std::uniform_int_distribution<int> shape(0, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> grid(0, 32);
  for (int round = 0; round < 5000; ++round) {
    CutList list;
    const int kind = shape(rng);
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
      switch (kind) {
        case 0: list.Add(grid(rng) / 32.0); break;
        case 1: list.Add(0.5 + (unit(rng) - 0.5) * 0.02); break;
        case 2: list.Add(unit(rng) * 3 - 1); break;
        default: list.Add(i * 0.1); break;  // decimal steps whose gaps round unevenly
      }
    }
    if (round % 2 == 0) list.Sort();
    double span = kind == 0 ? grid(rng) / 16.0 : unit(rng) * (kind == 1 ? 0.01 : 0.6);
    if (round % 3 == 0 && n >= 3) {
      // A span equal to the gap sum of some value, so that rounding decides what goes.
      const CutList sorted = CutList::Copy(list);
      const int j = 1 + static_cast<int>(rng() % static_cast<unsigned>(sorted.Count() - 2));
      span = std::fabs(sorted[j - 1] - sorted[j]) + std::fabs(sorted[j] - sorted[j + 1]);
    }
    std::vector<double> reference = list.values();
    PruneByRescan(reference, span);
    list.Prune(span);
    ASSERT_EQ(list.values(), reference) << "round " << round << ", span " << span;
  }
}

}  // namespace
}  // namespace kurvex
