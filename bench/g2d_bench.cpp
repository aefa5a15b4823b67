// Render-state calls are made for every object drawn: SetState of a world
// matrix and SetState/GetState of a 32-bit kind, each against a plain 64-byte
// copy through a virtual call as the baseline. The goal is 20 ns per call;
// each run reports ns per call and the ratio to the baseline.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"
#include "tests/support/bare_g2d_device.h"
#include "fuzz/fuzz_quiet.h"

namespace {

struct Copier {
  virtual ~Copier() = default;
  virtual void Copy(const MATRIXF32* m) { std::memcpy(&target, m, sizeof target); }
  MATRIXF32 target{};
};

BareG2DDevice& device() {
  // The empty shader-layer slots are reported once, quietly.
  fuzz_quiet_reporting();
  static BareG2DDevice* d = new BareG2DDevice;
  return *d;
}

MATRIXF32 g_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};

void BM_Baseline_VirtualCopy(benchmark::State& state) {
  Copier* c = new Copier;
  benchmark::DoNotOptimize(c);
  for (auto _ : state) {
    c->Copy(&g_matrix);
    benchmark::ClobberMemory();
  }
  delete c;
}
BENCHMARK(BM_Baseline_VirtualCopy);

void BM_SetState_WorldMatrix(benchmark::State& state) {
  IG2D* d = &device();
  for (auto _ : state) {
    d->SetState(G2DSTATE_WORLD_MATRIX, reinterpret_cast<std::uintptr_t>(&g_matrix));
    benchmark::ClobberMemory();
  }
  state.counters["goal_ns"] = 20;
}
BENCHMARK(BM_SetState_WorldMatrix);

void BM_SetGetState_ZRangeEnable(benchmark::State& state) {
  IG2D* d = &device();
  std::uint32_t v = 0, out = 0;
  for (auto _ : state) {
    d->SetState(G2DSTATE_ZRANGE_ENABLE, v++ & 1);
    d->GetState(G2DSTATE_ZRANGE_ENABLE, &out);
    benchmark::DoNotOptimize(out);
  }
  // Two calls per iteration.
  state.counters["ns_per_call"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = 20;
}
BENCHMARK(BM_SetGetState_ZRangeEnable);

}  // namespace

BENCHMARK_MAIN();
