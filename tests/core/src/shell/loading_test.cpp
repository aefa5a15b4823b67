#include "core/src/shell/loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/apiapp.h"
#include "core/src/atc/atcserver_iface.h"
#include "core/src/aui/flightsetup_iface.h"
#include "core/src/dialogs/alert_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/multiplayer/multi.h"
#include "core/src/shell/eventproc.h"
#include "core/src/shell/execstate_iface.h"
#include "core/src/shell/startupstate.h"
#include "tests/core/src/shell/exec_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace ozv_exec_test;

// The modeless box of the older front end, recording what it is told.
class RecordingAlert : public IAlertBox {
 public:
  HWND GetWindow() override { return nullptr; }
  void SetProgressMax(int maximum) override { this->maximum = maximum; }
  void SetProgressPos(int position) override { positions.push_back(position); }
  void SetMessage(const char* text) override { messages.push_back(text ? text : ""); }
  void Repaint() override {}
  void Destroy() override { destroyed = true; }
  int maximum = 0;
  std::vector<int> positions;
  std::vector<std::string> messages;
  bool destroyed = false;
};

RecordingAlert& alert_box() {
  static RecordingAlert box;
  return box;
}

class RecordingPanel : public LoadingPanel {
 public:
  void show() override { shown = true; }
  void hide() override { shown = false; }
  void playExitAnims(UIPanel* next) override {
    shown = false;
    this->next = next;
  }
  bool isShown() override { return shown; }
  void setLoadingProgress(float fraction) override { fractions.push_back(fraction); }
  bool shown = false;
  UIPanel* next = nullptr;
  std::vector<float> fractions;
};

class RecordingSetup : public FlightSetup {
 public:
  void suspendFlightForMenu() override { m_bSuspended = true; }
  void resumeFlightFromMenu(int) override {
    m_bSuspended = false;
    resumed = true;
  }
  bool resumed = false;
};

class LoadingTest : public ExecTest {
  TScopedServices<DialogsServices> m_dialogsServices{g_DialogsServices, {}};
  TScopedServices<AtcServices> m_atcServices{g_AtcServices, {}};

 protected:
  void SetUp() override {
    ExecTest::SetUp();
    alert_box() = RecordingAlert{};
    g_DialogsServices.ReVirezCreateModeless = [](const char*, int maximum, int) -> IAlertBox* {
      alert_box().maximum = maximum;
      return &alert_box();
    };
    startup_state().uiManagerFlag = 0;
    // The loading hands the user aircraft to the ATC server.
    atcLoads = 0;
    g_AtcServices.AtcServerForceLoad = [] { ++atcLoads; };
  }
  void TearDown() override {
    g_pUIManagerPanels = nullptr;
    startup_state().uiManagerFlag = 0;
    ExecTest::TearDown();
  }

  // Steps the machine as the executive's reduced frames do, until loading
  // is complete or `limit` steps have run.
  int run_loading(int limit = 200) {
    int steps = 0;
    CLoadingDialog& d = loading_dialog();
    while (steps < limit && !(d.GetRequestedState() >= MAIN_LOADING_STATE_COMPLETE &&
                              d.GetDisplayedState() >= MAIN_LOADING_STATE_COMPLETE)) {
      loading_display_begin();
      d.ContinueLoading();
      ++steps;
    }
    return steps;
  }

  static inline int atcLoads = 0;

  std::vector<std::intptr_t> states_announced() {
    std::vector<std::intptr_t> states;
    for (const Call& c : calls()) {
      if (c.what == std::to_string(CHAIN_MESSAGE) && c.code == 401) states.push_back(c.data);
    }
    return states;
  }
};

TEST_F(LoadingTest, StateTableMatchesItsIndexesAndWeighs41503) {
  ozv_test::ReportCapture reports;
  VerifyLoadingStateInfo();
  EXPECT_EQ(reports.assertions(), 0);
  int total = 0;
  for (int i = 0; i <= MAIN_LOADING_STATE_COMPLETE; ++i) total += LoadingStateInfos[i].weight;
  EXPECT_EQ(total, 41503);
}

TEST_F(LoadingTest, OnlyEarlierStatesAreAccepted) {
  CLoadingDialog& d = loading_dialog();
  struct Step {
    int state;
    int accepted;
  } steps[] = {
      {MAIN_LOADING_STATE_WEATHER, 1},
      {MAIN_LOADING_STATE_TERRAIN_DATA, 1},  // earlier than the pending 5
      {MAIN_LOADING_STATE_TRAFFIC, 0},       // later than the pending 3
      {MAIN_LOADING_STATE_TERRAIN_DATA, 0},
  };
  ozv_test::ReportCapture reports;
  for (const Step& s : steps) EXPECT_EQ(d.RequestState(s.state), s.accepted) << s.state;
  EXPECT_EQ(d.RequestState(13), 0);
  EXPECT_EQ(d.RequestState(-1), 0);
  EXPECT_GE(reports.count(DEBUGR_LEVEL_ASSERT, "ValidLoadingStateIndex"), 2);
  // The request made during the loading restarts it at the machine's next
  // step, not inside the caller's frame.
  EXPECT_EQ(d.GetRequestedState(), MAIN_LOADING_STATE_WEATHER);
  EXPECT_EQ(count_of("36"), 0);
  calls().clear();
  d.ContinueLoading();
  // States 3 and 4 have no work here (no terrain, no scenery database).
  EXPECT_EQ(states_announced(), (std::vector<std::intptr_t>{3, 3, 4, 5}));
  EXPECT_EQ(d.GetTotalWeight(), 4500 + 1000 + 1 + 1300 + 1 + 2500 + 3200 + 1);
}

TEST_F(LoadingTest, RequestAfterCompletionIsAcceptedAtOnce) {
  CLoadingDialog& d = loading_dialog();
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  run_loading();
  ASSERT_TRUE(loading_is_complete());
  calls().clear();
  EXPECT_EQ(d.RequestState(MAIN_LOADING_STATE_ATC), 1);
  EXPECT_EQ(d.GetRequestedState(), MAIN_LOADING_STATE_ATC);
  EXPECT_EQ(states_announced(), (std::vector<std::intptr_t>{MAIN_LOADING_STATE_ATC}));
  EXPECT_FALSE(loading_is_complete());
}

TEST_F(LoadingTest, FullLoadShowsEveryStateAndMonotoneProgress) {
  CLoadingDialog& d = loading_dialog();
  g_AtcServices.AtcServerForceLoad = nullptr;  // absent, as the terrain and the scenery
  ozv_test::ReportCapture reports;
  EXPECT_EQ(g_nMainLoadingState, MAIN_LOADING_STATE_NONE);
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_BEGIN), 1);
  EXPECT_EQ(d.GetTotalWeight(), 41503);
  const int steps = run_loading();
  EXPECT_EQ(g_nMainLoadingState, MAIN_LOADING_STATE_COMPLETE) << "the state the simulation reads";
  EXPECT_LT(steps, 200);
  EXPECT_TRUE(loading_is_complete());

  // The request, then every state entered in order, 439 on completion.
  std::vector<std::intptr_t> expected = {0};
  for (int s = 0; s <= MAIN_LOADING_STATE_COMPLETE; ++s) expected.push_back(s);
  EXPECT_EQ(states_announced(), expected);
  int completions = 0;
  for (DWORD code : messages()) completions += code == 439;
  EXPECT_EQ(completions, 1);

  EXPECT_EQ(alert_box().maximum, 41503);
  ASSERT_FALSE(alert_box().positions.empty());
  int last = -1;
  for (int p : alert_box().positions) {
    if (p == 0) continue;  // the bar starts over when the box is shown
    EXPECT_GT(p, last);
    last = p;
  }
  EXPECT_EQ(last, 41503);
  EXPECT_TRUE(alert_box().destroyed);

  // Subsystems that are not there report themselves and pass with no work.
  EXPECT_TRUE(reports.contains("g_pTerrainEngine"));
  EXPECT_TRUE(reports.contains("g_pSCENERY"));
  EXPECT_TRUE(reports.contains("m_pInstance"));
  EXPECT_EQ(atcLoads, 0);
}

TEST_F(LoadingTest, FlightStateRunsTenFullFramesWithProgress) {
  CLoadingDialog& d = loading_dialog();
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_FLIGHT), 1);
  loading_display_begin();
  d.ContinueLoading();  // enters state 1
  ASSERT_EQ(d.GetDisplayedState(), MAIN_LOADING_STATE_FLIGHT);
  calls().clear();
  for (int i = 0; i < 9; ++i) d.ContinueLoading();
  EXPECT_EQ(count_of("36"), 9);
  EXPECT_EQ(d.GetProgressShown(), 2250);  // 9 of 10 steps of 2500
  d.ContinueLoading();
  EXPECT_EQ(d.GetRequestedState(), MAIN_LOADING_STATE_TERRAIN);
}

TEST_F(LoadingTest, HoldParksTheMachineBeforeCompletion) {
  CLoadingDialog& d = loading_dialog();
  d.SetHold(1);
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  run_loading(50);
  EXPECT_EQ(d.GetDisplayedState(), MAIN_LOADING_STATE_MULTIPLAYER_START);
  EXPECT_EQ(d.GetRequestedState(), MAIN_LOADING_STATE_COMPLETE);
  EXPECT_FALSE(alert_box().destroyed);
  EXPECT_TRUE(application_wait_cursor_shown());
  d.SetHold(0);
  d.ContinueLoading();
  EXPECT_TRUE(loading_is_complete());
  EXPECT_TRUE(alert_box().destroyed);
  EXPECT_FALSE(application_wait_cursor_shown());
}

TEST_F(LoadingTest, LoadingPausesAndRestoresThePauseRequest) {
  exec_state().pauseRequest = PAUSE_KEEP_SOUND;
  CLoadingDialog& d = loading_dialog();
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  loading_display_begin();
  d.ContinueLoading();
  EXPECT_EQ(exec_state().pauseRequest, PAUSE_ON);
  EXPECT_EQ(exec_state().paused, 1);
  EXPECT_EQ(event_menu_lock_get(), 1);
  run_loading();
  EXPECT_EQ(exec_state().pauseRequest, PAUSE_KEEP_SOUND);
  EXPECT_EQ(event_menu_lock_get(), 0);
}

TEST_F(LoadingTest, ExecutiveReturnsToFullFramesWhenLoadingEnds) {
  ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  int frames = 0;
  while (!loading_is_complete() && frames < 100) {
    frame(0.125);
    ++frames;
  }
  ASSERT_TRUE(loading_is_complete());
  calls().clear();
  frame(0.125);
  EXPECT_EQ(count_of("36"), 1);
  EXPECT_EQ(count_of("35"), 1);
  EXPECT_TRUE(states_announced().empty());
}

TEST_F(LoadingTest, CrashAtTheEndOfLoadingIsShownUnlessSlewing) {
  static int shown = 0;
  static int kind = 0;
  g_DialogsServices.VeVovoZuduv = [](const char*, int k) {
    ++shown;
    kind = k;
    return 1;
  };
  struct Case {
    double crashed;
    double slewing;
    int shown;
  } cases[] = {{1.0, 0.0, 1}, {1.0, 1.0, 0}, {0.0, 0.0, 0}};
  for (const Case& c : cases) {
    loading_reset_for_tests();
    shown = 0;
    user_sim().crashed = c.crashed;
    user_sim().slewing = c.slewing;
    ozv_test::ReportCapture reports;  // the crash text is content the test has not loaded
    ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
    run_loading();
    EXPECT_EQ(shown, c.shown) << c.crashed << c.slewing;
    if (c.shown) {
      EXPECT_EQ(kind, 2);
    }
  }
}

TEST_F(LoadingTest, AbortWithThePanelUIReleasesWhatTheLoadingHeld) {
  RecordingPanel panel;
  RecordingSetup setup;
  setup.m_bActive = true;
  UI_MANAGER_PANELS panels = {&panel, nullptr, nullptr, &setup, 0};
  g_pUIManagerPanels = &panels;
  startup_state().uiManagerFlag = 1;
  CLoadingDialog& d = loading_dialog();
  ASSERT_EQ(d.RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  loading_display_begin();
  d.ContinueLoading();
  EXPECT_TRUE(panel.shown);
  EXPECT_TRUE(setup.m_bSuspended);
  EXPECT_TRUE(application_wait_cursor_shown());
  EXPECT_EQ(event_menu_lock_get(), 1);

  ozv_test::ReportCapture reports;  // no terrain engine to cancel
  calls().clear();
  loading_abort();
  EXPECT_EQ(d.GetRequestedState(), MAIN_LOADING_STATE_NONE);
  EXPECT_EQ(d.GetDisplayedState(), MAIN_LOADING_STATE_NONE);
  EXPECT_EQ(states_announced(), (std::vector<std::intptr_t>{MAIN_LOADING_STATE_NONE}));
  // The panel stays; the wait cursor, the menu lock and the greyed
  // commands do not.
  EXPECT_TRUE(panel.shown);
  EXPECT_FALSE(application_wait_cursor_shown());
  EXPECT_EQ(event_menu_lock_get(), 0);
  EXPECT_FALSE(d.m_displayActive);
}

TEST_F(LoadingTest, PanelUIShowsProgressAndHandsOverToThePauseMenu) {
  RecordingPanel panel;
  RecordingPanel pauseMenu;
  RecordingSetup setup;
  setup.m_bActive = true;
  UI_MANAGER_PANELS panels = {&panel, &pauseMenu, nullptr, &setup, 0};
  g_pUIManagerPanels = &panels;
  startup_state().uiManagerFlag = 1;
  ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  run_loading();
  ASSERT_TRUE(loading_is_complete());
  ASSERT_FALSE(panel.fractions.empty());
  EXPECT_FLOAT_EQ(panel.fractions.back(), 1.0f);
  EXPECT_EQ(panel.next, &pauseMenu);
  EXPECT_TRUE(setup.m_bLoaded);
  EXPECT_FALSE(setup.resumed);
  EXPECT_FALSE(application_wait_cursor_shown());
}

TEST_F(LoadingTest, WithoutAlertBoxTheLoadingRunsHeadless) {
  g_DialogsServices.ReVirezCreateModeless = nullptr;
  ASSERT_EQ(loading_dialog().RequestState(MAIN_LOADING_STATE_WEATHER), 1);
  run_loading();
  EXPECT_TRUE(loading_is_complete());
  EXPECT_EQ(loading_dialog().m_pDialog, nullptr);
  EXPECT_FALSE(application_wait_cursor_shown());
}

}  // namespace
