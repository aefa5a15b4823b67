// The world information of many AI objects: how often each asks the
// surface below it, and what one update costs when it asks nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/src/g3d/g3d_iface.h"
#include "core/src/sim1/common/modulesim.h"

namespace {

long long g_queries = 0;

// Level ground at sea level everywhere; every query is counted.
int counting_surface(const LATLONALT*, SURFACE_INFO* info, unsigned) {
  ++g_queries;
  *info = SURFACE_INFO{};
  return 1;
}

constexpr int kObjects = 1000;
constexpr int kHertz = 60;
constexpr int kSeconds = 60;

void BM_WorldUpdateOfAIObjects(benchmark::State& state) {
  g_G3dServices.GetSurfaceInfo = &counting_surface;
  std::vector<std::unique_ptr<ModuleSim>> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto sim = std::make_unique<ModuleSim>(nullptr, "Airplane", 0);
    // Spread between the ground and 1000 ft.
    sim->SetAltitudeFeet(i % 1000);
    sim->m_fSimulatedTime = 1.0f;
    sim->m_World.Init(sim.get());
    objects.push_back(std::move(sim));
  }
  double perObjectPerSecond = 0.0;
  for (auto _ : state) {
    g_queries = 0;
    for (int frame = 0; frame < kHertz * kSeconds; ++frame)
      for (auto& sim : objects) sim->m_World.Update(1.0 / kHertz);
    perObjectPerSecond = static_cast<double>(g_queries) / (kObjects * kSeconds);
  }
  state.counters["queries_per_object_second"] = perObjectPerSecond;
  g_G3dServices.GetSurfaceInfo = nullptr;
}
BENCHMARK(BM_WorldUpdateOfAIObjects)->Iterations(1)->Unit(benchmark::kMillisecond);

// One update that finds every countdown still running.
void BM_WorldUpdateWithoutQuery(benchmark::State& state) {
  g_G3dServices.GetSurfaceInfo = &counting_surface;
  ModuleSim sim(nullptr, "Airplane", 0);
  sim.SetAltitudeFeet(5000);
  sim.m_fSimulatedTime = 1.0f;
  sim.m_World.Init(&sim);
  std::int64_t updates = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Countdowns of a few seconds: 1 us steps never reach a query.
    sim.m_World.m_Surface.m_fCountdown = 5.0f;
    sim.m_World.m_Weather.m_fCountdown = 5.0f;
    sim.m_World.m_MagVar.m_fCountdown = 5.0f;
    sim.m_World.Update(1e-6);
    ++updates;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["ns_per_update"] = updates ? ns / static_cast<double>(updates) : 0.0;
  g_G3dServices.GetSurfaceInfo = nullptr;
}
BENCHMARK(BM_WorldUpdateWithoutQuery);

}  // namespace

BENCHMARK_MAIN();
