// The line editor's file and graph work on large AI lines.
//   build/bench/sulcor_bench
// Load and save go through real files in the temporary folder: an .lp and its text form of
// 1,000,000 records; the graph plots all four fields of 100,000 records into the graph window's
// picture.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "line_editor/model/lp_file.h"
#include "line_editor/model/lp_text.h"
#include "line_editor/ui/show_as_graph.h"
#include "line_editor/ui/twips.h"

namespace {

// Values with many significant digits, as a real line has.
sulcor::RecordSet Line(int n) {
  sulcor::RecordSet set;
  set.Header1 = 1;
  set.Header2 = -2;
  set.RecordCount = n;
  set.records.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 0.001f;
    set.records.push_back({1.1f + std::sin(a), 3.7f * std::cos(a), 12.3456f * std::sin(2 * a), 0.0123f * a,
                           0x2000 | (i & 0x1F)});
  }
  return set;
}

std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// state.range(1): 0 the .lp form, 1 the text form.
bool Write(const std::string& path, const sulcor::RecordSet& set, bool text, std::string* err) {
  return text ? sulcor::WriteLpText(path, set, err) : sulcor::WriteLpFile(path, set, err);
}

void BM_Save(benchmark::State& state) {
  const sulcor::RecordSet set = Line(static_cast<int>(state.range(0)));
  const bool text = state.range(1) != 0;
  const std::string path = TempPath(text ? "sulcor_bench.txt" : "sulcor_bench.lp");
  std::string err;
  for (auto _ : state) {
    if (!Write(path, set, text, &err)) state.SkipWithError(err.c_str());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}

void BM_Load(benchmark::State& state) {
  const bool text = state.range(1) != 0;
  const std::string path = TempPath(text ? "sulcor_bench.txt" : "sulcor_bench.lp");
  std::string err;
  if (!Write(path, Line(static_cast<int>(state.range(0))), text, &err)) state.SkipWithError(err.c_str());
  for (auto _ : state) {
    sulcor::RecordSet set;
    const bool ok = text ? sulcor::ReadLpText(path, &set, &err) : sulcor::ReadLpFile(path, &set, &err);
    if (!ok) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(set.records.data());
  }
  std::filesystem::remove(path);
}

BENCHMARK(BM_Save)->ArgNames({"records", "text"})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgNames({"records", "text"})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_Graph(benchmark::State& state) {
  const sulcor::RecordSet set = Line(static_cast<int>(state.range(0)));
  const QSize size = sulcor::TwipSize(9915, 4665);
  for (auto _ : state) {
    QImage image = sulcor::PlotRecords(set.records, {true, true, true, true}, size);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_Graph)->ArgName("records")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// main() is in qt_benchmark_main.cpp.
