// One key event through the controls' entry: the gates (with the realism
// lock's flag look-up), the key-hold timer and a walk over six registries
// (an observer, three module registries, the forwarding registry that
// broadcasts the key-press chain, the built-in actions), none of which
// stops it. Goal: under 1 us per event and no allocation; each run reports
// both.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>

#include "core/src/api/debugr.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsactions.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/eventtokens.h"
#include "core/src/controls/keyhandlers.h"
#include "core/src/flight/flight_iface.h"

#include "bench/alloc_counter.h"

namespace {

void observe(CONTROLS_ACTION_RECORD*) {}

struct Setup {
  Setup() {
    controls_services_install();
    IControlsData_New(&tokens);
    tokens->Add(g_ControlsEventTokens, CONTROLS_EVENT_TOKEN_COUNT);
    const CONTROLS_ACTION any[] = {{CONTROLS_EVENT_ANY, &observe}};
    const CONTROLS_ACTION forward[] = {{CONTROLS_EVENT_ANY, &key_chain_forward}};
    const CONTROLS_ACTION module[] = {{KEY_TOGGLE_AIRPORT_NAME_DISPLAY, &observe}};
    controls_actions_new(&r[0]);
    r[0]->SetPriorityAfter(1);
    r[0]->Register(any, 1);
    for (int i = 1; i <= 3; ++i) {
      controls_actions_new(&r[i]);
      r[i]->Register(module, 1);
    }
    controls_actions_new(&r[4]);
    r[4]->Register(forward, 1);
    controls_actions_new(&r[5]);
    r[5]->SetPriorityAfter(CONTROLS_PRIORITY_BUILTIN);
    r[5]->Register(ActionsList, ACTIONS_LIST_COUNT);
    g_FlightServices.MissionRealismOverridesValid = [] { return true; };
  }
  ~Setup() {
    for (IControlsActions* x : r) delete x;
    delete tokens;
    g_FlightServices.MissionRealismOverridesValid = nullptr;
  }
  IControlsActions* r[6] = {};
  IControlsData* tokens = nullptr;
};

void BM_OneEventThroughTheGatesAndSixRegistries(benchmark::State& state) {
  DEBUGR_OPTIONS quiet;
  quiet.outputDebugString = false;
  debugr_init(&quiet);
  Setup setup;
  CONTROL_EVENT event = {KEY_THROTTLE_INCR, CONTROL_SOURCE_KEYBOARD, 0, 0};
  std::uint32_t result = 0;
  ControlsEventProc(&event, &result, nullptr);  // anything made lazily is made now
  bench::TimePerCall(state, "event", [&] { ControlsEventProc(&event, &result, nullptr); });
}

}  // namespace

BENCHMARK(BM_OneEventThroughTheGatesAndSixRegistries);

BENCHMARK_MAIN();
