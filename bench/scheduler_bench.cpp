// The job scheduler's cheap paths: deciding not to yield inside a job (one
// time-stamp reading and a comparison) and a fiber switch (goal: a round
// trip in at most 20 ns), against a thread hand-off over events as the
// baseline a fiber switch replaces; and the throughput of empty jobs over
// 1, 4 and all workers (goal: at least 1 M jobs/s on 16 cores).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/bench_util.h"

#include "core/src/api/chain/jobscheduler.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/platform/fiber/fiber.h"
#include "core/src/platform/sys/processor.h"
#include "core/src/platform/sys/sync.h"

namespace {

ULONGLONG lowest_processor() {
  ULONG_PTR process = 0, system = 0;
  plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system);
  return process & (~process + 1);
}

class LoopJob : public JobTemplate {
 public:
  explicit LoopJob(benchmark::State& state) : JobTemplate(FiberIDATC, 0), m_state(state) {}
  int RunJob() override {
    for (auto _ : m_state) benchmark::DoNotOptimize(chain_yield(0));
    return 0;
  }
  benchmark::State& m_state;
};

void BM_YieldDecisionInsideAJob(benchmark::State& state) {
  chain_processor_mask_source_set(lowest_processor);
  InitializeJobScheduler();
  StartJobScheduler();
  TSmartPtr<LoopJob> job = new LoopJob(state);
  job->SubmitJob();
  // A budget far longer than the run: the job never has to give way.
  chain_execute_jobs(1000000000);
  DeinitializeJobScheduler();
  chain_processor_mask_source_set(nullptr);
}
BENCHMARK(BM_YieldDecisionInsideAJob);

struct PingPong {
  void* home;
  void* other;
};

void pong(void* p) {
  auto* pp = static_cast<PingPong*>(p);
  for (;;) plat::fiber::SwitchToFiber(pp->home);
}

void BM_FiberSwitchRoundTrip(benchmark::State& state) {
  PingPong pp;
  pp.home = plat::fiber::ConvertThreadToFiber(nullptr);
  pp.other = plat::fiber::CreateFiber(64 * 1024, pong, &pp);
  for (auto _ : state) plat::fiber::SwitchToFiber(pp.other);
  plat::fiber::DeleteFiber(pp.other);
  plat::fiber::ConvertFiberToThread();
}
BENCHMARK(BM_FiberSwitchRoundTrip);

void BM_ThreadHandoffRoundTrip(benchmark::State& state) {
  HANDLE ping = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE pongEvent = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (plat::sys::WaitForSingleObject(ping, plat::sys::INFINITE) == plat::sys::WAIT_OBJECT_0 && !stop)
      plat::sys::SetEvent(pongEvent);
  });
  for (auto _ : state) {
    plat::sys::SetEvent(ping);
    plat::sys::WaitForSingleObject(pongEvent, plat::sys::INFINITE);
  }
  stop = true;
  plat::sys::SetEvent(ping);
  other.join();
  plat::sys::CloseHandle(ping);
  plat::sys::CloseHandle(pongEvent);
}
BENCHMARK(BM_ThreadHandoffRoundTrip);

// The lowest `count` processors the process may use (all when fewer).
ULONGLONG g_workerMask = 0;
ULONGLONG worker_mask() { return g_workerMask; }
ULONGLONG lowest_processors(int count) {
  ULONG_PTR process = 0, system = 0;
  plat::sys::GetProcessAffinityMask(plat::sys::GetCurrentProcess(), &process, &system);
  ULONGLONG mask = 0;
  for (int i = 0; i < 64 && count > 0; ++i) {
    if (process & (ULONGLONG{1} << i)) {
      mask |= ULONGLONG{1} << i;
      --count;
    }
  }
  return mask;
}

class EmptyJob : public JobTemplate {
 public:
  EmptyJob() : JobTemplate(FiberIDMiscShortLivedJobs, 1) {}
  int RunJob() override { return 0; }
};

constexpr int kJobs = 40000;

// Jobs per second for one batch of empty jobs submitted from the main
// thread, from the first submission until the last has run.
double RunBatch(std::vector<TSmartPtr<EmptyJob>>& jobs) {
  const auto start = ozv_bench::Clock::now();
  for (auto& job : jobs) job->SubmitJob();
  for (auto& job : jobs)
    while (job->GetState() != JOB_STATE_DONE) plat::sys::Sleep(0);
  return static_cast<double>(jobs.size()) / ozv_bench::SecondsSince(start);
}

// range(0): worker threads, beside the main thread's scheduler (which
// does not take worker jobs); 0 for every processor but the main one.
void BM_EmptyJobThroughput(benchmark::State& state) {
  const int available = __builtin_popcountll(lowest_processors(64));
  const int workers = state.range(0) > 0 ? static_cast<int>(state.range(0)) : available - 1;
  if (workers + 1 > available) {
    state.SkipWithError("fewer processors than workers asked for");
    return;
  }
  g_workerMask = lowest_processors(workers + 1);
  chain_processor_mask_source_set(worker_mask);
  InitializeJobScheduler();
  StartJobScheduler();
  std::vector<TSmartPtr<EmptyJob>> jobs;
  jobs.reserve(kJobs);
  for (int i = 0; i < kJobs; ++i) jobs.emplace_back(new EmptyJob);
  RunBatch(jobs);  // warms the queues' nodes and the workers
  double rate = 0;
  for (auto _ : state) rate += RunBatch(jobs);
  jobs.clear();
  DeinitializeJobScheduler();
  chain_processor_mask_source_set(nullptr);
  state.counters["workers"] = workers;
  state.counters["jobs_per_s"] = rate / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyJobThroughput)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->ArgName("workers")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
