// The force manager's step: summing 12 registered forces against calling
// the same 12 callbacks directly (goal: at most twice the cost, and no
// allocation).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/alloc_counter.h"
#include "core/src/sim1/common/simforces.h"

namespace {

constexpr int kForces = 12;

// A force with a little arithmetic, as a real one has.
struct Source {
  double gain;
  void Force(double dt, double* f, double* m) {
    f[0] = gain * dt;
    f[1] = -gain;
    f[2] = gain * 0.5;
    m[0] = gain * 0.25;
    m[1] = dt;
    m[2] = -dt;
  }
};

void BM_ForceManagerVsDirectCalls(benchmark::State& state) {
  Source sources[kForces];
  TForceCallback<Source> callbacks[kForces];
  CForceMgr mgr;
  for (int i = 0; i < kForces; ++i) {
    sources[i].gain = i + 1;
    callbacks[i] = TForceCallback<Source>(&sources[i], &Source::Force);
    mgr.RegisterForce(("Force" + std::to_string(i)).c_str(), &callbacks[i]);
  }
  IForceCallback* direct[kForces];
  for (int i = 0; i < kForces; ++i) direct[i] = &callbacks[i];

  constexpr int kSteps = 20000;
  double managerSeconds = 0, directSeconds = 0;
  long long allocations = 0;
  long long steps = 0;
  for (auto _ : state) {
    double force[3], moment[3];
    const long long before = bench::allocations();
    auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) {
      mgr.CalculateBodyForcesAndMoments(0.016, force, moment);
      benchmark::DoNotOptimize(force);
      benchmark::DoNotOptimize(moment);
    }
    auto t1 = std::chrono::steady_clock::now();
    allocations += bench::allocations() - before;
    for (int s = 0; s < kSteps; ++s) {
      double total[6] = {};
      for (IForceCallback* cb : direct) {
        double f[3] = {}, m[3] = {};
        cb->ForceCb(0.016, f, m);
        for (int k = 0; k < 3; ++k) {
          total[k] += f[k];
          total[3 + k] += m[k];
        }
      }
      benchmark::DoNotOptimize(total);
    }
    auto t2 = std::chrono::steady_clock::now();
    managerSeconds += std::chrono::duration<double>(t1 - t0).count();
    directSeconds += std::chrono::duration<double>(t2 - t1).count();
    steps += kSteps;
  }
  state.counters["ns_per_step"] = managerSeconds * 1e9 / static_cast<double>(steps);
  state.counters["ns_per_direct_step"] = directSeconds * 1e9 / static_cast<double>(steps);
  state.counters["ratio_manager_to_direct"] = directSeconds > 0 ? managerSeconds / directSeconds : 0;
  state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_ForceManagerVsDirectCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
