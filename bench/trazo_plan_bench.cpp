// trazo's plan on a lap of 1,000 sections with eight walls each (seven bands):
//   build/bench/trazo_plan_bench
// BM_PlanRedraw paints the whole lap in view into a window-sized picture, as each paint event
// does; BM_PlanZoomedRedraw a view of a few sections, where the bands off the screen are passed
// over; BM_PlanGeometry is the work after an edit: the description and the bands again.
// BM_ShadedRedraw paints the whole lap coloured by height, BM_HeightShading is the extra work
// after an edit while that colouring is on: the height cells again.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "layout_editor/ui/plan_geometry.h"
#include "track/track_fixture.h"
#include "track_text/track_text.h"

namespace {

constexpr int kSections = 1000;
const QSize kWindow(1600, 1000);

// Three kinds in turn: a straight, a left-hand and a shorter right-hand corner, so that the
// corners turn once round over the lap.
kurvex::TrackLayout WindingLap() {
  kurvex::TrackFixture f({-12, -8, -4, 0, 4, 8, 12});
  constexpr int kCorners = 2 * kSections / 3;
  for (int s = 0; s < kSections; ++s) {
    switch (s % 3) {
      case 0: f.AddStraight(25 + s % 5 * 10); break;
      case 1: f.AddCorner(120, 2 * 360.0 / kCorners); break;
      default: f.AddCorner(80, -360.0 / kCorners); break;
    }
    const double lines[8] = {-14, -12, -9, -8, 8, 9, 12, 14};
    const int surfaces[8] = {2050, 4, 3, 1, 3, 4, 2050, 10};
    for (int w = 0; w < 8; ++w) f.AddWall(s, {lines[w], lines[w], surfaces[w], 0, w % 6 == 0 ? 1.0 : 0, 0, 0, 0});
  }
  return kurvex::LayoutOfRecords(f.Records());
}

// The window's mapping: the box of the plan fitted into the picture, north up.
QTransform Fitted(const QRectF& box, const QSize& size, double zoom) {
  const double scale = zoom * std::min(size.width() / box.width(), size.height() / box.height());
  QTransform t;
  t.translate(size.width() / 2.0, size.height() / 2.0);
  t.scale(scale, -scale);
  t.translate(-box.center().x(), -box.center().y());
  return t;
}

void Redraw(benchmark::State& state, double zoom, bool shaded) {
  const kurvex::TrackDescription td = tracktext::DescriptionOf(WindingLap());
  const trazo::PlanGeometry plan = trazo::GeometryOf(td);
  const std::optional<trazo::HeightShading> shading =
      shaded ? std::optional<trazo::HeightShading>(trazo::HeightShadingOf(td)) : std::nullopt;
  QImage picture(kWindow, QImage::Format_ARGB32_Premultiplied);
  const QTransform to_screen = Fitted(plan.bounds, kWindow, zoom);
  for (auto _ : state) {
    QPainter painter(&picture);
    trazo::PaintPlan(painter, QSizeF(kWindow), plan, to_screen, {10, {8, 9, 10, 11, 12}}, shading ? &*shading : nullptr);
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["bands"] = double(plan.bands.size());
  if (shading) state.counters["cells"] = double(shading->cells.size());
}

void BM_PlanRedraw(benchmark::State& state) { Redraw(state, 1, false); }
void BM_PlanZoomedRedraw(benchmark::State& state) { Redraw(state, 40, false); }
void BM_ShadedRedraw(benchmark::State& state) { Redraw(state, 1, true); }

void BM_HeightShading(benchmark::State& state) {
  const kurvex::TrackDescription td = tracktext::DescriptionOf(WindingLap());
  for (auto _ : state) benchmark::DoNotOptimize(trazo::HeightShadingOf(td).cells.size());
}

void BM_PlanGeometry(benchmark::State& state) {
  const kurvex::TrackLayout lap = WindingLap();
  for (auto _ : state) benchmark::DoNotOptimize(trazo::GeometryOf(tracktext::DescriptionOf(lap)).bands.size());
}

BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanZoomedRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadedRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightShading)->Unit(benchmark::kMillisecond);

}  // namespace
