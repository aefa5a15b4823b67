// One scheduler step over 40 synchronous groups of 500 items each, against
// a plain loop making the same 20000 virtual calls. The goal is at most 3x
// the loop's cost per item call, and no allocation during a step; each run
// reports both.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/simscheduler/simscheduler.h"

#include "bench/alloc_counter.h"

namespace {

constexpr int kGroups = 40;
constexpr int kItemsPerGroup = 500;
constexpr double kFrame = 1.0 / 60;

class Work final : public ISimulateCallback {
 public:
  void Simulate(double step) override { m_total += step; }
  double m_total = 0.0;
};

struct Setup {
  Setup() : work(kGroups * kItemsPerGroup) {
    char name[32];
    for (int g = 0; g < kGroups; ++g) {
      std::snprintf(name, sizeof name, "Group%02d", g);
      TSmartPtr<ISimScheduleGroup> group = g_SimScheduler.CreateScheduleGroup(name);
      // A 1/60 s frame is one step of every item.
      group->SetMinMaxPeriods(1.0 / 120, 1.0 / 30);
      group->SetSynchronous(true);
      group->SetActive(true);
      for (int i = 0; i < kItemsPerGroup; ++i) group->AddItem(&work[g * kItemsPerGroup + i], false);
      groups.push_back(group);
    }
    for (Work& w : work) plain.push_back(&w);
  }
  ~Setup() {
    for (auto& group : groups) {
      group->RemoveAllItems();
      g_SimScheduler.RemoveScheduleGroup(group);
    }
  }
  std::vector<Work> work;
  std::vector<ISimulateCallback*> plain;
  std::vector<TSmartPtr<ISimScheduleGroup>> groups;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SimulateAgainstAPlainLoop(benchmark::State& state) {
  // The step's trace would time the terminal, not the scheduler.
  DEBUGR_OPTIONS quiet;
  quiet.outputDebugString = false;
  debugr_init(&quiet);
  Setup setup;
  g_SimScheduler.Simulate(kFrame);  // first step: anything lazily made is made now
  double scheduler = 0, loop = 0;
  long long allocations = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const long long before = bench::allocations();
    auto start = std::chrono::steady_clock::now();
    g_SimScheduler.Simulate(kFrame);
    scheduler += seconds_since(start);
    allocations += bench::allocations() - before;

    start = std::chrono::steady_clock::now();
    ISimulateCallback* const* calls = setup.plain.data();
    const std::size_t count = setup.plain.size();
    for (std::size_t i = 0; i < count; ++i) calls[i]->Simulate(kFrame);
    benchmark::ClobberMemory();
    loop += seconds_since(start);
    ++steps;
  }
  const double itemCalls = static_cast<double>(steps) * kGroups * kItemsPerGroup;
  state.counters["ns_per_item_call"] = itemCalls > 0 ? scheduler * 1e9 / itemCalls : 0;
  state.counters["ns_per_plain_call"] = itemCalls > 0 ? loop * 1e9 / itemCalls : 0;
  state.counters["ratio_to_plain_loop"] = loop > 0 ? scheduler / loop : 0;
  state.counters["allocations_per_step"] = steps > 0 ? static_cast<double>(allocations) / steps : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(itemCalls));
}

}  // namespace

BENCHMARK(BM_SimulateAgainstAPlainLoop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
