// trazo's model on a lap of 1,000 sections (16 traces, 8 walls a section): an edit near the start
// with the whole tail chained again, walls set over a long run, closing the loop, and opening and
// saving the text form.
//   build/bench/trazo_bench

#include <benchmark/benchmark.h>

#include "layout_editor/model/layout_edits.h"
#include "track/track_fixture.h"
#include "track_text/track_text.h"

namespace {

constexpr int kSections = 1000;

// Straights and left-hand corners in turn, the corners together turning once round, with
// rolling heights and eight walls each.
kurvex::TrackLayout Lap() {
  kurvex::TrackFixture f({-15, -13, -11, -9, -7, -5, -3, -1, 1, 3, 5, 7, 9, 11, 13, 15});
  for (int s = 0; s < kSections; ++s) {
    if (s % 2 == 0) f.AddStraight(40);
    else f.AddCorner(200, 360.0 / (kSections / 2));
    for (int t = 0; t < f.TraceCount(); ++t) f.SetHeights(s, t, {0, 0, 0.5, s % 13 * 0.25});
    const double lines[8] = {-16, -15, -14, -13, 13, 14, 15, 16};
    for (int w = 0; w < 8; ++w) f.AddWall(s, {lines[w], lines[w], w == 7 ? 10 : 2048 + w, w, 1.0, 0, 0, 0});
  }
  return kurvex::LayoutOfRecords(f.Records());
}

void Check(benchmark::State& state, const trazo::EditResult& result) {
  if (!result.change) state.SkipWithError(result.error.c_str());
}

void BM_EditNearTheStart(benchmark::State& state) {
  const kurvex::TrackLayout layout = Lap();
  double length = 41;
  for (auto _ : state) {
    const trazo::EditResult result = trazo::SetStraightLength(layout, 2, length);
    Check(state, result);
    length = length == 41 ? 42 : 41;
    benchmark::DoNotOptimize(result.change->after.data());
  }
}
BENCHMARK(BM_EditNearTheStart)->Unit(benchmark::kMillisecond);

void BM_SetWallsOverARun(benchmark::State& state) {
  const kurvex::TrackLayout layout = Lap();
  std::vector<kurvex::LayoutWall> walls = layout.sections[0].walls;
  walls.pop_back();
  trazo::SectionSet run;
  for (int s = 10; s <= kSections - 10; ++s) run.push_back(s);
  for (auto _ : state) {
    const trazo::EditResult result = trazo::SetWalls(layout, run, walls);
    Check(state, result);
    benchmark::DoNotOptimize(result.change->after.data());
  }
}
BENCHMARK(BM_SetWallsOverARun)->Unit(benchmark::kMillisecond);

void BM_CloseLoop(benchmark::State& state) {
  const kurvex::TrackLayout lap = Lap();
  kurvex::TrackLayout open = lap;
  const trazo::EditResult opened = trazo::SetStraightLength(lap, 0, 47.5);
  if (opened.change) trazo::Apply(open, *opened.change);
  for (auto _ : state) {
    // The straights heading north and west a quarter and half way round: the 7.5 m to the east
    // go into the westward one, three quarters of the lap chained again at every try.
    const trazo::EditResult result = trazo::CloseLoop(open, kSections / 4, kSections / 2);
    Check(state, result);
    benchmark::DoNotOptimize(result.change->after.data());
  }
}
BENCHMARK(BM_CloseLoop)->Unit(benchmark::kMillisecond);

void BM_OpenText(benchmark::State& state) {
  const std::string text = tracktext::WriteTrackText(Lap());
  for (auto _ : state) {
    tracktext::TrackText read;
    std::string error;
    if (!tracktext::ReadTrackText(text, "lap.toml", &read, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(read.layout.sections.data());
  }
}
BENCHMARK(BM_OpenText)->Unit(benchmark::kMillisecond);

void BM_SaveText(benchmark::State& state) {
  const kurvex::TrackLayout layout = Lap();
  for (auto _ : state) {
    const std::string text = tracktext::WriteTrackText(layout);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
