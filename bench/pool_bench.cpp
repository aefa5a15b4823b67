// Memory pools and the lock-free stack under them. A pool of 64-byte blocks
// against the private heap and malloc at the same size, on one thread and
// on eight sharing the pool (goals: the pool at least 3x the heap's speed,
// and eight threads at least 4x one thread's throughput); and push/pop
// pairs on one shared LFStack at 1, 4 and 16 threads, for its scaling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/bench_util.h"
#include "core/src/api/apimem.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/libraries/lf/lf.h"

namespace {

using Block = TBitBlockPool<64, 1024>;
constexpr std::uint32_t kBlockBytes = sizeof(Block);
// Blocks held at once by one thread: 8 threads x 64 stay inside one page.
constexpr int kBatch = 64;
constexpr int kRounds = 2000;
constexpr double kPairsPerThread = static_cast<double>(kBatch) * kRounds;

enum class Source { kPool, kHeap, kMalloc };

template <Source S>
void Churn(int) {
  void* blocks[kBatch];
  for (int r = 0; r < kRounds; ++r) {
    for (void*& b : blocks) {
      if constexpr (S == Source::kPool) {
        b = Block::GetMemoryPool().Allocate(kBlockBytes);
      } else if constexpr (S == Source::kHeap) {
        memory_alloc_new(MEMORY_KIND_DEFAULT, kBlockBytes, &b, 0);
      } else {
        b = std::malloc(kBlockBytes);
      }
      benchmark::DoNotOptimize(b);
    }
    for (void*& b : blocks) {
      if constexpr (S == Source::kPool) {
        Block::GetMemoryPool().Deallocate(b);
      } else if constexpr (S == Source::kHeap) {
        memory_free(&b);
      } else {
        std::free(b);
      }
    }
  }
}

struct Times {
  double pool = 0, heap = 0, crt = 0;
  void Add(int threads) {
    pool += ozv_bench::TimeThreads(threads, Churn<Source::kPool>);
    heap += ozv_bench::TimeThreads(threads, Churn<Source::kHeap>);
    crt += ozv_bench::TimeThreads(threads, Churn<Source::kMalloc>);
  }
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

void BM_PoolVsHeap(benchmark::State& state) {
  // The first page is made outside the timing.
  Churn<Source::kPool>(0);
  Times one, eight;
  for (auto _ : state) {
    one.Add(1);
    eight.Add(8);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pool_mpairs_1t"] = Ratio(kPairsPerThread * n, one.pool) / 1e6;
  state.counters["pool_mpairs_8t"] = Ratio(8 * kPairsPerThread * n, eight.pool) / 1e6;
  state.counters["pool_over_heap_1t"] = Ratio(one.heap, one.pool);
  state.counters["pool_over_heap_8t"] = Ratio(eight.heap, eight.pool);
  state.counters["pool_over_malloc_1t"] = Ratio(one.crt, one.pool);
  state.counters["pool_over_malloc_8t"] = Ratio(eight.crt, eight.pool);
  // Throughput at eight threads over one thread's (same work per thread).
  state.counters["pool_scaling_8t"] = Ratio(8 * one.pool, eight.pool);
  state.counters["heap_scaling_8t"] = Ratio(8 * one.heap, eight.heap);
  state.counters["malloc_scaling_8t"] = Ratio(8 * one.crt, eight.crt);
}
BENCHMARK(BM_PoolVsHeap)->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int kStackOps = 200000;

void BM_LFStackScaling(benchmark::State& state) {
  LFStack* stack = LFStackCreate(256, 0);
  const auto body = [stack](int thread) {
    // Values are never null; each thread pushes its own.
    void* value = reinterpret_cast<void*>(static_cast<std::uintptr_t>(thread + 1) << 4);
    for (int i = 0; i < kStackOps; ++i) {
      LFStackPush(stack, value);
      benchmark::DoNotOptimize(LFStackPop(stack));
    }
  };
  const int counts[] = {1, 4, 16};
  double seconds[3] = {};
  for (auto _ : state)
    for (int k = 0; k < 3; ++k) seconds[k] += ozv_bench::TimeThreads(counts[k], body);
  LFStackDestroy(stack);
  const double n = static_cast<double>(state.iterations());
  double mops[3];
  for (int k = 0; k < 3; ++k) mops[k] = Ratio(counts[k] * kStackOps * n, seconds[k]) / 1e6;
  state.counters["mpairs_1t"] = mops[0];
  state.counters["mpairs_4t"] = mops[1];
  state.counters["mpairs_16t"] = mops[2];
  state.counters["scaling_4t"] = Ratio(mops[1], mops[0]);
  state.counters["scaling_16t"] = Ratio(mops[2], mops[0]);
}
BENCHMARK(BM_LFStackScaling)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
