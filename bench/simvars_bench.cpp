// Looking simulation variables up by name: every name and every old alias
// in turn, mixed case as clients send them; and reading the base's numbers
// in the units clients ask for. The figures are per lookup and per read.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"

namespace {

std::vector<std::string> all_names() {
  std::vector<std::string> names;
  for (int id = 0; id < NUM_SIMVAR; ++id) names.emplace_back(g_SimVarNames[id]);
  for (const SimVarAlias& alias : g_SimVarAliases) names.emplace_back(alias.name);
  // Clients write them in lower case as often as not.
  for (std::size_t i = 0; i < names.size(); i += 2)
    for (char& c : names[i]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return names;
}

void BM_SimVarLookupAllNames(benchmark::State& state) {
  const std::vector<std::string> names = all_names();
  std::int64_t lookups = 0;
  const long long allocationsBefore = bench::allocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::string& n : names) {
      int id = 0, index = 0;
      benchmark::DoNotOptimize(simvar_lookup_name(n.c_str(), &id, &index));
      benchmark::DoNotOptimize(id);
    }
    lookups += static_cast<std::int64_t>(names.size());
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const long long allocations = bench::allocations() - allocationsBefore;
  state.SetItemsProcessed(lookups);
  state.counters["ns_per_lookup"] = lookups ? ns / static_cast<double>(lookups) : 0.0;
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SimVarLookupAllNames);

// Base variables a gauge reads every frame, three of four in a unit other
// than the native one.
void BM_SimVarBaseNumberRead(benchmark::State& state) {
  ModuleSim sim(nullptr, "Airplane", 0);
  sim.SetHeadingRadians(-1.0);
  sim.SetAltitudeFeet(5000.0);
  sim.m_vWorldVelocity = {10.0, 0.0, 20.0};
  sim.m_World.m_Weather.m_WeatherData.seaLevelPressureMb = 1003.25f;
  static const struct {
    int id, units;
  } kReads[] = {{SIMVAR_PLANE_HEADING_DEGREES_TRUE, 65},
                {SIMVAR_PLANE_ALTITUDE, 0},
                {SIMVAR_VELOCITY_WORLD_X, 81},
                {SIMVAR_PRESSURE_ALTITUDE, 7}};
  ISim& object = sim;
  std::int64_t reads = 0;
  const long long allocationsBefore = bench::allocations();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const auto& r : kReads) {
      double value = 0.0;
      benchmark::DoNotOptimize(object.VarGet(r.id, r.units, &value, 0));
      benchmark::DoNotOptimize(value);
    }
    reads += 4;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const long long allocations = bench::allocations() - allocationsBefore;
  state.SetItemsProcessed(reads);
  state.counters["ns_per_read"] = reads ? ns / static_cast<double>(reads) : 0.0;
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SimVarBaseNumberRead);

}  // namespace

BENCHMARK_MAIN();
