#include "core/src/shell/framelimiter.h"

#include <algorithm>
#include <cmath>

#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/shell/debugmenu_iface.h"

namespace {

// The average reacts to a slow frame by 1/30 of the difference, and stays
// within 10 ms and 100 ms whatever happens.
constexpr double kAverageWeight = 1.0 / 30.0;
constexpr double kMinAverage = 0.01;
constexpr double kMaxAverage = 0.1;
// The job budget ends this long before the deadline.
constexpr double kDeadlineMargin = 0.0001;

struct LimiterState {
  FrameRateLimiter sim;
  FrameRateLimiter ui;
  LimiterState() {
    exec_limiter_reset(sim);
    exec_limiter_reset(ui);
  }
};

LimiterState& state() {
  static LimiterState s;
  return s;
}

double now() { return clock_seconds_get(); }

void read_fiber_settings(FrameRateLimiter& limiter) {
  configuration_float_get_private("MAIN", "FIBER_FRAME_TIME_FRACTION", &limiter.fiberFraction, nullptr, 0);
  configuration_float_get_private("MAIN", "MIN_FIBER_TIME_SEC", &limiter.minFiberTime, nullptr, 0);
  configuration_float_get_private("MAIN", "MAX_FIBER_TIME_SEC", &limiter.maxFiberTime, nullptr, 0);
}

// Rows that show seconds as milliseconds; the user data is the field.
void milliseconds_row(void* userData, int write, void* value) {
  auto* seconds = static_cast<double*>(userData);
  auto* shown = static_cast<double*>(value);
  if (!seconds || !shown) return;
  if (write) {
    *seconds = *shown / 1000.0;
  } else {
    *shown = *seconds * 1000.0;
  }
}

void update_button(void*, int, void*) {
  FrameRateLimiter& sim = exec_sim_limiter();
  sim.desiredFrameLen = sim.fpsLimit ? 1.0 / sim.fpsLimit : 0.0;
}

}  // namespace

void exec_limiter_window_open() {
  if (!g_ShellServices.ParamEditCreate) return;
  IParamEdit* edit = g_ShellServices.ParamEditCreate("Frame Rate Limiter", 1);
  if (!edit) return;
  FrameRateLimiter& sim = exec_sim_limiter();
  const auto callback = reinterpret_cast<void*>(&milliseconds_row);
  edit->AddParam(PARAM_KIND_UINT, "Limit (fps)", &sim.fpsLimit, 0, 0, 100, 0, 100, nullptr);
  edit->AddParam(PARAM_KIND_DOUBLE, "Fiber budget (%)", &sim.fiberFraction, 0, 0, 1, 0, 1, nullptr);
  edit->AddParam(PARAM_KIND_DOUBLE_CALLBACK, "Min Fiber Time (ms)", callback, 0, 0, 1000, 0, 1000,
                 &sim.minFiberTime);
  edit->AddParam(PARAM_KIND_DOUBLE_CALLBACK, "Max Fiber Time (ms)", callback, 0, 0, 1000, 0, 1000,
                 &sim.maxFiberTime);
  const DWORD shown = PARAM_KIND_DOUBLE_CALLBACK | PARAM_FLAG_REFRESH | PARAM_FLAG_READ_ONLY;
  edit->AddParam(shown, "Desired Frame Len (ms)", callback, 0, 0, 1000, 0, 1000, &sim.desiredFrameLen);
  edit->AddParam(shown, "Average Render Len (ms)", callback, 0, 0, 1000, 0, 1000, &sim.averageRenderLen);
  edit->AddParam(PARAM_KIND_BUTTON, "Update", reinterpret_cast<void*>(&update_button), 0, 0, 0, 0, 0, nullptr);
}

FrameRateLimiter& exec_sim_limiter() { return state().sim; }
FrameRateLimiter& exec_ui_limiter() { return state().ui; }

void exec_limiter_reset(FrameRateLimiter& limiter) {
  limiter = FrameRateLimiter{};
  limiter.frameOpen = 1;
  limiter.fiberFraction = 0.2;
  limiter.minFiberTime = 0.001;
  limiter.maxFiberTime = 0.1;
}

void exec_limiter_stamp(FrameRateLimiter& limiter) {
  limiter.frameStart = now();
  limiter.frameOpen = 1;
  limiter.stampedThisPass = 1;
}

int exec_limiter_time_left(FrameRateLimiter& limiter) {
  const double t = now();
  if (limiter.frameOpen) {
    limiter.frameOpen = 0;
    const double elapsed = std::max(0.0, t - limiter.frameStart);
    limiter.averageRenderLen += (elapsed - limiter.averageRenderLen) * kAverageWeight;
    limiter.averageRenderLen = std::clamp(limiter.averageRenderLen, kMinAverage, kMaxAverage);
    limiter.deadline = t + limiter.averageRenderLen * limiter.fiberFraction;
    if (limiter.fpsLimit) limiter.deadline = std::max(limiter.deadline, limiter.frameStart + limiter.desiredFrameLen);
  } else if (limiter.fpsLimit == 0) {
    return 0;
  }
  const double micros = std::max(0.0, limiter.deadline - t - kDeadlineMargin) * 1e6;
  // A fraction from the settings file may be absurd; the budget stays an int.
  if (!(micros < 2147483647.0)) return micros >= 0 ? 2147483647 : 0;
  return static_cast<int>(std::lround(micros));
}

void exec_limiter_set_fps(FrameRateLimiter& limiter, int limit) {
  limiter.fpsLimit = static_cast<DWORD>(std::max(0, limit));
  limiter.desiredFrameLen = limit >= 1 ? 1.0 / limit : 0.0;
}

void exec_limiter_config_read() {
  read_fiber_settings(exec_sim_limiter());
  read_fiber_settings(exec_ui_limiter());
}

void exec_limiter_menu_append() {
  MENU_ITEM_DEF item = {IDM_DEBUG1, IDM_CALLBACK_FIRST, 0, 0, nullptr, "Frame Rate Limiter", nullptr,
                       &exec_limiter_window_open};
  menu_append_common(&item);
}
