// The height editor's work per user action on a large track: 16 traces and 1,000 sections.
//   build/bench/elevo_bench
// BM_ProfileRedraw draws the profile view (the whole lap in view, so every section line is
// drawn) at rest and while dragging; BM_DragStep is the model's work of one mouse move of a drag,
// its undo recording included; BM_Tool runs each coefficient tool over every section of every
// trace.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/cell_edits.h"
#include "model/coefficient_tools.h"
#include "model/height_math.h"
#include "model/points.h"
#include "model/track_model.h"
#include "views.h"

namespace {

constexpr int kTraces = 16;
constexpr int kSections = 1000;

// Straights and corners of both hands, 30 to 80 m long, traces from -15 to 15 m, a rolling
// profile that differs from trace to trace.
elevo::Track LargeTrack() {
  elevo::Track track;
  track.nt = kTraces;
  track.ns = kSections;
  for (int t = 0; t < kTraces; ++t) track.Traces[t] = static_cast<std::int32_t>((-15 + 2 * t) / elevo::kUnit);
  track.cells.resize(static_cast<std::size_t>(kSections + 1) * kTraces);
  track.sections.resize(kSections + 1);
  for (int s = 0; s < kSections; ++s) {
    track.sections[s].length = static_cast<std::int32_t>((30 + (s * 37) % 50) / elevo::kUnit);
    const int kind = s % 3;
    track.sections[s].radius = kind == 0 ? 0 : static_cast<std::int32_t>((kind == 1 ? 60 : -90) / elevo::kUnit);
    for (int t = 1; t <= kTraces; ++t) {
      elevo::ElevationCell& c = track.cell(s, t);
      c.Alt = static_cast<std::int32_t>(10 * std::sin(s * 0.05) / elevo::kUnit + t * 1000);
      c.delta3 = (s % 7 - 3) * 2000;
      c.delta2 = (s % 5 - 2) * 500;
      c.delta1 = (s % 3 - 1) * 100;
    }
  }
  track.height_max = 15;
  track.height_min = -15;
  elevo::DeriveTraceData(&track);
  return track;
}

// Base points every 40 m along the lap for all traces.
elevo::Points LargePoints(const elevo::Track& track) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "elevo_bench_points.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0\r\n";
    const double lap = track.sections[kSections].start;
    for (double d = 1; d < lap; d += 40) out << d << ";" << 10 * std::sin(d / 300) << "\r\n";
  }
  std::string warning;
  elevo::Points points = elevo::LoadPoints(path.string(), &warning);
  std::filesystem::remove(path);
  elevo::ConvertPositions(points, track);
  return points;
}

// The profile view of a 1920 x 1080 screen; state.range(0) is 1 while dragging.
void BM_ProfileRedraw(benchmark::State& state) {
  const elevo::Track track = LargeTrack();
  const elevo::Points points = LargePoints(track);
  const bool dragging = state.range(0) != 0;
  QImage image(1390, 700, QImage::Format_RGB32);
  elevo::ProfileScene sc;
  sc.track = &track;
  sc.points = &points;
  sc.section = 10;
  sc.trace = kTraces / 2;
  sc.R = track.cell(kSections, sc.trace).trace_start;
  sc.V = 30;
  sc.vs_value = -150;
  sc.selected_segments = dragging ? 100 : 400;
  sc.other_segments = dragging ? 25 : 100;
  sc.line_width = 2;
  sc.back = Qt::white;
  sc.section_line = QColor(128, 128, 128);
  sc.height_line = QColor(200, 200, 200);
  sc.select_line = Qt::magenta;
  sc.points_colour = Qt::red;
  sc.selected_colour = Qt::blue;
  sc.other_colour = QColor(0, 160, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(elevo::DrawProfile(image, sc));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ProfileRedraw)->ArgName("dragging")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model's part of one mouse move of a drag, undo recording included: a snapshot of the
// table, the two typed edits (steepness, then height), the difference, and folding it into the
// drag's one undo step.
void BM_DragStep(benchmark::State& state) {
  elevo::Track track = LargeTrack();
  elevo::CoefficientEdit drag = elevo::CoefficientEdit::Between(elevo::TakeSnapshot(track), track);
  double height = 1;
  for (auto _ : state) {
    const elevo::CoefficientSnapshot before = elevo::TakeSnapshot(track);
    height += 0.01;
    elevo::ApplyTyped(track, 500, kTraces / 2, 1, 0.01 * height);
    elevo::ApplyTyped(track, 500, kTraces / 2, height, 0.01 * height);
    drag.Absorb(elevo::CoefficientEdit::Between(before, track));
    benchmark::DoNotOptimize(drag.cellCount());
  }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_Tool(benchmark::State& state) {
  elevo::Track track = LargeTrack();
  const elevo::Points points = LargePoints(track);
  const auto task = static_cast<elevo::Task>(state.range(0));
  elevo::TraceSet all;
  all.fill(true);
  for (auto _ : state) {
    elevo::RunTask(task, track, points, 0, kSections - 1, 1, all);
    benchmark::DoNotOptimize(track.cells.data());
  }
  const char* names[] = {"", "Merge", "Copy to other traces", "Fix coefficients", "Generate from points"};
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_Tool)->ArgName("task")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace

// main() is in qt_benchmark_main.cpp.
