// The scheduler as a module: its chain handlers, the flight file's
// [SimScheduler] section, and its start and end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/config/configitem.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/unittestmanager.h"
#include "core/src/flight/flight_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/support/sim_double.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/simscheduler/simscheduler_iface.h"
#include "tests/core/src/simscheduler/simscheduler_fixture.h"
#include "tests/core/temp_folder.h"

namespace {

using simscheduler_test::SchedulerTest;

// The flight module's two entries over the configuration reader and writer:
// reads from the .FLT file the test writes, saves into a settings-style file
// (the configuration writer keeps its hands off flight files).
std::string g_flightPath;
std::string g_savePath;
int read_items(const char* section, CONFIG_ITEM* items, void* base, FlightFileInfo* flight) {
  return config_table_read(section, items, base, flight->path, 0);
}
int write_item(const char* section, const char* key, const void* value, std::uint32_t type,
               CONFIG_VAR_TYPE_DATA parameter) {
  return config_write(section, key, value, type, parameter, g_savePath.c_str(), 0);
}

class FlightSection : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    m_flight->ItemsRead = &read_items;
    m_flight->Write = &write_item;
    g_flightPath = (m_folder.path() / "test.FLT").string();
    g_savePath = (m_folder.path() / "saved.cfg").string();
  }
  void TearDown() override {
    config_deinit();
    SchedulerTest::TearDown();
  }
  FlightFileInfo* write_flight(const std::string& text) {
    config_deinit();
    std::ofstream(g_flightPath, std::ios::binary) << text;
    m_info = FlightFileInfo{};
    g_flightPath.copy(m_info.path, sizeof m_info.path - 1);
    return &m_info;
  }
  static std::string read_saved() {
    std::ifstream in(g_savePath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ozv_test::TempFolder m_folder;
  TScopedServices<FlightServices> m_flight{g_FlightServices};
  FlightFileInfo m_info{};
};

TEST_F(FlightSection, LoadingTakesSpeedAndTimeFromTheSectionOrItsFallBacks) {
  struct Case {
    const char* text;
    std::int32_t speed;
    double time;
    const char* report;
  } cases[] = {
      {"[SimScheduler]\r\nSimSpeed=004.00\r\nSimTime=3600.5\r\n", 1024, 3600.5, nullptr},
      {"[DateTimeSeason]\r\nSimTime=120.25\r\n[Options]\r\nSimSpeed=002.00\r\n", 512, 120.25, nullptr},
      {"[Main]\r\nTitle=none here\r\n", 256, 0.0, nullptr},
      // The section wins over the fall-backs, also without the key.
      {"[SimScheduler]\r\nSimSpeed=001.00\r\n[DateTimeSeason]\r\nSimTime=50\r\n", 256, 0.0, nullptr},
      // Texts that do not convert leave the preset.
      {"[SimScheduler]\r\nSimSpeed=-002.00\r\n", 256, 0.0, nullptr},
      {"[SimScheduler]\r\nSimSpeed=256.00\r\n", 256, 0.0, nullptr},
      {"[SimScheduler]\r\nSimSpeed=99999999999999999999999999\r\n", 256, 0.0, nullptr},
      // A speed that would stop the clock, or one past the highest, is held.
      {"[SimScheduler]\r\nSimSpeed=000.00\r\n", 64, 0.0, "SimSpeed 0 is out of range: held at 64"},
      {"[SimScheduler]\r\nSimSpeed=200.00\r\n", 32768, 0.0, "SimSpeed 51200 is out of range: held at 32768"},
      // A time that is not a finite number is refused.
      {"[SimScheduler]\r\nSimTime=nan\r\n", 256, 0.0, "SimTime is not a finite number"},
      {"[SimScheduler]\r\nSimTime=inf\r\n", 256, 0.0, "SimTime is not a finite number"},
      // Too large reads as infinite, as atof has it.
      {"[SimScheduler]\r\nSimTime=1e999\r\n", 256, 0.0, "SimTime is not a finite number"},
      {"[SimScheduler]\r\nSimTime=1e308\r\n", 256, 1e308, nullptr},
  };
  for (const Case& c : cases) {
    g_SimScheduler.m_nSimSpeed = 4096;
    g_SimScheduler.m_SimTime = CSimTime(77.0);
    ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_LOAD, write_flight(c.text));
    EXPECT_EQ(g_SimScheduler.m_nSimSpeed, c.speed) << c.text;
    EXPECT_DOUBLE_EQ(g_SimScheduler.m_SimTime.GetSeconds(), c.time) << c.text;
    if (c.report)
      expect_reports({c.report});
    else
      expect_reports({});
  }
}

TEST_F(FlightSection, LoadingSetsEveryGroupToTheFlightsTime) {
  simscheduler_test::Recorder r;
  TSmartPtr<ISimScheduleGroup> g = make_group("Adventure Group", 1.0, 1.0, false);
  g->AddItem(&r, false);
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_LOAD, write_flight("[SimScheduler]\r\nSimTime=42\r\n"));
  EXPECT_DOUBLE_EQ(g->GetCurrentTime().GetSeconds(), 42.0);
  EXPECT_DOUBLE_EQ(g->GetImplementation()->GetItems()[0]->GetSimTime().GetSeconds(), 42.0);
  g->RemoveAllItems();
}

TEST_F(FlightSection, SavingWritesTheRequestedSpeedThenTheTime) {
  g_SimScheduler.m_nSimSpeed = 32768;
  g_SimScheduler.m_nSimSpeedLimit = 1024;
  g_SimScheduler.m_SimTime = CSimTime(12.5);
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_SAVE, nullptr);
  config_flush(g_savePath.c_str());
  const std::string text = read_saved();
  const std::size_t speed = text.find("SimSpeed=128.00");
  const std::size_t time = text.find("SimTime=12.5");
  ASSERT_NE(speed, std::string::npos) << text;
  ASSERT_NE(time, std::string::npos) << text;
  EXPECT_LT(speed, time);
  EXPECT_NE(text.find("[SimScheduler]"), std::string::npos);

  // What was saved loads back.
  g_SimScheduler.m_nSimSpeed = 256;
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_LOAD, write_flight(text));
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 32768);
  EXPECT_DOUBLE_EQ(g_SimScheduler.m_SimTime.GetSeconds(), 12.5);
}

TEST_F(SchedulerTest, WithoutAFlightModuleSectionsAreMissingAndNothingIsWritten) {
  TScopedServices<FlightServices> none(g_FlightServices, {});
  g_SimScheduler.m_nSimSpeed = 1024;
  g_SimScheduler.m_SimTime = CSimTime(5.0);
  FlightFileInfo info{};
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_LOAD, &info);
  EXPECT_EQ(g_SimScheduler.m_nSimSpeed, 256);
  EXPECT_DOUBLE_EQ(g_SimScheduler.m_SimTime.GetSeconds(), 0.0);
  ChainMessageHandler(SIMSCHEDULER_MSG_FLIGHT_SAVE, nullptr);
  ChainMessageHandler(999, nullptr);
}

// The frame clock over an injected counter.
LONGLONG g_counter = 0;
LONGLONG read_counter(void*) { return g_counter; }
LONGLONG counter_frequency(void*) { return 1000000; }

struct TestUserSim final : ozv_test::SimDouble {
  int VarGet(int, int, double*, int) override { return -1; }
  int VarSet(int, const void*, int) override { return -1; }
};
TestUserSim g_user;

class Module : public SchedulerTest {
  TScopedServices<SimSchedulerServices> m_simSchedulerServices{g_SimSchedulerServices, {}};
  TScopedServices<Sim1Services> m_sim1Services{g_Sim1Services, {}};

 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    g_counter = 5000000;
    const CLOCK_COUNTER_SOURCE source = {&read_counter, &counter_frequency, nullptr};
    clock_global_reset(&source);
    clock_global().AdvanceFrameTime();
    simscheduler_services_install();
    // The unit-test manager finds its data beside the program.
    std::snprintf(szAppPath, sizeof szAppPath, "%s\\", m_folder.program().c_str());
  }
  void TearDown() override {
    if (g_SimSchedulerServices.ModuleDeinit) g_SimSchedulerServices.ModuleDeinit();
    clock_global_reset(nullptr);
    SchedulerTest::TearDown();
  }
  // One frame of `seconds` of real time through CHAIN_PRE_FRAME.
  ozv_test::TempFolder m_folder;
  static void frame(double seconds) {
    g_counter += static_cast<LONGLONG>(seconds * 1000000);
    clock_global().AdvanceFrameTime();
    chain_broadcast(CHAIN_PRE_FRAME, 0, nullptr);
  }
};

TEST_F(Module, FramesStepTheSchedulerOnlyOnceAFlightRunsWithAUserObject) {
  ASSERT_TRUE(g_SimSchedulerServices.ModuleInit);
  g_SimSchedulerServices.ModuleInit();
  EXPECT_TRUE(GetUnitTestManager()->IsStateReached("CoreSimReady"));

  struct Case {
    int loadingState;
    bool user;
    double time;
  } cases[] = {
      {12, false, 0.0},  // no user object: time stays 0
      {5, true, 0.0},    // a flight still loads
      {11, true, 0.125},
      {12, true, 0.25},
  };
  for (const Case& c : cases) {
    g_nMainLoadingState = c.loadingState;
    g_Sim1Services.UserSimGet = c.user ? +[] { return static_cast<ISim*>(&g_user); } : nullptr;
    frame(0.125);
    EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), c.time) << c.loadingState << c.user;
    if (c.time == 0.0) {
      EXPECT_FALSE(GetUnitTestManager()->IsStateReached("SimSchedulerReady"));
    }
  }
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetTimeStep(), 0.125);
  EXPECT_TRUE(GetUnitTestManager()->IsStateReached("SimSchedulerReady"));
}

TEST_F(Module, TheEndRemovesBothHandlers) {
  g_SimSchedulerServices.ModuleInit();
  g_Sim1Services.UserSimGet = [] { return static_cast<ISim*>(&g_user); };
  g_nMainLoadingState = 11;
  g_SimSchedulerServices.ModuleDeinit();
  frame(0.5);
  chain_broadcast(CHAIN_MESSAGE, SIMSCHEDULER_MSG_INSTANT_REPLAY, reinterpret_cast<void*>(1));
  EXPECT_DOUBLE_EQ(g_SimScheduler.GetSimTime().GetSeconds(), 0.0);
  EXPECT_EQ(g_SimScheduler.m_bInReplay, 0);
  g_SimSchedulerServices = {};
}

}  // namespace
