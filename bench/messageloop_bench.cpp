// One pass of the message loop with an empty queue and one frame whose body
// does nothing: the loop's own overhead per frame (goal: at most 5 us).
// The main window is shown and active, so no pass sleeps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/src/api/apiapp.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/platform/win/message.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/shell/messageloop.h"
#include "core/src/shell/startupstate.h"

namespace {

class ActiveWindow final : public IMainWindow {
 public:
  bool IsFullScreen() override { return false; }
  HWND GetHWnd() override { return nullptr; }
  LRESULT HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    *handled = false;
    return 0;
  }
  bool IsAppActive() override { return true; }
  bool IsVisible() override { return true; }
};

benchmark::State* g_state = nullptr;
void Frame() {
  if (!g_state->KeepRunning()) plat::win::PostQuitMessage(0);
}
DWORD Tick() { return 0; }
void NoSleep(DWORD) {}

void BM_EmptyPassWithOneFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ActiveWindow window;
  g_pMainWindow = &window;
  startup_state().runFlag = 1;
  // The loop tells the unit-test manager it is up; the manager wants the
  // program's folder.
  std::snprintf(szAppPath, sizeof szAppPath, "\\tmp\\");
  static const MESSAGE_LOOP_TIME kTime = {Tick, NoSleep};
  message_loop_time_set(&kTime);
  const APPLICATION_CALLBACKS callbacks = {nullptr, nullptr, Frame, nullptr};
  application_callbacks_set(&callbacks);
  g_state = &state;

  const auto start = std::chrono::steady_clock::now();
  application_message_loop();
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double passes = static_cast<double>(state.iterations());
  state.counters["overhead_us_per_pass"] = passes > 0 ? us / passes : 0;

  application_callbacks_set(nullptr);
  message_loop_time_set(nullptr);
  g_pMainWindow = nullptr;
}
BENCHMARK(BM_EmptyPassWithOneFrame);

}  // namespace

BENCHMARK_MAIN();
