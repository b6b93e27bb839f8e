// Compiling synthetic tracks of the example's kind: n sections alternating a 100 m straight and a
// corner of radius 150 m through 60 degrees (turning left and right in turn), each with the
// example's walls (barriers, grass, kerbs, road, closing wall), the example's rolling and crowned
// height profile, and the example's side files made for that track: a groove along a racing line,
// section shadowing, textures, the starting grid's boxes and FB lengths. Tuning as the example's
// (pieces of 10, 20 and 40 m; MAX_ERROR 0.05 m).
//
// One iteration is what kurvex -t does from the loaded track to the file: the compile pipeline
// (side files, SLUs, meshes, pieces) and the save, streamed into a file in a temporary folder
// (standard output goes to /dev/null). Counters: polygons (groove polygons included) and their
// rate, the pools' entries per polygon, and the process's peak resident memory per polygon
// (peak RSS only grows, so it is meaningful for the largest track, which runs last).

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "common/file_io.h"
#include "example_side_files.h"
#include "example_track.h"
#include "frontend/configuration.h"
#include "mesh/compile_pipeline.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "object/track3do.h"
#include "record_cipher.h"
#include "track/gtk_file.h"

namespace kurvex {
namespace {

TrackFixture SyntheticTrack(int sections) {
  TrackFixture f(example::kExampleTraces);
  f.SetStart(0, 0, 0);
  for (int i = 0; i < sections; ++i) {
    if (i % 2 == 0) {
      f.AddStraight(100);
    } else {
      f.AddCorner(150, (i / 2) % 2 ? -60 : 60);
    }
  }
  for (int s = 0; s < f.SectionCount(); ++s) example::AddExampleWalls(f, s);
  example::SetExampleHeights(f, example::kExampleTraces);
  return f;
}

Configuration ExampleTuning() {
  Configuration c;
  c.tuning = {50, 200, 10, 20, 40, 1, 0.05, 2000, 2000, 1000};
  return c;
}

// Standard output to /dev/null while it lives.
class Silenced {
 public:
  Silenced() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Silenced() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  Silenced(const Silenced&) = delete;
  Silenced& operator=(const Silenced&) = delete;

 private:
  int saved_ = -1;
};

void WriteText(const std::string& path, const std::string& text, benchmark::State& state) {
  std::string err;
  if (!common::WriteFileAtomically(path, text, &err)) state.SkipWithError(err.c_str());
}

void CompileTrack(benchmark::State& state) {
  ScopedConfiguration config(ExampleTuning());
  const int sections = static_cast<int>(state.range(0));
  TrackDescription loaded;
  if (LoadGtkBytes(SyntheticTrack(sections).Bytes(), "bench.GTK", cipher::kDefaultKey, &loaded) !=
      LoadResult::kLoaded) {
    state.SkipWithError("the synthetic track did not load");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kurvex_compile_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = [&](const char* extension) { return (dir / ("bench." + std::string(extension))).string(); };
  WriteText(file("GRV"), example::ExampleGroove(loaded), state);
  WriteText(file("SHW"), example::ExampleShadows(loaded), state);
  WriteText(file("INI"), example::ExampleSettings(), state);
  WriteText(file("TEX"), example::ExampleTextures(), state);
  WriteText(file("FB"), example::ExampleFb(loaded), state);

  int polygons = 0;
  int vertices = 0;
  int planes = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TrackDescription track = loaded;  // the compile marks walls; every run starts afresh
    state.ResumeTiming();
    Track3DO object;
    {
      Silenced quiet;
      if (Compile(object, &track, file("TEX"), file("INI"), file("GRV"), file("FB"), file("SHW")) != 0) {
        state.SkipWithError("the compile stopped");
        break;
      }
      if (!Save(object, file("N3D"))) {
        state.SkipWithError("the save failed");
        break;
      }
    }
    polygons = object.polygon_count + object.groove_polygon_count;
    vertices = object.vertices->Total();
    planes = object.planes->Total();
    bytes = std::filesystem::file_size(file("N3D"));
  }
  std::filesystem::remove_all(dir);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["polygons"] = polygons;
  state.counters["polygons/s"] = benchmark::Counter(polygons, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["vertices/polygon"] = static_cast<double>(vertices) / polygons;
  state.counters["planes/polygon"] = static_cast<double>(planes) / polygons;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_B/polygon"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / polygons;
}

BENCHMARK(CompileTrack)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kurvex

BENCHMARK_MAIN();
