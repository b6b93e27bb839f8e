// Pruning cut lists: the one-pass CutList::Prune against the rescanning rule it replaces
// (mesh/rescan_prune.h); and splitting a long track into section split units.
//
// A cut list here is what a section with grooves and grid boxes makes: n distinct fractions in
// [0, 1], added in random order, sorted, then pruned. With the groove's span 0.2 nearly all inner
// values go (the worst case for the rescan, which rebuilds the list after every removal); with a
// span of 0.1 / n only a few close pairs lose a value.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "frontend/configuration.h"
#include "mesh/cut_list.h"
#include "mesh/rescan_prune.h"
#include "mesh/slu.h"
#include "record_cipher.h"
#include "track/gtk_file.h"
#include "track/track_fixture.h"

namespace kurvex {
namespace {

CutList RandomCuts(int n) {
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  CutList list;
  list.Add(0);
  list.Add(1);
  while (list.Count() < n) list.Add(unit(rng));
  list.Sort();
  return list;
}

double SpanFor(const benchmark::State& state) {
  return state.range(1) == 0 ? 0.2 : 0.1 / static_cast<double>(state.range(0));
}

void OnePassPrune(benchmark::State& state) {
  const CutList cuts = RandomCuts(static_cast<int>(state.range(0)));
  const double span = SpanFor(state);
  int left = 0;
  for (auto _ : state) {
    CutList list = cuts;
    list.Prune(span);
    left = list.Count();
  }
  state.counters["left"] = left;
}

void RescanPrune(benchmark::State& state) {
  const CutList cuts = RandomCuts(static_cast<int>(state.range(0)));
  const double span = SpanFor(state);
  int left = 0;
  for (auto _ : state) {
    std::vector<double> list = cuts.values();
    PruneByRescan(list, span);
    left = static_cast<int>(list.size());
  }
  state.counters["left"] = left;
}

// Arguments: cuts, and 0 for the span 0.2 or 1 for the span 0.1 / cuts.
BENCHMARK(OnePassPrune)->ArgsProduct({{100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RescanPrune)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RescanPrune)->Args({10000, 0})->Args({10000, 1})->Iterations(1)->Unit(benchmark::kMicrosecond);

// A track of range(0) pairs of a 100 m straight and a 60-degree corner of radius 150 m, split
// with MAX_ERROR 0.01 m (eleven SLUs per corner).
void SplitTrack(benchmark::State& state) {
  TrackFixture f({-8, -4, 0, 4, 8});
  for (int i = 0; i < state.range(0); ++i) {
    f.AddStraight(100);
    f.AddCorner(150, i % 2 ? 60 : -60);
  }
  TrackDescription td;
  if (LoadGtkBytes(f.Bytes(), "bench.GTK", cipher::kDefaultKey, &td) != LoadResult::kLoaded) {
    state.SkipWithError("the fixture track did not load");
    return;
  }
  Configuration c;
  c.tuning.MAX_ERROR = 0.01;
  ScopedConfiguration config(c);
  int slus = 0;
  for (auto _ : state) slus = BuildSluList(td).Count();
  state.counters["slus"] = slus;
  state.SetItemsProcessed(state.iterations() * slus);
}
BENCHMARK(SplitTrack)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kurvex

BENCHMARK_MAIN();
