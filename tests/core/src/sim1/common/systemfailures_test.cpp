// Failures: windows on the failure clock, random picks per category,
// resets, and failed or armed systems kept in saved flights.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "core/src/api/config/config.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/util.h"
#include "core/src/api/chain/chain.h"
#include "core/src/containers/containers_services.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/flight/flight_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/simflightstate.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/sim1/common/systemmanager_services.h"
#include "tests/core/src/sim1/common/flight_file_double.h"
#include "tests/core/src/sim1/common/systemmanager_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

GUID guid(std::uint32_t n) { return GUID{n, 0x33, 0x44, {9, 8, 7, 6, 5, 4, 3, 2}}; }

int g_seed = 1;
int seed() { return g_seed; }

class SystemFailuresTest : public SystemManagerFixture {
 protected:
  void SetUp() override {
    SystemManagerFixture::SetUp();
    SystemManager::SetSeedSource(&seed);
  }
  void TearDown() override {
    SystemManager::SetSeedSource(nullptr);
    SystemManagerFixture::TearDown();
  }
};

TEST_F(SystemFailuresTest, AnEmptyWindowFailsAtItsStartAndWidensByOneSecond) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  ISystem* s = m.RegisterSystem(guid(1), 1, "Pump", 0);
  s->SetArmed(true);
  s->SetArmedFailureFromTime(120);
  s->SetArmedFailureToTime(120);
  m.ArmFailures(1);
  EXPECT_EQ(s->GetArmedFailureToTime(), 121);
  EXPECT_EQ(s->GetFailureTime(), 120);
  m.AdvanceFailureClock(119.0f);
  m.Simulate(0.5);
  EXPECT_FALSE(s->IsFailed());
  m.Simulate(0.5);
  EXPECT_TRUE(s->IsFailed());
  EXPECT_FALSE(s->IsArmed());
  EXPECT_EQ(s->GetFailureTime(), 0);
  expect_reports({});
}

TEST_F(SystemFailuresTest, RandomFailuresArmTheCountAndRepairTheRest) {
  std::set<std::set<int>> picks;
  for (int run = 0; run < 8; ++run) {
    g_seed = 1000 + run * 7919;
    auto sim = make();
    SystemManager& m = manager(*sim);
    for (int i = 0; i < 5; ++i) m.RegisterSystem(guid(i), 4, "Flap", 0);
    ISystem* other = m.RegisterSystem(guid(99), 1, "Other", 0);
    for (int i = 0; i < 5; ++i) m.GetSystem(i)->SetHealth(0.5f, nullptr);  // repaired unless picked
    m.SetRandomFailureCount(2, 4);
    m.SetRandomFailureFromTime(60, 4);
    m.SetRandomFailureToTime(120, 4);
    m.ArmRandomFailures(4);
    std::set<int> armed;
    for (int i = 0; i < 5; ++i) {
      ISystem* s = m.GetSystem(i);
      if (s->IsArmed()) {
        armed.insert(i);
        EXPECT_GE(s->GetFailureTime(), 60);
        EXPECT_LT(s->GetFailureTime(), 120);
        EXPECT_EQ(s->GetHealth(), 0.5f);
      } else {
        EXPECT_EQ(s->GetHealth(), 1.0f);
      }
    }
    EXPECT_EQ(armed.size(), 2u);
    EXPECT_EQ(m.GetNumberOfArmedSystems(4), 2);
    EXPECT_FALSE(other->IsArmed());
    picks.insert(armed);
  }
  EXPECT_GT(picks.size(), 1u);
  expect_reports({});
}

TEST_F(SystemFailuresTest, RandomFailureEdgeCases) {
  const struct {
    const char* name;
    int systems;
    int failed;
    int count;
    int armedAfter;
    std::vector<std::string> reports;
  } cases[] = {
      {"count 0 changes nothing", 5, 0, 0, 1, {}},
      {"no systems at all", 0, 0, 2, 0, {"num>=0 && num<=nSize"}},
      {"more than can fail arms every working one", 3, 1, 5, 2, {"num>=0 && num<=nSize"}},
      {"a negative count", 3, 0, -1, 1, {"num>=0 && num<=nSize"}},
  };
  for (const auto& c : cases) {
    auto sim = make();
    SystemManager& m = manager(*sim);
    for (int i = 0; i < c.systems; ++i) m.RegisterSystem(guid(i), 2, "Radio", 0);
    for (int i = 0; i < c.failed; ++i) m.GetSystem(i)->SetHealth(0.0f, nullptr);
    ISystem* byHand = c.systems > c.failed ? m.GetSystem(c.systems - 1) : nullptr;
    if (byHand && c.count <= 0) {
      byHand->SetArmed(true);
      byHand->SetFailureTime(77);
    }
    m.SetRandomFailureCount(c.count, 2);
    m.ArmRandomFailures(2);
    EXPECT_EQ(m.GetNumberOfArmedSystems(2), c.armedAfter) << c.name;
    if (byHand && c.count <= 0) {
      EXPECT_EQ(byHand->GetFailureTime(), 77) << c.name;
    }
    for (int i = 0; i < c.failed; ++i) EXPECT_TRUE(m.GetSystem(i)->IsFailed()) << c.name;
    expect_reports(c.reports);
  }
}

TEST_F(SystemFailuresTest, CategoriesOutsideTheSettingsAreRefused) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  for (int category : {-1, 8, 1000}) {
    m.SetRandomFailureCount(3, category);
    m.SetRandomFailureEnabled(true, category);
    EXPECT_EQ(m.GetRandomFailureCount(category), 0);
    EXPECT_FALSE(m.GetRandomFailureEnabled(category));
    EXPECT_EQ(m.GetRandomFailureFromTime(category), 0);
    EXPECT_EQ(m.GetRandomFailureToTime(category), 0);
    m.ArmRandomFailures(category);
  }
  for (int c = 0; c < SYSTEM_CATEGORY_COUNT; ++c) EXPECT_EQ(m.GetRandomFailureCount(c), 0);
  const std::string outside = "outside 0-7";
  expect_reports(std::vector<std::string>(21, outside));
}

TEST_F(SystemFailuresTest, ResetFailuresFailsArmedSystemsOnTheNextStep) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  ISystem* armed = m.RegisterSystem(guid(1), 3, "Cylinder", 0);
  ISystem* idle = m.RegisterSystem(guid(2), 3, "Cylinder", 1);
  ISystem* elsewhere = m.RegisterSystem(guid(3), 1, "Pump", 0);
  for (ISystem* s : {armed, elsewhere}) {
    s->SetArmed(true);
    s->SetFailureTime(500);
  }
  m.AdvanceFailureClock(10.0f);
  m.ResetFailures(3);
  m.ResetFailures(5);  // nothing armed there
  m.Simulate(0.1);
  EXPECT_TRUE(armed->IsFailed());
  EXPECT_FALSE(idle->IsFailed());
  EXPECT_FALSE(elsewhere->IsFailed());
  EXPECT_EQ(m.GetNumberOfFailedSystems(3), 1);
  expect_reports({});
}

// --- saved flights -----------------------------------------------------------------------------

class FailureFlightTest : public SystemFailuresTest {
 protected:
  void SetUp() override {
    SystemFailuresTest::SetUp();
    ozv_test::flight_file_use((m_dir / "flight.txt").string());
  }
  void TearDown() override {
    ozv_test::flight_file_forget();
    SystemFailuresTest::TearDown();
  }
  std::string read() { return ozv_test::flight_file_read(); }
  void write(const std::string& text) { ozv_test::flight_file_write(text); }
  TScopedServices<FlightServices> m_flight{g_FlightServices, {}};
  ozv_test::ScopedSettingsFile m_settings{""};
};

TEST_F(FailureFlightTest, ThreeFailedOrArmedOfTwentyAreSavedAndRestoredWithANewFailureTime) {
  write("");
  auto saved = make();
  SystemManager& m = manager(*saved);
  for (int i = 0; i < 20; ++i) m.RegisterSystem(guid(i), i % 4, "System", i % 3);
  m.GetSystem(3)->SetHealth(0.25f, nullptr);
  m.GetSystem(8)->SetArmed(true);
  m.GetSystem(8)->SetArmedFailureFromTime(100);
  m.GetSystem(8)->SetArmedFailureToTime(200);
  m.GetSystem(8)->SetFailureTime(150);
  m.GetSystem(17)->SetHealth(0.0f, nullptr);
  saved->SaveModuleSimState(nullptr, 0);
  const std::string text = read();
  for (const char* section : {"[SystemFailure0.0]", "[SystemFailure1.0]", "[SystemFailure2.0]"})
    EXPECT_NE(text.find(section), std::string::npos) << section << text;
  EXPECT_EQ(text.find("[SystemFailure3.0]"), std::string::npos) << text;

  g_seed = 5;
  auto loaded = make();
  SystemManager& l = manager(*loaded);
  for (int i = 0; i < 20; ++i) l.RegisterSystem(guid(i), i % 4, "System", i % 3);
  loaded->LoadModuleSimState(nullptr, 0);
  EXPECT_EQ(l.GetSystem(3)->GetHealth(), 0.25f);
  EXPECT_EQ(l.GetSystem(17)->GetHealth(), 0.0f);
  ISystem* armed = l.GetSystem(8);
  EXPECT_TRUE(armed->IsArmed());
  EXPECT_EQ(armed->GetArmedFailureFromTime(), 100);
  EXPECT_EQ(armed->GetArmedFailureToTime(), 200);
  EXPECT_GE(armed->GetFailureTime(), 100);
  EXPECT_LT(armed->GetFailureTime(), 200);
  for (int i : {0, 1, 2, 4, 19}) EXPECT_EQ(l.GetSystem(i)->GetHealth(), 1.0f) << i;
  expect_reports({});
}

TEST_F(FailureFlightTest, OldUnnumberedSectionsAreTheUsersOnlyAndUnknownIntactRecordsAreSkipped) {
  const struct {
    const char* name;
    OBJID id;
    float health;
  } cases[] = {{"the user reads SystemFailure0", 0, 0.5f}, {"object 1 does not", 1, 1.0f}};
  for (const auto& c : cases) {
    // System 7's id in memory order; then a system nobody registered, intact.
    write(
        "[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n[SimVars.1]\r\nLatitude=N1\xB0 0' 0.00\"\r\n"
        "[SystemFailure0]\r\nID=07000000330044000908070605040302\r\nSubIndex=0\r\nHealth=0.5\r\nArmed=False\r\n"
        "[SystemFailure1.0]\r\nID=AA000000330044000908070605040302\r\nHealth=1\r\nArmed=False\r\n");
    auto sim = make(c.id == 0 ? 1 : 0);
    manager(*sim).RegisterSystem(guid(7), 1, "Pump", 0);
    manager(*sim).RegisterSystem(guid(8), 1, "Pump", 0);
    sim->LoadModuleSimState(nullptr, c.id);
    EXPECT_EQ(manager(*sim).GetSystem(0)->GetHealth(), c.health) << c.name;
    expect_reports({});
  }
}

TEST_F(FailureFlightTest, TheModuleJoinsTheUsersManagerAndSavesItsFailures) {
  TScopedServices<ContainersServices> containers(g_ContainersServices, {});
  sim_fixed_data_cache_destroy();
  module_init_SIM1();
  chain_broadcast(CHAIN_MESSAGE, 54, nullptr);
  m_container.cfgPath = write_cfg("aircraft.cfg", "[contact_points]\nstatic_cg_height=4\n");
  auto user = std::make_unique<ModuleSim>(&m_container, "Airplane", 1);
  m_container.sim = user.get();
  ASSERT_EQ(user->Load("Title"), 0);
  ASSERT_EQ(user->Init(), 0);
  SystemManager* m = user->GetSystemManager();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->IsInScheduleGroup());
  g_SimScheduler.Simulate(1.5);
  EXPECT_GT(m->GetFailureClock(), 0.0f);
  m->RegisterSystem(guid(5), 1, "Vacuum pump", 0)->SetHealth(0.5f, nullptr);
  static IZivAzotainer* container;
  container = &m_container;
  g_ContainersServices.UserContainerIdGet = [] { return 7u; };
  g_ContainersServices.ContainerByIdGet = [](std::uint32_t) { return container; };
  write("");
  chain_broadcast(CHAIN_MESSAGE, 38, nullptr);
  EXPECT_NE(read().find("[SystemFailure0.0]\r\nID=05000000330044000908070605040302\r\n"), std::string::npos) << read();
  user.reset();
  chain_broadcast(CHAIN_MESSAGE, 321, nullptr);
  module_deinit_SIM1();
  EXPECT_EQ(g_SystemManagerServices.SystemCount, nullptr);
  sim_fixed_data_cache_create();
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
