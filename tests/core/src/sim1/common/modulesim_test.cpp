#include "core/src/sim1/common/modulesim.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "core/src/sim1/common/sim1install.h"
#include "core/src/controls/eventids.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

class ModuleSimTest : public Sim1Test {
 protected:
  std::unique_ptr<ModuleSim> make(const char* category = "", int isUser = 0, IZivAzotainer* c = nullptr) {
    return std::make_unique<ModuleSim>(c, category, isUser);
  }
};

TEST_F(ModuleSimTest, SettersFoldWrapAndClampEveryForm) {
  enum Which { PITCH, BANK, HEADING, LAT, LON, ALT };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Which which;
    double value;
    double lat, lon, heading, pitch, bank, alt;
    int asserts, errors;
  };
  // Start: latitude 10 deg, longitude 20 deg, heading 30 deg, pitch 0,
  // bank 0, altitude 1000 ft.
  const double lat0 = 10 * kDeg, lon0 = 20 * kDeg, hdg0 = 30 * kDeg;
  const Case cases[] = {
      {"pitch 100", PITCH, 100 * kDeg, lat0, lon0, hdg0, 80 * kDeg, 0, 1000, 0, 0},
      {"pitch -100", PITCH, -100 * kDeg, lat0, lon0, hdg0, -80 * kDeg, 0, 1000, 0, 0},
      {"bank 4", BANK, 4.0, lat0, lon0, hdg0, 0, 4.0 - 2 * kPi, 1000, 0, 0},
      {"bank 8", BANK, 8.0, lat0, lon0, hdg0, 0, 8.0 - 2 * kPi, 1000, 0, 0},
      {"latitude 100", LAT, 100 * kDeg, 80 * kDeg, -160 * kDeg, -150 * kDeg, 0, 0, 1000, 0, 0},
      {"latitude 200", LAT, 200 * kDeg, 0.0, -160 * kDeg, -150 * kDeg, 0, 0, 1000, 1, 0},
      {"altitude 2e8", ALT, 2e8, lat0, lon0, hdg0, 0, 0, 1e8, 0, 0},
      {"altitude -2e8", ALT, -2e8, lat0, lon0, hdg0, 0, 0, -1e8, 0, 0},
      {"longitude 190", LON, 190 * kDeg, lat0, -170 * kDeg, hdg0, 0, 0, 1000, 0, 0},
      {"pitch NaN", PITCH, nan, lat0, lon0, hdg0, 0, 0, 1000, 0, 1},
      {"latitude inf", LAT, inf, lat0, lon0, hdg0, 0, 0, 1000, 0, 1},
      {"altitude NaN", ALT, nan, lat0, lon0, hdg0, 0, 0, 1000, 0, 1},
      {"heading -inf", HEADING, -inf, lat0, lon0, hdg0, 0, 0, 1000, 0, 1},
      {"longitude 1e300", LON, 1e300, lat0, std::nan(""), hdg0, 0, 0, 1000, 1, 0},
      {"bank -1e300", BANK, -1e300, lat0, lon0, hdg0, 0, std::nan(""), 1000, 0, 0},
      {"pitch 1e300", PITCH, 1e300, lat0, lon0, hdg0, std::nan(""), 0, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    auto sim = make();
    sim->SetLatitudeRadians(lat0);
    sim->SetLongitudeRadians(lon0);
    sim->SetHeadingRadians(hdg0);
    sim->SetAltitudeFeet(1000);
    switch (c.which) {
      case PITCH: sim->SetPitchRadians(c.value); break;
      case BANK: sim->SetBankRadians(c.value); break;
      case HEADING: sim->SetHeadingRadians(c.value); break;
      case LAT: sim->SetLatitudeRadians(c.value); break;
      case LON: sim->SetLongitudeRadians(c.value); break;
      case ALT: sim->SetAltitudeFeet(c.value); break;
    }
    auto near = [&](double got, double want, const char* what) {
      if (std::isnan(want)) {
        // Only bounded: far-out values wrap somewhere inside the range.
        EXPECT_LE(std::fabs(got), kPi) << c.name << " " << what;
      } else {
        EXPECT_NEAR(got, want, 1e-9) << c.name << " " << what;
      }
    };
    near(sim->GetLatitudeRadians(), c.lat, "latitude");
    near(sim->GetLongitudeRadians(), c.lon, "longitude");
    near(sim->GetHeadingRadians(), c.heading, "heading");
    near(sim->GetPitchRadians(), c.pitch, "pitch");
    near(sim->GetBankRadians(), c.bank, "bank");
    EXPECT_EQ(sim->GetAltitudeFeet(), c.alt) << c.name;
    EXPECT_NEAR(sim->GetPitch().degrees, sim->GetPitchRadians() * 57.29577951308232, 1e-9) << c.name;
    EXPECT_EQ(m_capture.assertions(), c.asserts) << c.name;
    EXPECT_EQ(m_capture.count(DEBUGR_LEVEL_ERROR), c.errors) << c.name;
    m_capture.clear();
  }
}

TEST_F(ModuleSimTest, PackedFormsRoundTripAndAHalfTurnPacksIntoTheTopBit) {
  auto sim = make();
  sim->SetLatitudeRadians(45 * kDeg);
  const LATLONALT packed = *sim->GetLatLonAlt();
  EXPECT_EQ(packed.lat, std::llround(kPi / 4 * 417288146667.2714) * 65536);
  EXPECT_EQ(packed.lat & 0xFFFF, 0);
  auto other = make();
  other->SetPositionPacked(&packed, nullptr);
  const double metres = (other->GetLatitudeRadians() - kPi / 4) * 10001750.0 / (kPi / 2);
  EXPECT_LT(std::fabs(metres), 1.0 / 65536);
  sim->SetLongitudeRadians(kPi);
  EXPECT_EQ(static_cast<std::uint64_t>(sim->GetLatLonAlt()->lon), 0x8000000000000000ull);
  sim->SetLongitudeRadians(-kPi / 2);
  EXPECT_EQ(static_cast<std::uint64_t>(sim->GetLatLonAlt()->lon), 0xC000000000000000ull);
  sim->SetAltitudeFeet(1e8);
  EXPECT_EQ(sim->GetLatLonAlt()->alt, std::llround(1e8 * 0.3048 * 65536) * 65536);
  const PBH32 attitude = {static_cast<std::uint32_t>(-100000000), 200000000u, 300000000u};
  other->SetPositionPacked(nullptr, &attitude);
  EXPECT_NEAR(other->GetPitchRadians(), -100000000 * 2 * kPi / 4294967296.0, 1e-12);
  EXPECT_NEAR(other->GetHeadingRadians(), 300000000 * 2 * kPi / 4294967296.0, 1e-12);
}

TEST_F(ModuleSimTest, GroundPlacementWithoutSurfaceRecordsTheTimeAndAsksToRetry) {
  auto sim = make();
  sim->SetAltitudeFeet(500);
  sim->SetPitchRadians(0.1);
  g_SimScheduler.m_SimTime = CSimTime(12.5);
  sim->SetPositionEx(nullptr, nullptr, 1, 0);
  EXPECT_EQ(sim->m_afGroundTimes[0], 12.5f);
  EXPECT_EQ(sim->m_bOnGround, 1);
  EXPECT_EQ(sim->m_bShouldSetOnGround, 1);
  EXPECT_EQ(sim->GetAltitudeFeet(), 500);
  EXPECT_DOUBLE_EQ(sim->GetPitchRadians(), 0.1);
  g_SimScheduler.m_SimTime = CSimTime(13);
  sim->SetPositionEx(nullptr, nullptr, 1, 1);
  EXPECT_EQ(sim->m_afGroundTimes[0], 13.0f);
  EXPECT_EQ(sim->m_afGroundTimes[1], 12.5f);
  EXPECT_EQ(sim->PlaceOnGround(1), 0);
}

TEST_F(ModuleSimTest, EventsSetTheFreezeFlagsAndUnknownOnesAreNotHandled) {
  struct Case {
    int event;
    DWORD data;
    int handled;
    SimFreeze want;
  };
  const Case cases[] = {
      {KEY_FREEZE_ATTITUDE_TOGGLE, 0, 1, {1, 0, 0}},
      {KEY_FREEZE_ATTITUDE_SET, 0, 1, {0, 0, 0}},
      {KEY_FREEZE_LATITUDE_LONGITUDE_SET, 5, 1, {0, 1, 0}},
      {KEY_FREEZE_LATITUDE_LONGITUE_TOGGLE, 0, 1, {0, 0, 0}},
      {KEY_FREEZE_LATITUDE_LONGITUDE_TOGGLE, 0, 1, {0, 1, 0}},
      {KEY_FREEZE_LATITUDE_LONGITUE_SET, 0, 1, {0, 0, 0}},
      {KEY_FREEZE_ALTITUDE_SET, 1, 1, {0, 0, 1}},
      {KEY_FREEZE_ALTITUDE_TOGGLE, 0, 1, {0, 0, 0}},
      {65537, 0, 0, {0, 0, 0}},
  };
  auto sim = make();
  for (const Case& c : cases) {
    EXPECT_EQ(sim->EventProcess(c.event, c.data, 0), c.handled) << c.event;
    EXPECT_EQ(sim->GetFreeze()->attitude, c.want.attitude) << c.event;
    EXPECT_EQ(sim->GetFreeze()->latlon, c.want.latlon) << c.event;
    EXPECT_EQ(sim->GetFreeze()->altitude, c.want.altitude) << c.event;
  }
  expect_reports({});
  EXPECT_EQ(sim->EventProcess(KEY_ID_MIN, 0, 0), 1);
  expect_reports({"invalid key event"});
}

TEST_F(ModuleSimTest, TheUserObjectHoldingTheInputFlipsItsFlag) {
  auto user = make("", 1);
  auto other = make();
  SetUserInputSim(user.get());
  EXPECT_EQ(user->m_bUserInputEnabled, 1);
  SetUserInputSim(user.get());
  EXPECT_EQ(user->m_bUserInputEnabled, 0);
  EXPECT_EQ(ModuleSim::GetUserInputSim(), user.get());
  SetUserInputSim(other.get());
  EXPECT_EQ(other->m_bUserInputEnabled, 1);
  SetUserInputSim(other.get());
  EXPECT_EQ(other->m_bUserInputEnabled, 1);
  SetUserInputSim(nullptr);
  EXPECT_EQ(other->m_bUserInputEnabled, 0);
  EXPECT_EQ(ModuleSim::GetUserInputSim(), nullptr);
}

TEST_F(ModuleSimTest, UserSimIsTheSimOfTheWorldsUserContainer) {
  TestContainer container;
  auto sim = make("", 1, &container);
  container.sim = sim.get();
  EXPECT_EQ(ModuleSim::UserSimGet(), nullptr);
  world_user() = &container;
  EXPECT_EQ(ModuleSim::UserSimGet(), sim.get());
  container.objectType = 2;
  EXPECT_EQ(ModuleSim::UserSimGet(), nullptr);
  container.objectType = SIM_WORLD_OBJECT_TYPE_CONTAINER;
  {
    // The program's table holds the real entry once installed.
    TScopedServices<Sim1Services> table(g_Sim1Services, {});
    EXPECT_EQ(UserSimGet(), nullptr);
    sim1_services_install();
    EXPECT_EQ(UserSimGet(), static_cast<ISim*>(sim.get()));
  }
  m_world->WorldUserObjectGet = nullptr;
  EXPECT_EQ(ModuleSim::UserSimGet(), nullptr);
}

class TestTriggers final : public SoundTriggerSystem, public ISimSound {
 public:
  int ProcessEvent(int event, void*) override { return event == 3 ? 0 : 1; }
  SoundTriggerSystem* GetTriggerSystem() override { return withTriggers ? this : nullptr; }
  bool withTriggers = true;
};

TEST_F(ModuleSimTest, ContainerAnswersAndTheirAbsence) {
  auto loose = make();
  EXPECT_EQ(loose->GetNetMode(), 0);
  expect_reports({"m_pAcontain"});
  EXPECT_EQ(loose->TriggerSound(3, nullptr), E_FAIL);
  EXPECT_EQ(loose->m_fSimulatedRadius, 0.0f);
  OBJID id = 99;
  EXPECT_EQ(*loose->GetContainerId(&id), 0u);

  TestContainer container;
  container.radius = 10;
  container.netMode = 1;
  auto sim = make("Airplane", 0, &container);
  EXPECT_FLOAT_EQ(sim->m_fSimulatedRadius, static_cast<float>(10 * 3.280839895013123));
  EXPECT_EQ(sim->IsAI(), 0);
  container.netMode = 2;
  EXPECT_EQ(sim->IsAI(), 1);
  EXPECT_EQ(sim->TriggerSound(3, nullptr), E_FAIL);
  TestTriggers triggers;
  container.sound = &triggers;
  EXPECT_EQ(sim->TriggerSound(3, nullptr), 0);
  triggers.withTriggers = false;
  EXPECT_EQ(sim->TriggerSound(3, nullptr), E_FAIL);
  EXPECT_EQ(*sim->GetContainerId(&id), 7u);
  EXPECT_EQ(sim->IsSimCategory("airplane"), 1);
  EXPECT_EQ(sim->IsSimCategory(0u), 1);
  EXPECT_EQ(sim->IsSimCategory("Boat"), 0);
  expect_reports({});
  EXPECT_EQ(sim->IsSimCategory("Spaceship"), 0);
  expect_reports({"Invalid cateogry", "IsCategoryValid(pszCategory)"});
  auto bad = make("Spaceship");
  expect_reports({"invalid category"});
}

TEST_F(ModuleSimTest, LoadJoinsTheDefaultGroupAndTheUserTakesTheInput) {
  TestContainer container;
  container.cfgPath = write_cfg("aircraft.cfg", "[contact_points]\nstatic_cg_height=4\n");
  auto user = make("", 1, &container);
  ASSERT_EQ(user->Load("Title"), 0);
  ASSERT_EQ(user->Init(), 0);
  // The failure group comes with the program's start-up, not made here.
  expect_reports({"s_pGroup != NULL", "Couldn't add SystemManager to Sim Group"});
  EXPECT_NE(user->GetSystemManager(), nullptr);
  EXPECT_NE(user->GetBodyWorldTransform(), nullptr);
  EXPECT_EQ(ModuleSim::GetUserInputSim(), user.get());
  TSmartPtr<ISimScheduleGroup> group = user->GetSimScheduleInfo()->GetSimulateGroup();
  ASSERT_TRUE(group);
  EXPECT_STREQ(group->GetName(), "DefaultSimObjectGroup");
  EXPECT_EQ(CSimScheduleGroup::GetUserSimCallback(), user->GetSimScheduleInfo());
  EXPECT_EQ(user->CanSimulate(), 1);
  g_bExecPaused = 1;
  EXPECT_EQ(user->CanSimulate(), 0);
  g_bExecPaused = 0;
  group = nullptr;
  user.reset();
  EXPECT_EQ(CSimScheduleGroup::GetUserSimCallback(), nullptr);
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
