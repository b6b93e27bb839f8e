// Compiling synthetic tracks of the example's kind: n sections alternating a 100 m straight and a
// corner of radius 150 m through 60 degrees (turning left and right in turn), each with the
// example's walls (barriers, grass, kerbs, road, closing wall), the example's rolling and crowned
// height profile, and the example's side files made for that track: a groove along a racing line,
// section shadowing, textures, the starting grid's boxes and FB lengths. Tuning as the example's
// (pieces of 10, 20 and 40 m; MAX_ERROR 0.05 m).
//
// One iteration is what kurvex -t does from the loaded track to the file: the compile pipeline
// (side files, SLUs, meshes, pieces) and the save, streamed into a file in a temporary folder
// (standard output goes to /dev/null), with the meshes built and the trees written on 1, 2 or 4
// threads (KURVEX_JOBS);
// times are wall-clock times. Counters: polygons (groove polygons included) and their
// rate, the pools' entries per polygon, and peak memory per polygon. Memory is measured once per
// size and job count in a fresh run of this program (--compile_peak=N:J), which compiles the track once as
// kurvex -t does: a process reuses the memory an earlier compile freed, so figures taken here
// would depend on what ran before. peak_B/polygon is that run's peak resident set,
// compile_peak_B/polygon the part of it the compile added to the process with the track loaded.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

void WriteText(const std::string& path, const std::string& text, std::string* err) {
  if (err->empty()) common::WriteFileAtomically(path, text, err);
}

// A synthetic track of n sections, loaded, with its side files in a temporary folder that lives
// as long as the object.
class BenchTrack {
 public:
  explicit BenchTrack(int sections)
      : dir_(std::filesystem::temp_directory_path() /
             ("kurvex_compile_bench_" + std::to_string(getpid()) + "_" + std::to_string(sections))) {
    if (LoadGtkBytes(example::SyntheticTrack(sections).Bytes(), "bench.GTK", cipher::kDefaultKey, &loaded_) !=
        LoadResult::kLoaded) {
      error_ = "the synthetic track did not load";
      return;
    }
    std::filesystem::create_directories(dir_);
    WriteText(File("GRV"), example::ExampleGroove(loaded_), &error_);
    WriteText(File("SHW"), example::ExampleShadows(loaded_), &error_);
    WriteText(File("INI"), example::ExampleSettings(), &error_);
    WriteText(File("TEX"), example::ExampleTextures(), &error_);
    WriteText(File("FB"), example::ExampleFb(loaded_), &error_);
  }
  ~BenchTrack() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  BenchTrack(const BenchTrack&) = delete;
  BenchTrack& operator=(const BenchTrack&) = delete;

  const std::string& error() const { return error_; }
  const TrackDescription& loaded() const { return loaded_; }

  // Compiles `track` (a copy of the loaded one: the compile marks walls) and saves it; the
  // log goes to /dev/null. False with error() set when either fails.
  bool CompileAndSave(TrackDescription& track, Track3DO& object, int jobs) {
    Silenced quiet;
    const MeshBuilding building{.sections_per_part = 0, .jobs = jobs};
    if (Compile(object, &track, File("TEX"), File("INI"), File("GRV"), File("FB"), File("SHW"), building) != 0) {
      error_ = "the compile stopped";
      return false;
    }
    if (!Save(object, File("N3D"), jobs)) {
      error_ = "the save failed";
      return false;
    }
    return true;
  }
  std::size_t FileBytes() const { return std::filesystem::file_size(File("N3D")); }

 private:
  std::string File(const char* extension) const { return (dir_ / ("bench." + std::string(extension))).string(); }

  std::filesystem::path dir_;
  TrackDescription loaded_;
  std::string error_;
};

// A line "<field>: <n> kB" of /proc/self/status, in bytes; 0 when there is none.
double StatusBytes(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double bytes = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') bytes = std::atof(line + n + 1) * 1024;
  }
  std::fclose(f);
  return bytes;
}

// Starts the peak resident set afresh from the present size (Linux 4.0 and later).
void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Run as --compile_peak=N:J: compiles the track of N sections once on J jobs and prints the
// process's peak resident set and the part of it the compile added, in bytes per polygon.
int PrintCompilePeak(int sections, int jobs) {
  BenchTrack bench(sections);
  TrackDescription track = bench.loaded();
  Track3DO object;
  const double before = StatusBytes("VmRSS");
  const double process_peak = StatusBytes("VmHWM");
  ResetPeak();
  if (!bench.error().empty() || !bench.CompileAndSave(track, object, jobs)) {
    std::fprintf(stderr, "%s\n", bench.error().c_str());
    return 1;
  }
  const double peak = StatusBytes("VmHWM");
  const int polygons = object.polygon_count + object.groove_polygon_count;
  std::printf("%.1f %.1f\n", std::max(process_peak, peak) / polygons, (peak - before) / polygons);
  return 0;
}

struct Peaks {
  double process = 0;
  double compile = 0;
};

// PrintCompilePeak's figures from a fresh run of this program (no shell between); zeros when
// it fails.
Peaks MeasurePeaks(int sections, int jobs) {
  Peaks peaks;
  std::error_code no_path;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", no_path).string();
  if (no_path) return peaks;
  const std::string flag = "--compile_peak=" + std::to_string(sections) + ":" + std::to_string(jobs);
  int out[2];
  if (pipe(out) != 0) return peaks;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(self.c_str(), self.c_str(), flag.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (std::FILE* run = fdopen(out[0], "r")) {
    if (std::fscanf(run, "%lf %lf", &peaks.process, &peaks.compile) != 2) peaks = {};
    std::fclose(run);
  } else {
    close(out[0]);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) peaks = {};
  return peaks;
}

void CompileTrack(benchmark::State& state) {
  ScopedConfiguration config(ExampleTuning());
  const int sections = static_cast<int>(state.range(0));
  const int jobs = static_cast<int>(state.range(1));
  BenchTrack bench(sections);
  if (!bench.error().empty()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  int polygons = 0;
  int vertices = 0;
  int planes = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TrackDescription track = bench.loaded();
    state.ResumeTiming();
    Track3DO object;
    if (!bench.CompileAndSave(track, object, jobs)) {
      state.SkipWithError(bench.error().c_str());
      return;
    }
    polygons = object.polygon_count + object.groove_polygon_count;
    vertices = object.vertices->Total();
    planes = object.planes->Total();
    bytes = bench.FileBytes();
  }

  // Once per size and job count: the benchmark runs this function again for each repetition.
  static std::map<std::pair<int, int>, Peaks> measured;
  const std::pair<int, int> key{sections, jobs};
  if (!measured.contains(key)) measured[key] = MeasurePeaks(sections, jobs);
  const Peaks peaks = measured[key];
  state.counters["polygons"] = polygons;
  state.counters["polygons/s"] = benchmark::Counter(polygons, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["vertices/polygon"] = static_cast<double>(vertices) / polygons;
  state.counters["planes/polygon"] = static_cast<double>(planes) / polygons;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_B/polygon"] = peaks.process;
  state.counters["compile_peak_B/polygon"] = peaks.compile;
}

// Arguments: sections, jobs (threads building the meshes and writing the trees; 1: the compiling
// thread alone).
BENCHMARK(CompileTrack)
    ->ArgsProduct({{100, 400, 1600}, {1, 2, 4}})
    ->ArgNames({"sections", "jobs"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kurvex

int main(int argc, char** argv) {
  constexpr std::string_view kPeak = "--compile_peak=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kPeak)) {
    kurvex::ScopedConfiguration config(kurvex::ExampleTuning());
    const char* const arguments = argv[1] + kPeak.size();
    const char* const jobs = std::strchr(arguments, ':');
    return kurvex::PrintCompilePeak(std::atoi(arguments), jobs != nullptr ? std::atoi(jobs + 1) : 1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
