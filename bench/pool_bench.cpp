// Interning the vertices of a track-like mesh: the hashed vertex pool against the plain bucket
// scan it replaces.
//
// The mesh is a closed road round the origin (so its vertices fall into four octants), cut into
// cross-sections of 16 points at varying heights; every quad between two neighbouring sections
// interns its four corners, so each vertex is met about four times, mostly soon after it was
// first added - the pattern of the section mesh builder.

#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "mesh/plane_list.h"
#include "mesh/scan_pool.h"
#include "mesh/vertex_list.h"

namespace kurvex {
namespace {

constexpr int kAcross = 16;  // points per cross-section

std::vector<Point3> TrackMeshInterns(std::size_t count) {
  const std::size_t per_section = 4 * (kAcross - 1);
  const int sections = static_cast<int>((count + per_section - 1) / per_section);
  const auto point = [&](int section, int across) {
    const double t = 2 * std::numbers::pi * (section % sections) / sections;
    const double r = 600 * (1 + 0.25 * std::sin(3 * t));
    const double cx = r * std::cos(t), cy = r * std::sin(t);
    const double lat = 1.5 * (across - kAcross / 2);
    const double camber = 0.02 * lat;
    return Point3{cx + lat * std::cos(t), cy + lat * std::sin(t), 8 + 6 * std::sin(2 * t) + camber};
  };
  std::vector<Point3> interns;
  interns.reserve(count);
  for (int s = 0; interns.size() < count; ++s) {
    for (int a = 0; a + 1 < kAcross && interns.size() < count; ++a) {
      for (const Point3& p : {point(s, a), point(s, a + 1), point(s + 1, a + 1), point(s + 1, a)}) {
        if (interns.size() < count) interns.push_back(p);
      }
    }
  }
  return interns;
}

template <typename PoolType>
void Intern(benchmark::State& state) {
  const auto interns = TrackMeshInterns(static_cast<std::size_t>(state.range(0)));
  int total = 0;
  for (auto _ : state) {
    PoolType pool;
    for (const Point3& p : interns) benchmark::DoNotOptimize(pool.InternVertex(p.x, p.y, p.z));
    total = pool.Total();
  }
  state.counters["unique"] = total;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashedPool(benchmark::State& state) { Intern<VertexList>(state); }
void BucketScan(benchmark::State& state) { Intern<ScanPool>(state); }

BENCHMARK(HashedPool)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BucketScan)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// One pass is enough to measure the quadratic scan at this size (it takes tens of seconds).
BENCHMARK(BucketScan)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kurvex

BENCHMARK_MAIN();
