#include "core/src/controls/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/aui/uimanager_frame_iface.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/flight/flight_iface.h"
#include "tests/core/src/controls/controls_fixture.h"

namespace ozv_controls_test {
namespace {

std::vector<std::uint32_t>& seen() {
  static std::vector<std::uint32_t> s;
  return s;
}
void listen(DWORD code, void*) { seen().push_back(code); }

struct PanelShown final : UIManagerFrame {
  void update() override {}
  bool isAnyPanelShown() override { return true; }
};

bool g_replay = false;
bool g_realism = false;

}  // namespace

TEST_F(ControlsTest, StartsSilentlyAndAnswersNamesBothWays) {
  module_deinit_CONTROLS();
  {
    ozv_test::ReportCapture reports;
    module_init_CONTROLS();
    EXPECT_TRUE(reports.reports().empty()) << reports.reports()[0].text;
  }
  CControlsQuery* q = controls_get_query();
  const char* name = nullptr;
  EXPECT_EQ(q->GetTokenStr(0x10384, &name), S_OK);
  EXPECT_STREQ(name, "COM2_RADIO_WHOLE_DEC") << "an id gives its token, never an alias";
  EXPECT_EQ(q->GetTokenIDFromStr("com_stby_radio_whole_decrease"), 0x10384u);
  EXPECT_EQ(q->GetTokenIDFromStr(""), 0u);
  EXPECT_EQ(q->GetTokenStr(0x10011, &name), E_FAIL) << "an entry without a name";
  std::uint32_t flags = 0;
  EXPECT_EQ(q->GetTokenFlags(0x10011, &flags), S_OK);
  EXPECT_EQ(flags, 0x204u);
  EXPECT_EQ(q->GetTokenFlags(0x103D2, &flags), E_FAIL);
  EXPECT_EQ(q->IsValidEventID(0x10006), 0);
  const char* text = nullptr;
  EXPECT_EQ(q->GetDescriptionStr(KEY_EXIT, &text), S_OK);
  EXPECT_STREQ(text, "Exit the program");

  EXPECT_EQ(controls_get_event_id("Demo_Stop"), 0x10001u);
  EXPECT_STREQ(controls_get_event_name(KEY_SELECT_1), "SELECT_1");
  ozv_test::ReportCapture reports;
  EXPECT_EQ(controls_get_event_id(nullptr), 0u);
  EXPECT_EQ(reports.assertions(), 0);
  EXPECT_EQ(controls_get_event_id("foo"), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "0!=retVal"), 1);

  char buffer[16] = "x";
  EXPECT_EQ(controls_get_event_key_text(KEY_EXIT, buffer, 0), -1);
  EXPECT_STREQ(buffer, "x") << "nothing written for size 0";
  EXPECT_EQ(controls_get_event_key_text(KEY_EXIT, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "") << "no keyboard map yet";
  EXPECT_EQ(controls_get_event_key_text(0x103D2, buffer, sizeof buffer), -1);
}

TEST_F(ControlsTest, GatesDropWhatTheirStateForbids) {
  // EXIT reaches its built-in action, which has no main window to close here.
  ozv_test::ExpectReports reports({{DEBUGR_LEVEL_ASSERT, "GetMainWindow()"}});
  chain_insert(CONTROLS_CHAIN_KEY_PRESS, &listen);
  PanelShown panel;
  g_FlightServices.InstantReplayPlaying = [] { return g_replay; };
  g_FlightServices.MissionRealismOverridesValid = [] { return g_realism; };
  struct Case {
    const char* gate;
    bool panel, inputLock, replay, realism;
    std::uint32_t event;
    bool passes;
  } cases[] = {
      {"panel", true, false, false, false, KEY_EXIT, true},
      {"panel", true, false, false, false, KEY_PAUSE_TOGGLE, false},
      {"input lock", false, true, false, false, KEY_PAUSE_TOGGLE, true},
      {"input lock", false, true, false, false, KEY_SITUATION_RESET, true},
      {"input lock", false, true, false, false, KEY_VIEW_FORWARD, true},
      {"input lock", false, true, false, false, KEY_THROTTLE_INCR, false},
      {"input lock", false, true, false, false, KEY_USER_INTERRUPT, false},
      {"input lock", false, true, true, false, KEY_USER_INTERRUPT, true},
      {"input lock", false, true, false, false, 0x11000, true},
      {"realism lock", false, false, false, true, KEY_SLEW_TOGGLE, false},
      {"realism lock", false, false, false, true, KEY_REPAIR_AND_REFUEL, false},
      {"realism lock", false, false, false, true, KEY_TOGGLE_ENGINE1_FAILURE, false},
      {"realism lock", false, false, false, true, KEY_THROTTLE_INCR, true},
  };
  for (const Case& c : cases) {
    g_pUIManagerFrame = c.panel ? &panel : nullptr;
    application_input_enable(c.inputLock ? 0 : 1);
    g_replay = c.replay;
    g_realism = c.realism;
    seen().clear();
    EXPECT_EQ(send(c.event), 0u);
    EXPECT_EQ(!seen().empty(), c.passes) << c.gate << " " << std::hex << c.event;
  }
  g_pUIManagerFrame = nullptr;
  g_FlightServices.InstantReplayPlaying = nullptr;
  g_FlightServices.MissionRealismOverridesValid = nullptr;
  chain_delete(CONTROLS_CHAIN_KEY_PRESS, &listen);
}

TEST_F(ControlsTest, KeyHoldRunsWhileKeysComeWithinFourTenths) {
  struct Step {
    double at;
    std::uint32_t source;
    float hold;
  } steps[] = {{100.0, 1, 0.0f}, {100.3, 1, 0.3f}, {100.6, 4, 0.6f}, {101.1, 1, 0.0f}, {101.2, 5, 0.0f},
               {101.3, 2, 0.2f}};
  for (const Step& s : steps) {
    now() = s.at;
    send(KEY_THROTTLE_INCR, s.source);
    EXPECT_NEAR(controls_key_hold_duration(), s.hold, 1e-4) << s.at;
  }
}

TEST_F(ControlsTest, AMarkedEventStopsAtTheForwardingRegistryAndReportsProcessed) {
  // A key-press listener that takes the event, as the user aircraft does.
  auto take = [](DWORD, void* data) { static_cast<CONTROLS_ACTION_RECORD*>(data)->event_processed = 1; };
  chain_insert(CONTROLS_CHAIN_KEY_PRESS, take);
  shell().pause = 0;
  EXPECT_EQ(send(KEY_PAUSE_TOGGLE), 0u);
  EXPECT_EQ(shell().pause, 0) << "the built-in action is not reached";
  chain_delete(CONTROLS_CHAIN_KEY_PRESS, take);
  CONTROL_EVENT e = {KEY_PAUSE_TOGGLE, 1, 1, 0};
  std::uint32_t result = 0;
  ControlsEventProc(&e, &result, nullptr);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(shell().pause, 0);
  EXPECT_EQ(send(KEY_PAUSE_TOGGLE), 0u);
  EXPECT_EQ(shell().pause, 1);
}

TEST_F(ControlsTest, ChainEightTakesOnlyEventRangesAndReportsThem) {
  chain_insert(CONTROLS_CHAIN_KEY_PRESS, &listen);
  struct Case {
    DWORD code;
    bool dispatched;
  } cases[] = {{KEY_PAUSE_ON, true}, {0x30010, true}, {0x20025, false}};
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    seen().clear();
    CONTROL_EVENT e = {c.code, 0, 0, 0};
    chain_broadcast(CONTROLS_CHAIN_KEY_EVENTS, c.code, &e);
    EXPECT_EQ(!seen().empty(), c.dispatched) << std::hex << c.code;
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!"), c.dispatched ? 1 : 0);
  }
  chain_delete(CONTROLS_CHAIN_KEY_PRESS, &listen);
}

}  // namespace ozv_controls_test
