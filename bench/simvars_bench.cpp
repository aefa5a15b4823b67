// Looking simulation variables up by name: every name and every old alias
// in turn, mixed case as clients send them. The figure is per lookup.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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
  state.SetItemsProcessed(lookups);
  state.counters["ns_per_lookup"] = lookups ? ns / static_cast<double>(lookups) : 0.0;
}
BENCHMARK(BM_SimVarLookupAllNames);

}  // namespace

BENCHMARK_MAIN();
