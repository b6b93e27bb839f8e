// trackscope fit's whole fit (smoothing, cutting, refinement, words, walls and the report) of a
// real 7 km circuit with 1,400 points (examples/circuits/Spa.csv), and of a 50 km line with
// 10,000 points: the same circuit seven times as large, resampled.
//   build/bench/fit_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "track_fit/track_fit.h"

namespace {

trackfit::TracedLine Spa() {
  trackfit::TracedLine line;
  std::string error;
  if (!trackfit::ReadTracedLine(CIRCUIT_CSV, &line, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return line;
}

// The line scaled by `scale` and resampled at `points` points, evenly along it.
trackfit::TracedLine Scaled(const trackfit::TracedLine& line, double scale, int points) {
  const std::size_t n = line.size();
  std::vector<double> at(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    at[i + 1] = at[i] + scale * std::hypot(line.x[(i + 1) % n] - line.x[i], line.y[(i + 1) % n] - line.y[i]);
  }
  trackfit::TracedLine out = line;
  out.x.clear(), out.y.clear(), out.right.clear(), out.left.clear();
  std::size_t seg = 0;
  for (int k = 0; k < points; ++k) {
    const double s = at[n] * k / points;
    while (at[seg + 1] <= s) ++seg;
    const std::size_t next = (seg + 1) % n;
    const double u = (s - at[seg]) / (at[seg + 1] - at[seg]);
    out.x.push_back(scale * (line.x[seg] + u * (line.x[next] - line.x[seg])));
    out.y.push_back(scale * (line.y[seg] + u * (line.y[next] - line.y[seg])));
    out.right.push_back(line.right[seg]);
    out.left.push_back(line.left[seg]);
  }
  return out;
}

void Fit(benchmark::State& state, const trackfit::TracedLine& line) {
  trackfit::FitResult result;
  std::string error;
  for (auto _ : state) {
    if (!trackfit::FitTrack(line, trackfit::FitOptions(), &result, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(result.layout.sections.data());
  }
  state.counters["points"] = double(line.size());
  state.counters["km"] = result.report.track_length / 1000;
  state.counters["sections"] = result.report.sections;
  state.counters["max_dev_m"] = result.report.max;
}

void BM_FitCircuit(benchmark::State& state) { Fit(state, Spa()); }
BENCHMARK(BM_FitCircuit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FitLongLine(benchmark::State& state) { Fit(state, Scaled(Spa(), 7, 10000)); }
BENCHMARK(BM_FitLongLine)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
