// The private heap against the C library: allocation and release of 16 B to
// 4 KiB, fills included, on one thread and on eight. The goal is no slower
// than malloc + free at 1 KiB and below; each run reports that ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/src/api/apimem.h"

namespace {

constexpr int kBatch = 64;

template <bool Heap>
double run_batches(std::uint32_t size, std::int64_t rounds) {
  void* blocks[kBatch];
  auto start = std::chrono::steady_clock::now();
  for (std::int64_t r = 0; r < rounds; ++r) {
    for (int i = 0; i < kBatch; ++i) {
      if constexpr (Heap) {
        memory_alloc_new(1, size, &blocks[i], 0);
      } else {
        blocks[i] = std::malloc(size);
      }
      benchmark::DoNotOptimize(blocks[i]);
    }
    for (int i = 0; i < kBatch; ++i) {
      if constexpr (Heap) {
        memory_free(&blocks[i]);
      } else {
        std::free(blocks[i]);
      }
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeapVsMalloc(benchmark::State& state) {
  const auto size = static_cast<std::uint32_t>(state.range(0));
  double heap = 0, crt = 0;
  for (auto _ : state) {
    heap += run_batches<true>(size, 50);
    crt += run_batches<false>(size, 50);
  }
  state.counters["ratio_heap_to_malloc"] =
      benchmark::Counter(crt > 0 ? heap / crt : 0, benchmark::Counter::kAvgThreads);
  state.SetItemsProcessed(state.iterations() * 50 * kBatch);
}

}  // namespace

BENCHMARK(BM_HeapVsMalloc)->RangeMultiplier(4)->Range(16, 4096)->Threads(1)->Threads(8)->UseRealTime();

BENCHMARK_MAIN();
