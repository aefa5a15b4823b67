#include "core/src/sim1/common/radiosystem.h"

#include <cstring>
#include <string>

#include "core/src/controls/eventids.h"
#include "core/src/sim1/common/system.h"
#include "tests/core/src/sim1/common/radio_fixture.h"

namespace sim1_test {
namespace {

constexpr int kBool = 143;
constexpr int kNumber = 50;
constexpr int kHz = 137;

using RadioSystemTest = RadioFixture;

bool in_group(ISimulateCallback* callback) {
  TSmartPtr<ISimScheduleGroup> group = Get6HzSimGroup();
  if (!group) return false;
  const TVector<CSimScheduleItem*>& items = group->GetImplementation()->GetItems();
  for (int i = 0; i < items.GetCount(); ++i)
    if (items.At(i)->m_pCallback == callback && !items.At(i)->IsRemoved()) return true;
  return false;
}

// '-' absent, '0' fitted but not available, '1' available, for COM 1, COM 2,
// NAV 1, NAV 2, ADF 1, ADF 2, transponder, marker, audio panel.
std::string fitted(RadioSim& sim) {
  const std::pair<std::uint32_t, std::uint32_t> order[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1},
                                                           {3, 2}, {4, 1}, {5, 0}, {6, 0}};
  std::string s;
  for (auto [type, index] : order) {
    RECEIVER* r = sim.radios().find_receiver(type, index);
    s += !r ? '-' : r->m_bAvailable ? '1' : '0';
  }
  return s;
}

TEST_F(RadioSystemTest, RadiosSectionDecidesWhichReceiversAreFitted) {
  const struct {
    const char* radios;
    const char* fitted;
    int nav1Slope, nav2Slope, com1Transmit, com2Standby;
  } cases[] = {
      {"", "1-1-10111", 1, -1, 1, -1},
      {"Com.1=0\nCom.2=1,1\n", "0-1-10111", 1, -1, 1, -1},
      {"Com.2=1,1\n", "111-10111", 1, -1, 1, 1},
      {"Nav.2=2,0,1\n", "1-1110111", 1, 0, 1, -1},
      {"Nav.1=2,0,1\nNav.2=1 , 0 ,1\n", "1-1110111", 1, 1, 1, -1},
      {"Nav.1=0\nNav.2=1,1,1\n", "1---10111", -1, -1, 1, -1},
      {"Adf.1=0x1\nAdf.2=010\n", "1-1-11111", 1, -1, 1, -1},
      {"Adf.1=0\nAdf.2=1\nTransponder.1=0\nMarker.1=0\nAudio.1=0\n", "1-1-000-0", 1, -1, 1, -1},
      {"Com.1=1,1,7,8\nNav.1=99999999999999999999\n", "1-1-10111", 1, -1, 1, -1},
  };
  for (const auto& c : cases) {
    auto sim = aircraft(c.radios);
    EXPECT_EQ(fitted(*sim), c.fitted) << c.radios;
    auto* nav1 = static_cast<RECEIVER_NAV*>(sim->radios().find_receiver(2, 1));
    EXPECT_EQ(nav1 ? static_cast<int>(nav1->m_bGlideSlopeFitted) : -1, c.nav1Slope) << c.radios;
    auto* nav2 = static_cast<RECEIVER_NAV*>(sim->radios().find_receiver(2, 2));
    EXPECT_EQ(nav2 ? static_cast<int>(nav2->m_bGlideSlopeFitted) : -1, c.nav2Slope) << c.radios;
    EXPECT_EQ(var(*sim, SIMVAR_COM_TRANSMIT, kBool, 1), c.com1Transmit) << c.radios;
    RECEIVER* com2 = sim->radios().find_receiver(1, 2);
    EXPECT_EQ(com2 ? static_cast<int>(com2->m_bHasStandby) : -1, c.com2Standby) << c.radios;
    // Each case a first aircraft: nothing handed over.
    sim.reset();
    radio_saved_state_free();
  }
  expect_reports({});
}

TEST_F(RadioSystemTest, AvailableReceiversAreRegisteredAsRadioSystems) {
  auto sim = aircraft("Com.2=1\nNav.2=1\nAdf.2=1\n");
  const struct {
    std::uint32_t type, index;
    const char* name;
    int subIndex;
  } cases[] = {{1, 1, "COM 1", 1}, {1, 2, "COM 2", 2}, {2, 1, "NAV 1", 1}, {2, 2, "NAV 2", 2},
               {3, 1, "ADF 1", 1}, {3, 2, "ADF 2", 2}, {4, 1, "Transponder", 0}};
  for (const auto& c : cases) {
    ISystem* s = sim->radios().find_receiver(c.type, c.index)->m_pSystem;
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_STREQ(s->GetName(), c.name);
    EXPECT_EQ(s->GetCategory(), 2);
    EXPECT_EQ(s->GetSubIndex(), c.subIndex);
  }
  EXPECT_EQ(manager(*sim).GetSystemCount(), 7);
  EXPECT_EQ(sim->radios().find_receiver(5, 0)->m_pSystem, nullptr);
  // A failed COM 1 reads as failed through its partial-panel variable.
  EXPECT_EQ(var(*sim, SIMVAR_PARTIAL_PANEL_COMM, kBool, 1), 0);
  EXPECT_EQ(sim->VarSet(SIMVAR_PARTIAL_PANEL_COMM, kBool, 1.0, 1), 0);
  EXPECT_EQ(var(*sim, SIMVAR_PARTIAL_PANEL_COMM, kBool, 1), 1);
  double v = 0;
  EXPECT_EQ(sim->VarGet(SIMVAR_PARTIAL_PANEL_COMM, kBool, &v, 3), -1);
  expect_reports({});
}

TEST_F(RadioSystemTest, DmeSelectionAndMasterSwitchEvents) {
  auto sim = aircraft();
  const struct {
    std::uint32_t event, value, dme;
    const char* report;
  } steps[] = {
      {KEY_TOGGLE_DME, 0, 2, nullptr},          {KEY_TOGGLE_DME, 0, 1, nullptr},
      {KEY_DME2_TOGGLE, 0, 2, nullptr},         {KEY_DME_SELECT, 3, 1, "only supports being 1 or 2"},
      {KEY_DME_SELECT, 2, 2, nullptr},          {KEY_DME1_TOGGLE, 0, 1, nullptr},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(event(*sim, s.event, s.value), 1);
    EXPECT_EQ(var(*sim, SIMVAR_SELECTED_DME, kNumber, 0), s.dme);
    expect_reports(s.report ? std::vector<std::string>{s.report} : std::vector<std::string>{});
  }
  event(*sim, KEY_AVIONICS_MASTER_SET, 0);
  EXPECT_EQ(var(*sim, SIMVAR_AVIONICS_MASTER_SWITCH, kBool), 0);
  event(*sim, KEY_TOGGLE_AVIONICS_MASTER);
  EXPECT_EQ(var(*sim, SIMVAR_AVIONICS_MASTER_SWITCH, kBool), 1);
  EXPECT_EQ(event(*sim, KEY_THROTTLE_FULL), 0) << "not the radios' event";
  expect_reports({});
}

TEST_F(RadioSystemTest, AnEventForAMissingOrUnavailableReceiverChangesItWithoutMakingItAvailable) {
  auto sim = aircraft();
  // ADF 2 exists unavailable: its knob still turns, it receives nothing.
  event(*sim, KEY_ADF2_100_INC);
  auto& adf2 = sim->receiver<RECEIVER_ADF>(3, 2);
  EXPECT_EQ(adf2.m_uActive, 990000u);
  EXPECT_EQ(adf2.m_bAvailable, 0u);
  EXPECT_EQ(var(*sim, SIMVAR_ADF_SIGNAL, kNumber, 2), 0);
  // COM 2 did not exist: the event makes it, not available.
  event(*sim, KEY_COM2_RADIO_SET, 0x1850);
  EXPECT_EQ(sim->receiver<RECEIVER_COM>(1, 2).m_uActive, 118500000u);
  EXPECT_EQ(sim->receiver<RECEIVER_COM>(1, 2).m_bAvailable, 0u);
  double v = 0;
  EXPECT_EQ(sim->VarGet(SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, &v, 3), -1);
  EXPECT_EQ(sim->VarGet(SIMVAR_NAV_ACTIVE_FREQUENCY, kHz, &v, 2), -1) << "NAV 2 not fitted";
  expect_reports({});
}

TEST_F(RadioSystemTest, HsiFollowsNavOneOrTheGps) {
  auto sim = aircraft();
  class Engine final : public CGPS_Engine {
   public:
    void ActiveLegUpdate() override {}
    double CourseToSteer() override { return 0; }
  };
  static Engine engine;
  event(*sim, KEY_TOGGLE_GPS_DRIVES_NAV1);
  EXPECT_EQ(var(*sim, SIMVAR_GPS_DRIVES_NAV1, kBool), 1);
  EXPECT_EQ(var(*sim, SIMVAR_HSI_CDI_NEEDLE, kNumber), 127) << "no GPS engine";
  EXPECT_EQ(var(*sim, SIMVAR_HSI_DISTANCE, 5), -1);
  g_GpsServices.GpsEngineGet = []() -> CGPS_Engine* { return &engine; };
  const struct {
    double crossTrack;
    double cdi;
  } cases[] = {{20000, 127}, {-20000, -127}, {9260, 127}, {4630, 63.5}, {0, 0}};
  for (const auto& c : cases) {
    engine.m_NavData.crossTrackError = c.crossTrack;
    EXPECT_NEAR(var(*sim, SIMVAR_HSI_CDI_NEEDLE, kNumber), c.cdi, 1e-6) << c.crossTrack;
  }
  engine.m_NavData.flags = GPS_DATA_FLAG_VALID;
  engine.m_NavData.distance = 1852;
  EXPECT_NEAR(var(*sim, SIMVAR_HSI_DISTANCE, 5), 0.99974, 1e-5);
  char ident[8] = "x";
  std::strcpy(engine.m_NavData.ident, "KSEA");
  EXPECT_EQ(sim->VarGet(SIMVAR_HSI_STATION_IDENT, ident, sizeof ident, 1), 0);
  EXPECT_STREQ(ident, "KSEA");
  // Back on NAV 1: the needle is NAV 1's; an index above 1 is reported once.
  event(*sim, KEY_TOGGLE_GPS_DRIVES_NAV1);
  EXPECT_EQ(var(*sim, SIMVAR_HSI_CDI_NEEDLE, kNumber, 2), 0);
  EXPECT_EQ(var(*sim, SIMVAR_HSI_CDI_NEEDLE, kNumber, 2), 0);
  EXPECT_EQ(var(*sim, SIMVAR_HSI_BEARING_VALID, kBool), 0);
  expect_reports({"only intended to be used for the primary nav display"});
}

TEST_F(RadioSystemTest, UsersReceiversSurviveAnAircraftChangeAndLateAnswersAreDropped) {
  auto first = aircraft("Com.2=1\nNav.2=1\n");
  EXPECT_TRUE(in_group(&first->radios().m_RadioSystemCallback));
  event(*first, KEY_COM_RADIO_SET, 0x2302);
  event(*first, KEY_VOR1_SET, 123);
  event(*first, KEY_XPNDR_SET, 0x7000);
  event(*first, KEY_NAV1_RADIO_SET, 0x1130);
  tick(*first, 2);
  var(*first, SIMVAR_NAV_CDI, kNumber);  // retune
  tick(*first, 7);
  var(*first, SIMVAR_NAV_CDI, kNumber);  // search
  const DWORD late = first->receiver<RECEIVER_NAV>(2, 1).m_uPendingRequest;
  ASSERT_NE(late, 0u);
  EXPECT_EQ(searches()[late - 101].type, FACILITY_TYPE_VOR);
  RECEIVER* com1 = first->radios().find_receiver(1, 1);
  first.reset();
  ASSERT_NE(g_pSavedRadioSystem, nullptr);
  for (RECEIVER* r = g_pSavedRadioSystem->receivers; r; r = r->m_pNext) {
    EXPECT_EQ(r->m_pSim, nullptr);
    EXPECT_EQ(r->m_pRadioSystem, nullptr);
    EXPECT_EQ(r->m_pSystem, nullptr);
  }

  auto second = aircraft("Nav.2=0\n");
  EXPECT_EQ(g_pSavedRadioSystem, nullptr);
  EXPECT_EQ(second->radios().find_receiver(1, 1), com1) << "the same receivers";
  EXPECT_EQ(var(*second, SIMVAR_COM_ACTIVE_FREQUENCY, kHz), 123025000);
  EXPECT_EQ(var(*second, SIMVAR_NAV_OBS, 65), 123);
  EXPECT_EQ(var(*second, SIMVAR_TRANSPONDER_CODE, 144), 0x7000);
  EXPECT_EQ(var(*second, SIMVAR_NAV_ACTIVE_FREQUENCY, kHz), 111300000);
  EXPECT_EQ(var(*second, SIMVAR_NAV_AVAILABLE, kBool, 2), 0) << "the new aircraft decides";
  EXPECT_EQ(com1->m_pSim, second.get());
  EXPECT_NE(com1->m_pSystem, nullptr);
  answer<FacilityVor>(late, {});
  expect_reports({"Facility Station list not matched in Radio System"});
  // The front-end reset reaches every aircraft's radios.
  m_container.SetID(7);
  m_world->WorldForEachAircraft = [](bool (*fun)(ISimSystemObject*, void*), void* user) {
    fun(container(), user);
    return false;
  };
  second->receiver<RECEIVER_NAV>(2, 1).m_SearchPosition.lat = 10;
  radio_system_frontend_reset(nullptr);
  EXPECT_EQ(second->receiver<RECEIVER_NAV>(2, 1).m_SearchPosition.lat, 95);
  second.reset();
  EXPECT_NE(g_pSavedRadioSystem, nullptr);
  expect_reports({});
}

TEST_F(RadioSystemTest, TheUsersRadiosTickInTheSixHertzGroup) {
  auto sim = aircraft("Com.2=1\n");
  ISimulateCallback* callback = &sim->radios().m_RadioSystemCallback;
  EXPECT_TRUE(in_group(callback));
  // The first status goes out at once; COM 2 comes first in the list.
  callback->Simulate(1.0 / 6.0);
  const std::vector<std::pair<DWORD, std::uint32_t>> status = {{9, 0}, {8, 0}};
  EXPECT_EQ(announcements(), status);
  auto other = aircraft("", 0);
  EXPECT_FALSE(in_group(&other->radios().m_RadioSystemCallback));
  other.reset();
  EXPECT_EQ(g_pSavedRadioSystem, nullptr) << "only the user's receivers are kept";
  sim.reset();
  EXPECT_FALSE(in_group(callback));
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
