// The groove file: reading it (the text scanner and the index) and looking the groove up.
//
// A groove file here has an entry every 2.5 m of a track of the given length, as a racing line
// would: four entries in every 10 m bucket. A lookup consults only the bucket of its lon, so its
// time must not grow with the track; reading grows linearly with the file.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "track/groove.h"

namespace kurvex {
namespace {

std::string GrooveText(double track_length) {
  std::string text = "GROOVE\n";
  char line[128];
  int id = 0;
  for (double lon = 0; lon < track_length; lon = ++id * 2.5) {
    std::snprintf(line, sizeof line, "%d %.3f %.3f %.2f %.2f\n", id, 6 * std::sin(lon / 150), 0.5, lon, 2.0);
    text += line;
  }
  return text;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reading a groove file of range(0) km.
void BM_ReadGroove(benchmark::State& state) {
  const double length = 1000.0 * static_cast<double>(state.range(0));
  const std::string text = GrooveText(length);
  for (auto _ : state) {
    GrooveIndex index(length);
    ReadGrooveText(index, Bytes(text), "bench.GRV");
    benchmark::DoNotOptimize(index.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadGroove)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 10^5 lookups of lateral and opacity at random lons of a track of range(0) km.
void BM_GrooveLookups(benchmark::State& state) {
  const double length = 1000.0 * static_cast<double>(state.range(0));
  GrooveIndex index(length);
  ReadGrooveText(index, Bytes(GrooveText(length)), "bench.GRV");
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(0, length);
  std::vector<double> queries(100000);
  for (double& q : queries) q = lon(rng);
  for (auto _ : state) {
    double sum = 0;
    for (double q : queries) sum += index.GrooveLateralAndOpacity(q).lateral;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queries.size()));
}
BENCHMARK(BM_GrooveLookups)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kurvex

BENCHMARK_MAIN();
