// Configuration files: parsing a 1 MiB .CFG file (goal: at least 50 MB/s)
// and reading an integer of the main configuration file once its reader is
// cached (goal: at most 100 ns a call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "core/src/api/config/config.h"
#include "core/src/platform/shell/paths.h"

namespace {

// Sections of a couple of dozen keys with comments and blank lines, the
// shape of aircraft and scenery files.
std::string MakeCfg(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 4096);
  char line[160];
  for (int s = 0; text.size() < bytes; ++s) {
    std::snprintf(line, sizeof line, "[Section.%d]\r\n// settings of part %d\r\n", s, s);
    text += line;
    for (int k = 0; k < 24; ++k) {
      std::snprintf(line, sizeof line, "key_%02d=%d, %.4f, text %d ; note\r\n", k, s * 31 + k, s * 0.25 + k, k);
      text += line;
    }
    text += "\r\n";
  }
  return text;
}

void BM_ParseCfg(benchmark::State& state) {
  const std::string text = MakeCfg(1u << 20);
  int sections = 0;
  for (auto _ : state) {
    CONFIG_READER reader("bench.cfg", text.data(), static_cast<DWORD>(text.size()));
    sections = reader.SectionCount();
    benchmark::DoNotOptimize(sections);
  }
  if (sections < 1000) state.SkipWithError("the generated file did not parse into its sections");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["mb_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * text.size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseCfg)->Unit(benchmark::kMillisecond);

void BM_CachedIntGet(benchmark::State& state) {
  ozv_bench::ScratchFolder folder("ozv-config-bench");
  const auto file = folder.path() / "ozv.cfg";
  std::ofstream(file) << "[Main]\r\nUser=pilot\r\nValue=42\r\n[Display]\r\nWidth=1024\r\n";
  std::string programPath;
  plat::shell::program_path_from_real(file.string(), programPath);
  configuration_main_file_set(programPath.c_str());
  int value = 0;
  configuration_int_get("Main", "Value", &value);
  if (value != 42) {
    state.SkipWithError("the main configuration file was not read");
  } else {
    for (auto _ : state) {
      configuration_int_get("Main", "Value", &value);
      benchmark::DoNotOptimize(value);
    }
  }
  config_deinit();
  configuration_main_file_set(nullptr);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedIntGet);

}  // namespace

BENCHMARK_MAIN();
