#include "core/src/shell/framelimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/debugmenu_iface.h"
#include "core/src/shell/executive.h"
#include "tests/core/src/shell/exec_fixture.h"
#include "tests/core/temp_folder.h"

namespace {

using namespace ozv_exec_test;

using FrameLimiterTest = ExecTest;

TEST_F(FrameLimiterTest, SliceFollowsTheAverageRenderLengthAndTheCap) {
  struct Case {
    const char* name;
    DWORD fps;
    double averageBefore;
    double renderSeconds;  // stamp to first query
    double laterSeconds;   // first to second query
    int first;             // microseconds
    int second;
  } cases[] = {
      // Without a cap: 0.2 x the average (clamped up to 10 ms), then nothing.
      {"no cap", 0, 0.0, 0.005, 0.001, 1900, 0},
      // A slow frame moves the average by 1/30 of the difference only.
      {"slow frame", 0, 0.03, 0.33, 0.0, 7900, 0},
      {"clamped above", 0, 0.1, 3.0, 0.0, 19900, 0},
      // With a cap the slice stretches to the frame length, and later
      // queries get what is left of it.
      {"capped", 30, 0.0, 1.0 / 256, 1.0 / 128, 29327, 21515},
      {"cap already used", 30, 0.0, 0.05, 0.0, 1900, 1900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRateLimiter limiter;
    exec_limiter_reset(limiter);
    exec_limiter_set_fps(limiter, static_cast<int>(c.fps));
    limiter.averageRenderLen = c.averageBefore;
    exec_limiter_stamp(limiter);
    InjectedClock::advance(c.renderSeconds);
    EXPECT_NEAR(exec_limiter_time_left(limiter), c.first, 2);
    InjectedClock::advance(c.laterSeconds);
    EXPECT_NEAR(exec_limiter_time_left(limiter), c.second, 2);
  }
}

TEST_F(FrameLimiterTest, FrameCapFromTheHardwareLimit) {
  struct Case {
    int limit;
    DWORD fps;
    double length;
  } cases[] = {{-5, 0, 0.0}, {0, 0, 0.0}, {1, 1, 1.0}, {24, 24, 1.0 / 24}, {60, 60, 1.0 / 60}};
  for (const Case& c : cases) {
    FrameRateLimiter limiter;
    exec_limiter_reset(limiter);
    exec_limiter_set_fps(limiter, c.limit);
    EXPECT_EQ(limiter.fpsLimit, c.fps);
    EXPECT_DOUBLE_EQ(limiter.desiredFrameLen, c.length);
  }
}

TEST_F(FrameLimiterTest, InitialValuesAndSettings) {
  const FrameRateLimiter& sim = exec_sim_limiter();
  EXPECT_EQ(sim.frameOpen, 1);
  EXPECT_DOUBLE_EQ(sim.fiberFraction, 0.2);
  EXPECT_DOUBLE_EQ(sim.minFiberTime, 0.001);
  EXPECT_DOUBLE_EQ(sim.maxFiberTime, 0.1);
  EXPECT_EQ(sim.fpsLimit, 0u);

  ozv_test::TempFolder folder;
  folder.write("s.cfg", "[MAIN]\nFIBER_FRAME_TIME_FRACTION=0.5\nMAX_FIBER_TIME_SEC=0.05\n");
  const std::string previous = configuration_main_file_get() ? configuration_main_file_get() : "";
  configuration_main_file_set((folder.program() + "\\s.cfg").c_str());
  menu_reset_for_tests();
  exec_limiter_init();
  configuration_main_file_set(previous.c_str());

  for (const FrameRateLimiter* l : {&exec_sim_limiter(), &exec_ui_limiter()}) {
    EXPECT_DOUBLE_EQ(l->fiberFraction, 0.5);
    EXPECT_DOUBLE_EQ(l->minFiberTime, 0.001);  // missing key: kept
    EXPECT_DOUBLE_EQ(l->maxFiberTime, 0.05);
  }
  EXPECT_EQ(exec_ui_limiter().fpsLimit, 24u);
  EXPECT_DOUBLE_EQ(exec_ui_limiter().desiredFrameLen, 1.0 / 24);
  EXPECT_EQ(menu_parked_count(IDM_DEBUG1), 1u);
  menu_reset_for_tests();
}

// Records the rows of the debug window and lets the test press its button.
class RecordingParamEdit : public IParamEdit {
 public:
  struct Row {
    DWORD kind;
    std::string label;
    void* target;
    void* userData;
  };
  void AddParam(DWORD kind, const char* label, void* target, DWORD, double, double, double, double,
                void* userData) override {
    rows.push_back({kind, label, target, userData});
  }
  std::vector<Row> rows;
};

TEST_F(FrameLimiterTest, DebugWindowEditsTheSimulationLimiter) {
  TScopedServices<ShellServices> shell(g_ShellServices);
  static RecordingParamEdit edit;
  edit.rows.clear();
  g_ShellServices.ParamEditCreate = [](const char* title, int) -> IParamEdit* {
    return std::string(title) == "Frame Rate Limiter" ? &edit : nullptr;
  };
  exec_limiter_window_open();

  std::vector<std::string> labels;
  for (const auto& row : edit.rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Limit (fps)", "Fiber budget (%)", "Min Fiber Time (ms)",
                                              "Max Fiber Time (ms)", "Desired Frame Len (ms)",
                                              "Average Render Len (ms)", "Update"}));
  FrameRateLimiter& sim = exec_sim_limiter();
  EXPECT_EQ(edit.rows[0].target, &sim.fpsLimit);
  EXPECT_EQ(edit.rows[4].kind & PARAM_FLAG_READ_ONLY, PARAM_FLAG_READ_ONLY);

  // Seconds show as milliseconds.
  auto row_callback = reinterpret_cast<PARAM_CALLBACK>(edit.rows[2].target);
  double shown = 0;
  row_callback(edit.rows[2].userData, 0, &shown);
  EXPECT_DOUBLE_EQ(shown, 1.0);
  shown = 250;
  row_callback(edit.rows[2].userData, 1, &shown);
  EXPECT_DOUBLE_EQ(sim.minFiberTime, 0.25);

  // "Update" applies the edited limit.
  sim.fpsLimit = 40;
  reinterpret_cast<PARAM_CALLBACK>(edit.rows[6].target)(nullptr, 1, nullptr);
  EXPECT_DOUBLE_EQ(sim.desiredFrameLen, 1.0 / 40);
  sim.fpsLimit = 0;
  reinterpret_cast<PARAM_CALLBACK>(edit.rows[6].target)(nullptr, 1, nullptr);
  EXPECT_DOUBLE_EQ(sim.desiredFrameLen, 0.0);
}

}  // namespace
