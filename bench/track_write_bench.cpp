// Writing a compiled track object: the whole file built in memory (restringing, the vertex,
// plane and string blocks, the sets and pieces, every SLU tree), for tracks of growing size.
//   build/bench/track_write_bench

#include <benchmark/benchmark.h>

#include "common/byte_io.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"

namespace {

// state.range(0) SLUs of 20 polygons each, one trackside set per SLU.
void BM_WriteTrack3DO(benchmark::State& state) {
  const int slus = static_cast<int>(state.range(0));
  kurvex::Track3DO track;
  kurvex::BuildSampleTrack(track, slus, slus, 20);
  std::size_t bytes = 0;
  for (auto _ : state) {
    common::ByteWriter out;
    kurvex::WriteTrack3DO(track, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.bytes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = double(bytes) / 1e6;
  state.counters["polygons"] = double(slus) * 23;
}
BENCHMARK(BM_WriteTrack3DO)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
