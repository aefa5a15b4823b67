// One frame's poll of a full controller table: the two mouse
// pseudo-controllers and 16 virtual joysticks (8 axes, 32 buttons, 4 hats)
// whose readings do not change, so the poll reads every device and sends
// nothing. Goal: under 50 us per frame; the run also reports allocations.
#include <benchmark/benchmark.h>

#include "core/src/api/debugr.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/joystick.h"
#include "core/src/platform/input/virtualjoystick.h"
#include "core/src/sim1/common/sim1_services.h"
#include "tests/support/sim_double.h"

#include "bench/alloc_counter.h"

namespace {

void BM_PollEighteenUnchangedControllers(benchmark::State& state) {
  DEBUGR_OPTIONS quiet;
  quiet.outputDebugString = false;
  debugr_init(&quiet);
  controls_services_install();
  if (!plat::input::VirtualJoystickStart()) {
    state.SkipWithError("no controller subsystem");
    return;
  }
  for (int i = 0; i < MAX_JOYSTICKS - 2; ++i) {
    plat::input::VirtualJoystickDesc d;
    d.axes = 8;
    d.buttons = 32;
    d.hats = 4;
    d.vendor = 0x1234;
    d.product = static_cast<std::uint16_t>(0x100 + i);
    d.name = "Bench Stick";
    const int h = plat::input::VirtualJoystickAttach(d);
    // Moved once, so each reads as an active stick.
    plat::input::VirtualJoystickAxis(h, 0, 1000);
  }
  joystick_init();
  static ozv_test::SimDouble user;
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&user); };
  joystick_frame_poll(0, nullptr);
  joystick_frame_poll(0, nullptr);
  state.counters["controllers"] = joystick_count();
  bench::TimePerCall(state, "poll", [] { joystick_frame_poll(0, nullptr); });
  g_Sim1Services.UserSimGet = nullptr;
  joystick_deinit();
  plat::input::VirtualJoystickDetachAll();
}

}  // namespace

BENCHMARK(BM_PollEighteenUnchangedControllers);

BENCHMARK_MAIN();
