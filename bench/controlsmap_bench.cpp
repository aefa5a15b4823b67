// One key message routed through the four keyboard maps a flight has (a
// client group at 1, a gauge map, the slew map, the main map with the
// shipped document's size), found in the last: the held-key scan of each
// map and the lookups. The event goes nowhere (no controls started), so
// this is the routing alone. Reports time and allocations per message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/platform/win/winuser.h"

#include "bench/alloc_counter.h"

namespace {

void BM_KeyMessageThroughFourMaps(benchmark::State& state) {
  DEBUGR_OPTIONS quiet;
  quiet.outputDebugString = false;
  debugr_init(&quiet);
  std::vector<std::unique_ptr<IControlsMap>> maps;
  const std::uint32_t priorities[] = {1, IControlsMap::PRIORITY_KEYBOARD, CONTROLS_MAP_PRIORITY_SLEW,
                                      CONTROLS_MAP_PRIORITY_MAIN};
  for (std::uint32_t p : priorities) {
    IControlsMap* m = nullptr;
    IControlsMap_New(&m);
    m->SetPriorityAfter(p);
    m->Enable();
    maps.emplace_back(m);
  }
  // Letters and digits with and without CTRL in the main map; the others
  // hold function keys only.
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char one[] = {c, 0};
    const char ctrl[] = {'C', 'T', 'R', 'L', '+', c, 0};
    maps[3]->AddMaskable(one, 1, 0x10019, 0, 0, 0);
    maps[3]->AddMaskable(ctrl, 6, 0x10022, 0, 0, 0);
  }
  for (int f = 1; f <= 12; ++f) {
    char text[8];
    std::snprintf(text, sizeof text, "F%d", f);
    for (int m = 0; m < 3; ++m) maps[m]->AddMaskable(text, static_cast<std::uint32_t>(std::strlen(text)), 0x10034, 0, 0, 0);
  }
  controls_map_key_message(WM_KEYDOWN, 'P', 0);
  bench::TimePerCall(state, "message", [&] { benchmark::DoNotOptimize(controls_map_key_message(WM_KEYDOWN, 'P', 0)); });
}

}  // namespace

BENCHMARK(BM_KeyMessageThroughFourMaps);

BENCHMARK_MAIN();
