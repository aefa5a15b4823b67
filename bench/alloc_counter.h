// Counts every allocation of the benchmark program: the C library's
// allocator functions are wrapped, and the private heap sits on them too.
// Include from exactly one source file of a benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }

// Runs `call` once per iteration and records "ns_per_<item>" and
// "allocations_per_<item>".
template <class Call>
void TimePerCall(benchmark::State& state, const std::string& item, Call call) {
  long long allocated = 0;
  std::int64_t calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const long long before = allocations();
    call();
    allocated += allocations() - before;
    ++calls;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["ns_per_" + item] = calls > 0 ? seconds * 1e9 / static_cast<double>(calls) : 0;
  state.counters["allocations_per_" + item] = calls > 0 ? static_cast<double>(allocated) / static_cast<double>(calls) : 0;
  state.SetItemsProcessed(calls);
}
}  // namespace bench

extern "C" void* malloc(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
