// The text form of a track description, both ways, for tracks of growing size: 16 traces and 8
// walls a section, in the short form and with every value written out (second argument 1).
//   build/bench/track_text_bench

#include <benchmark/benchmark.h>

#include "track/track_fixture.h"
#include "track_text/track_text.h"

namespace {

// A lap of `sections` sections: pairs of a straight and a left-hand corner of 360 / (sections /
// 2) degrees, with rolling heights and eight walls each.
kurvex::TrackLayout Layout(int sections) {
  kurvex::TrackFixture f({-15, -13, -11, -9, -7, -5, -3, -1, 1, 3, 5, 7, 9, 11, 13, 15});
  const double arc = 360.0 / (sections / 2);
  for (int s = 0; s < sections; ++s) {
    if (s % 2 == 0) f.AddStraight(40 + s % 7);
    else f.AddCorner(200 + s % 5, arc);
    for (int t = 0; t < f.TraceCount(); ++t) f.SetHeights(s, t, {0.01 * t, -0.02, 0.5, s % 13 * 0.25});
    const double lines[8] = {-16, -15, -14, -13, 13, 14, 15, 16};
    for (int w = 0; w < 8; ++w) f.AddWall(s, {lines[w], lines[w], w == 7 ? 10 : 2048 + w, w, 1.0, 0, 0, w * 0x100});
  }
  return kurvex::LayoutOfRecords(f.Records());
}

tracktext::WriteOptions Form(const benchmark::State& state) { return {.full = state.range(1) != 0, .converted = true}; }

void BM_WriteTrackText(benchmark::State& state) {
  const kurvex::TrackLayout layout = Layout(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = tracktext::WriteTrackText(layout, Form(state));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["text_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteTrackText)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Reading the text and encoding the .GTK, as trackscope gtk does.
void BM_ReadTrackText(benchmark::State& state) {
  const std::string text = tracktext::WriteTrackText(Layout(static_cast<int>(state.range(0))), Form(state));
  for (auto _ : state) {
    tracktext::TrackText read;
    std::string error;
    if (!tracktext::ReadTrackText(text, "bench.toml", &read, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(tracktext::GtkBytesOf(read.layout, cipher::kDefaultKey).data());
  }
  state.counters["text_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadTrackText)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
