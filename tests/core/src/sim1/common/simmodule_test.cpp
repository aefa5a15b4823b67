#include "core/src/sim1/common/simmodule.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/configitem.h"
#include "core/src/controls/controls_iface.h"
#include "core/src/flight/flight_services.h"
#include "core/src/simscheduler/simscheduler.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

// Counts its force-feedback steps and answers key events with a result.
class KeySim final : public ModuleSim {
 public:
  KeySim() : ModuleSim(nullptr, "Airplane", 1) {}
  int EventProcess(int event, DWORD data, DWORD) override {
    events.push_back({event, data});
    return 7;
  }
  void SimulateForceFeedback() override { ++feedbackSteps; }
  std::vector<std::pair<int, DWORD>> events;
  int feedbackSteps = 0;
};

class SimModuleTest : public Sim1Test {
  TScopedServices<FlightServices> m_flight{g_FlightServices, {}};
};

TEST_F(SimModuleTest, StartUpFinishedMakesTheGroupsAndShutDownRemovesThem) {
  const char* const names[] = {"6HzSimGroup", "SystemFailuresGroup", "ForceFeedbackGroup"};
  for (const char* name : names) EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(name)) << name;
  KeySim sim;
  SetUserInputSim(&sim);
  sim_message_chain(54, nullptr);
  sim_message_chain(54, nullptr);
  for (const char* name : names) EXPECT_TRUE(g_SimScheduler.FindScheduleGroup(name)) << name;
  for (int i = 0; i < 10; ++i) g_SimScheduler.Simulate(0.05);
  EXPECT_GT(sim.feedbackSteps, 0);
  sim_message_chain(321, nullptr);
  sim_message_chain(321, nullptr);
  for (const char* name : names) EXPECT_FALSE(g_SimScheduler.FindScheduleGroup(name)) << name;
  expect_reports({});
}

TEST_F(SimModuleTest, KeyEventsReachTheUserInputObjectExceptDuringPlayback) {
  KeySim sim;
  static bool replay = false, demo = false;
  g_FlightServices.InstantReplayPlaying = [] { return replay; };
  g_FlightServices.DemoPlaybackActive = [] { return demo; };
  const struct {
    bool replay, demo, inputObject, withRecord;
    std::uint32_t result;
    int events;
  } cases[] = {{false, false, true, true, 7, 1},  {true, false, true, true, 99, 0}, {false, true, true, true, 99, 0},
               {false, false, false, true, 99, 0}, {false, false, true, false, 99, 1}};
  for (const auto& c : cases) {
    replay = c.replay;
    demo = c.demo;
    SetUserInputSim(c.inputObject ? &sim : nullptr);
    sim.events.clear();
    CONTROLS_ACTION_RECORD record{};
    record.data = 0x1234;
    record.event_processed = 99;
    user_keypress_processor(0x10010, c.withRecord ? &record : nullptr);
    EXPECT_EQ(record.event_processed, c.result);
    ASSERT_EQ(static_cast<int>(sim.events.size()), c.events);
    if (c.events) {
      EXPECT_EQ(sim.events[0].first, 0x10010);
      EXPECT_EQ(sim.events[0].second, c.withRecord ? 0x1234u : 0u);
    }
  }
  SetUserInputSim(nullptr);
  expect_reports({});
}

TEST_F(SimModuleTest, DescriptionsSwitchesAndTheirSaving) {
  ModuleSim sim(nullptr, "Boat", 0);
  sim.SetLatitudeRadians(0.5);
  char info[SIM_INFO_SIZE];
  GetSimInfo("Head", info, 0, 0, &sim);
  const std::string text = info;
  EXPECT_EQ(text.rfind("Head\n\nObject Title:  \nPilot:  AI - Not User, Id = 0\nLatitude  : +28.6479", 0), 0u) << text;
  std::string lines = text.substr(4);
  int newlines = 0;
  for (char ch : lines) newlines += ch == '\n';
  EXPECT_EQ(newlines, 6);  // five elements, the first opening with an empty line
  GetSimInfo("", info, 0, SIM_INFO_SURFACE_TYPE | SIM_INFO_SURFACE_CONDITION, &sim);
  EXPECT_NE(std::strstr(info, "Surface Type : CONCRETE\nSurface Condition : NORMAL"), nullptr) << info;
  const std::string longPrefix(1020, 'x');
  GetSimInfo(longPrefix.c_str(), info, 0, 0, &sim);
  EXPECT_EQ(std::string(info), longPrefix);
  expect_reports({"assert string too long"});

  CreateDebugAeroOutputWindow(21);
  expect_reports({"invalid DEBUG_TYPE"});
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 0);
  DebugAeroOutputSwitches()[16] = 1;
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 1);

  static int written = -1, count = -1;
  static std::string where;
  g_FlightServices.Write = [](const char* section, const char* key, const void* value, std::uint32_t type,
                              CONFIG_VAR_TYPE_DATA parameter) {
    where = std::string(section) + "/" + key;
    written = type == CONFIG_ITEM_TYPE_INT_ARRAY ? static_cast<const int*>(value)[16] : -1;
    count = parameter.count;
    return 0;
  };
  SimDebugWindowsSave();
  EXPECT_EQ(where, "sim_debug/SimDebugWindows");
  EXPECT_EQ(count, 21);
  EXPECT_EQ(written, 1);
  DebugAeroOutputDeInit();
  EXPECT_EQ(IsDebugAeroOutputEnabled(16), 0);

  EXPECT_EQ(SetMarkerState("marker", 1), 1);
  expect_reports({"invalid user sim"});
  // A flight saved without a user container has no object to save.
  sim_message_chain(38, nullptr);
  expect_reports({"bad pContainer"});
}

TEST_F(SimModuleTest, StartHooksBothChainsOnceAndEndUnhooksThem) {
  ozv_test::ScopedSettingsFile settings("[SIM]\nENGINE_CONTROLS_RATE=2.5\nuse_rapid_keypress_flight_controls=0\n");
  sim_fixed_data_cache_destroy();
  module_init_SIM1();
  module_init_SIM1();
  KeySim sim;
  SetUserInputSim(&sim);
  CONTROLS_ACTION_RECORD record{};
  chain_broadcast(9, 0x10020, &record);
  EXPECT_EQ(sim.events.size(), 1u);
  chain_broadcast(CHAIN_MESSAGE, 54, nullptr);
  EXPECT_TRUE(g_SimScheduler.FindScheduleGroup("6HzSimGroup"));
  chain_broadcast(CHAIN_MESSAGE, 321, nullptr);
  module_deinit_SIM1();
  chain_broadcast(9, 0x10020, &record);
  EXPECT_EQ(sim.events.size(), 1u);
  EXPECT_EQ(g_dEngineControlsRate, 2.5);
  EXPECT_EQ(g_bRapidKeypressFlightControls, 0);
  g_dEngineControlsRate = 1.0;
  g_bRapidKeypressFlightControls = 1;
  SetUserInputSim(nullptr);
  expect_reports({});
  sim_fixed_data_cache_create();
}

}  // namespace
}  // namespace sim1_test
