// The thirty post-process shaders of a device: a start with every cache file
// current against a start with an empty cache folder, which compiles them
// all. Goal: the warm start at least 10x faster. Both times and their ratio
// are reported.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "bench/bench_util.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/g2d/d3d10/postprocessshaderlib.h"
#include "tests/support/d3d_device.h"

namespace {

namespace fs = std::filesystem;

// Seconds to create and initialise one library.
double time_library() {
  PostProcessShaderLib* lib = nullptr;
  const ozv_bench::Clock::time_point start = ozv_bench::Clock::now();
  const std::int32_t result =
      CreatePostProcessShaderLib(ozv_test::d3d_shared().device, ozv_test::d3d_shared().context, &lib);
  const double seconds = ozv_bench::SecondsSince(start);
  if (lib) lib->Release();
  return result == 0 ? seconds : -1.0;
}

void BM_PostProcessShaders_WarmCacheVsColdCompile(benchmark::State& state) {
  // Mesa's own shader cache would serve both starts alike and writes into
  // the cache folder this benchmark empties.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  ozv_bench::ScratchFolder folder("ozv-postprocess-bench");
  fs::copy(fs::path(OZV_SOURCE_DIR) / "content" / "ShadersHLSL", folder.path() / "ShadersHLSL",
           fs::copy_options::recursive);
  setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
  std::string app = folder.path().string() + "/";
  for (char& c : app)
    if (c == '/') c = '\\';
  std::memcpy(szAppPath, app.c_str(), app.size() + 1);
  file_shell_path_cache_clear();

  double cold = 0, warm = 0;
  int runs = 0;
  for (auto _ : state) {
    fs::remove_all(folder.path() / "cache");
    file_shell_path_cache_clear();
    const double c = time_library();
    const double w = time_library();
    if (c < 0 || w < 0) {
      state.SkipWithError("the shader library did not initialise");
      return;
    }
    cold += c;
    warm += w;
    ++runs;
  }
  state.counters["cold_ms"] = cold / runs * 1000.0;
  state.counters["warm_ms"] = warm / runs * 1000.0;
  state.counters["ratio_cold_to_warm"] = warm > 0 ? cold / warm : 0.0;
}
BENCHMARK(BM_PostProcessShaders_WarmCacheVsColdCompile)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
