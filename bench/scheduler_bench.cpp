// The job scheduler's cheap paths: deciding not to yield inside a job (one
// time-stamp reading and a comparison) and a fiber switch, against a thread
// hand-off over events as the baseline a fiber switch replaces.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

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

}  // namespace

BENCHMARK_MAIN();
