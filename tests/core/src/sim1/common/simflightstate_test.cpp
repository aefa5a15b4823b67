#include "core/src/sim1/common/simflightstate.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/containers_services.h"
#include "core/src/controls/eventids.h"
#include "core/src/flight/flight_services.h"
#include "core/src/sim1/common/radio_services.h"
#include "core/src/sim1/common/simcategory.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager_services.h"
#include "tests/core/src/sim1/common/flight_fixture.h"
#include "tests/support/settings_file.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// Records the slew events a load sends.
class FlightSim final : public ModuleSim {
 public:
  explicit FlightSim(int isUser) : ModuleSim(nullptr, "Airplane", isUser) {}
  int EventProcess(int event, DWORD, DWORD) override {
    events.push_back(event);
    return 1;
  }
  // No program menu here to hold the debug items.
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  std::vector<int> events;
};

using SimFlightStateTest = FlightFileTest;

TEST_F(SimFlightStateTest, SavedSectionsComeInOrderAndLoadBackTheSameState) {
  write_flight("");
  FlightSim saved(1);
  saved.SetLatitudeRadians(47.5 * kDeg);
  saved.SetLongitudeRadians(-122.25 * kDeg);
  saved.SetAltitudeFeet(1234.5);
  saved.SetPitchRadians(3 * kDeg);
  saved.SetBankRadians(-10 * kDeg);
  saved.SetHeadingRadians(-90 * kDeg);
  saved.m_vBodyVelocity = {1, 2, 150};
  saved.m_vBodyRotationVelocity = {0.1, 0.2, 0.3};
  saved.m_bOnGround = 1;
  saved.m_bSlewActive = 1;
  saved.GetFreeze()->altitude = 1;
  EXPECT_EQ(saved.SaveModuleSimState(nullptr, 0), 1);
  ozv_test::flight_file_forget();
  const std::string text = read_flight();
  std::vector<std::size_t> at;
  for (const char* section : {"[Sim.0]", "[SimVars.0]", "[Slew.0]", "[Freeze.0]"}) at.push_back(text.find(section));
  for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << text;
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << text;
  EXPECT_NE(text.find("Latitude=N47\xB0 30' 0.00\""), std::string::npos) << text;
  int keys = 0;
  for (std::size_t p = at[1]; p < at[2]; ++p) keys += text[p] == '=';
  EXPECT_EQ(keys, 14);

  FlightSim loaded(0);
  loaded.GetFreeze()->attitude = 1;
  EXPECT_EQ(loaded.LoadModuleSimState(nullptr, 0), 1);
  EXPECT_NEAR(loaded.GetLatitudeRadians(), 47.5 * kDeg, 1e-9);
  EXPECT_NEAR(loaded.GetLongitudeRadians(), -122.25 * kDeg, 1e-9);
  EXPECT_NEAR(loaded.GetAltitudeFeet(), 1234.5, 0.01);
  EXPECT_NEAR(loaded.GetPitchRadians(), 3 * kDeg, 1e-12);
  EXPECT_NEAR(loaded.GetBankRadians(), -10 * kDeg, 1e-12);
  EXPECT_NEAR(loaded.GetHeadingRadians(), -90 * kDeg, 1e-12);
  EXPECT_EQ(loaded.m_vBodyVelocity.z, 150);
  EXPECT_EQ(loaded.m_vBodyRotationVelocity.y, 0.2);
  EXPECT_EQ(loaded.m_bOnGround, 1);
  EXPECT_EQ(loaded.events, std::vector<int>{static_cast<int>(KEY_SLEW_ON)});
  EXPECT_EQ(loaded.GetFreeze()->altitude, 1);
  EXPECT_EQ(loaded.GetFreeze()->attitude, 0);
  char title[128] = "x";
  EXPECT_EQ(flight_read_sim_title(nullptr, title, sizeof title), 0);
  expect_reports({});
}

TEST_F(SimFlightStateTest, LoadsOfHandWrittenAndOldFlights) {
  struct Case {
    const char* name;
    std::string text;
    double latitudeDeg, zVelocity;
    int slewOn, platform;
  } cases[] = {
      {"UTF-8 degree sign, no index", "[SimVars]\r\nLatitude=N10\xC2\xB0 30' 0.00\"\r\nZVelBodyAxis=5\r\n", 10.5, 5, 0,
       0},
      {"carried seconds", "[SimVars.0]\r\nLatitude=N10\xB0 59' 60.00\"\r\n", 11.0, 0, 0, 0},
      {"zero position takes the old section",
       "[SimVars.0]\r\nZVelBodyAxis=5\r\n[Plane]\r\nLatitude=S20\xB0 0' 0.00\"\r\n", -20.0, 0, 0, 0},
      {"platform", "[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\nOnPlatformHeight=55.5\r\n[Slew.0]\r\nActive=True\r\n",
       1.0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    write_flight(c.text);
    FlightSim sim(1);
    sim.m_vBodyVelocity = {7, 7, 7};
    EXPECT_EQ(sim.LoadModuleSimState(nullptr, 0), 1) << c.name;
    EXPECT_NEAR(sim.GetLatitudeRadians(), c.latitudeDeg * kDeg, 1e-7) << c.name;
    EXPECT_EQ(sim.m_vBodyVelocity.z, c.zVelocity) << c.name;
    EXPECT_EQ(sim.m_vBodyVelocity.x, 0.0) << c.name;
    EXPECT_EQ(sim.events.back(), static_cast<int>(c.slewOn ? KEY_SLEW_ON : KEY_SLEW_OFF)) << c.name;
    EXPECT_EQ(sim.m_World.m_Surface.IsSurfaceInfoArtificial(), c.platform) << c.name;
    if (c.platform) {
      EXPECT_EQ(sim.m_World.m_Surface.GetSurfaceAltitude(), 55.5);
    }
  }
  write_flight("[Main]\r\n");
  FlightSim none(1);
  none.LoadModuleSimState(nullptr, 0);
  expect_reports({"error reading simvars from flt"});
}

TEST_F(SimFlightStateTest, TerrainOffForcesSlewAndTitlesComeFromSimOrPlane) {
  ozv_test::ScopedSettingsFile settings("[TERRAIN]\nENABLE=0\n");
  write_flight("[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n[Plane]\r\nAircraft=Old Cub\r\n");
  FlightSim sim(1);
  sim.LoadModuleSimState(nullptr, 0);
  EXPECT_EQ(sim.events, std::vector<int>{static_cast<int>(KEY_SLEW_ON)});
  char title[128] = "";
  EXPECT_EQ(flight_read_sim_title(nullptr, title, sizeof title), 1);
  EXPECT_STREQ(title, "Old Cub");
  write_flight("[Sim.0]\r\nSim=New Cub\r\n[Plane]\r\nAircraft=Old Cub\r\n");
  EXPECT_EQ(flight_read_sim_title(nullptr, title, sizeof title), 1);
  EXPECT_STREQ(title, "New Cub");
  expect_reports({});
}


// The containers' double: the user's aircraft is made with the title asked.
struct Factory {
  TestContainer container;
  std::unique_ptr<FlightSim> sim;
  std::string title;
};
Factory* g_factory = nullptr;

TEST_F(SimFlightStateTest, TheUsersAircraftIsMadeFromTheFlightsTitle) {
  TScopedServices<ContainersServices> containers(g_ContainersServices, {});
  g_ContainersServices.UserContainerIdGet = [] { return 7u; };
  g_ContainersServices.AircraftCreateUserObjId = [](const char* title, DWORD id) {
    EXPECT_EQ(id, 7u);
    g_factory->title = title;
    g_factory->sim = std::make_unique<FlightSim>(1);
    g_factory->container.sim = g_factory->sim.get();
  };
  g_ContainersServices.ContainerByIdGet = [](std::uint32_t id) -> IZivAzotainer* {
    return id == 7 && g_factory->sim ? &g_factory->container : nullptr;
  };
  const struct {
    const char* text;
    int result;
    const char* title;
    std::vector<std::string> reports;
  } cases[] = {
      {"[Sim.0]\r\nSim=Cub\r\n[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n", 1, "Cub", {}},
      {"[Plane]\r\nAircraft=Old Cub\r\n[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n", 1, "Old Cub", {}},
      {"[Main]\r\nTitle=x\r\n", 0, "", {"AIRCRAFT LOAD FAILURE"}},
  };
  for (const auto& c : cases) {
    Factory factory;
    g_factory = &factory;
    write_flight(c.text);
    EXPECT_EQ(sim_user_sim_situation_load(nullptr), c.result) << c.text;
    EXPECT_EQ(factory.title, c.title);
    if (c.result) {
      EXPECT_NEAR(factory.sim->GetLatitudeRadians(), kDeg, 1e-9);
    }
    expect_reports(c.reports);
    g_factory = nullptr;
  }
}

TEST_F(SimFlightStateTest, ReplacingTheUsersObjectKeepsItsState) {
  TestContainer container;
  container.cfgPath = write_cfg("aircraft.cfg", "[contact_points]\nstatic_cg_height=4\n");
  auto* first = new FlightSim(1);
  first->SetLatitudeRadians(0.3);
  first->SetHeadingRadians(-1.0);
  first->SetAltitudeFeet(2500);
  first->m_vBodyVelocity = {0, 0, 120};
  first->m_vBodyRotationVelocity = {0.01, 0, 0};
  first->m_bOnGround = 1;
  first->m_bSlewActive = 1;
  SimDestroy(first);
  auto* next = new FlightSim(1);
  next->m_pAcontain = &container;
  ASSERT_EQ(next->Load("Title"), 0);
  EXPECT_NEAR(next->GetLatitudeRadians(), 0.3, 1e-12);
  EXPECT_NEAR(next->GetHeadingRadians(), -1.0, 1e-12);
  EXPECT_EQ(next->GetAltitudeFeet(), 2500);
  EXPECT_EQ(next->m_vBodyVelocity.z, 120);
  EXPECT_EQ(next->m_vBodyRotationVelocity.x, 0.01);
  EXPECT_EQ(next->m_bOnGround, 1);
  EXPECT_EQ(next->events, std::vector<int>{static_cast<int>(KEY_SLEW_ON)});
  // Taken once: a further object starts where it is.
  FlightSim probe(1);
  probe.LoadPrevSimState();
  EXPECT_EQ(probe.GetAltitudeFeet(), 0);
  EXPECT_TRUE(probe.events.empty());
  SimDestroy(next);
  sim_state_snapshot_release();
  expect_reports({});
}

// Carries droppable object sets as the droppable-object system would.
class DropSim final : public ModuleSim {
 public:
  DropSim() : ModuleSim(nullptr, "Airplane", 1) {}
  using ModuleSim::VarGet;
  using ModuleSim::VarSet;
  int VarGet(int id, char* text, int size, int index) override {
    if (id != SIMVAR_DROPPABLE_OBJECTS_TYPE) return ModuleSim::VarGet(id, text, size, index);
    string_copy_n(text, index >= 1 && index <= static_cast<int>(types.size()) ? types[index - 1].c_str() : "", size);
    return 0;
  }
  int VarGet(int id, int units, double* value, int index) override {
    if (id != SIMVAR_DROPPABLE_OBJECTS_COUNT) return ModuleSim::VarGet(id, units, value, index);
    *value = index + 0.5;
    return 0;
  }
  int VarSet(int id, const void* record, int index) override {
    if (id != SIMVAR_DROPPABLE_OBJECTS_TYPE) return ModuleSim::VarSet(id, record, index);
    added.push_back(std::string(static_cast<const char*>(record)) + "/" + std::to_string(index));
    return 0;
  }
  void InitDebugMenus() override {}
  void DeinitDebugMenus() override {}
  std::vector<std::string> types;
  std::vector<std::string> added;
};

TEST_F(SimFlightStateTest, DroppableObjectSetsGoThroughTheirVariables) {
  write_flight("");
  DropSim saved;
  saved.types = {"Bomb", "Crate"};
  saved.SaveModuleSimState(nullptr, 0);
  ozv_test::flight_file_forget();
  const std::string text = read_flight();
  EXPECT_NE(text.find("[DroppableObjects.0]\r\nObjectSet.0=Bomb, 1\r\nObjectSet.1=Crate, 2\r\n"), std::string::npos)
      << text;
  write_flight(
      "[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n[DroppableObjects]\r\nObjectSet.0=Bomb, 3\r\n"
      "ObjectSet.1=Flare\r\nObjectSet.2=Crate, -4\r\nObjectSet.3=\r\nObjectSet.4=Late, 1\r\n");
  DropSim loaded;
  loaded.LoadModuleSimState(nullptr, 0);
  EXPECT_EQ(loaded.added, (std::vector<std::string>{"Bomb/3", "Flare/0", "Crate/0"}));
  expect_reports({});
}

// A system manager as the failure sections see it: its list of systems.
struct FakeSystem {
  SYSTEM_FAILURE_STATE state;
  int failureTime = -1;
};
struct FakeManager {
  std::vector<FakeSystem> systems;
  SystemManager* handle() { return reinterpret_cast<SystemManager*>(this); }
};
FakeManager* fake(SystemManager* m) { return reinterpret_cast<FakeManager*>(m); }

SYSTEM_FAILURE_STATE system_state(int n, float health, int armed, int from, int to) {
  SYSTEM_FAILURE_STATE s{};
  s.id[0] = static_cast<std::uint8_t>(n);
  s.id[15] = 0xAB;
  s.subIndex = n % 2;
  s.health = health;
  s.armed = armed;
  s.armedFromTime = from;
  s.armedToTime = to;
  return s;
}

class FailureSectionsTest : public SimFlightStateTest {
 protected:
  void SetUp() override {
    SimFlightStateTest::SetUp();
    SystemManagerServices& m = g_SystemManagerServices;
    m.SystemCount = [](SystemManager* mgr) { return static_cast<int>(fake(mgr)->systems.size()); };
    m.SystemStateGet = [](SystemManager* mgr, int k, SYSTEM_FAILURE_STATE* out) {
      if (k >= static_cast<int>(fake(mgr)->systems.size())) return false;
      *out = fake(mgr)->systems[k].state;
      return true;
    };
    m.SystemFind = [](SystemManager* mgr, const std::uint8_t* id, int subIndex) -> void* {
      for (FakeSystem& s : fake(mgr)->systems)
        if (std::memcmp(s.state.id, id, 16) == 0 && s.state.subIndex == subIndex) return &s;
      return nullptr;
    };
    m.SystemHealthSet = [](void* system, float health, int armed) {
      auto* s = static_cast<FakeSystem*>(system);
      s->state.health = health;
      s->state.armed = armed;
    };
    m.SystemArmedTimesSet = [](void* system, int from, int to, int time) {
      auto* s = static_cast<FakeSystem*>(system);
      s->state.armedFromTime = from;
      s->state.armedToTime = to;
      s->failureTime = time;
    };
  }
  TScopedServices<SystemManagerServices> m_systems{g_SystemManagerServices, {}};
};

TEST_F(FailureSectionsTest, FailedAndArmedSystemsAreSavedInListOrderAndRestored) {
  write_flight("");
  FakeManager before;
  for (int n = 0; n < 10; ++n) before.systems.push_back({system_state(n, 1.0f, 0, 0, 0)});
  before.systems[2].state.health = 0.5f;
  before.systems[5].state = system_state(5, 1.0f, 1, 30, 30);
  before.systems[9].state = system_state(9, 0.0f, 1, 10, 20);
  FlightSim saved(1);
  saved.m_pSystemManager = before.handle();
  saved.SaveModuleSimState(nullptr, 0);
  saved.m_pSystemManager = nullptr;  // the object owns a real manager, not this one
  ozv_test::flight_file_forget();
  const std::string text = read_flight();
  std::vector<std::size_t> at;
  for (const char* section : {"[Slew.0]", "[SystemFailure0.0]", "[SystemFailure1.0]", "[SystemFailure2.0]",
                              "[Freeze.0]"})
    at.push_back(text.find(section));
  for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << text;
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << text;
  EXPECT_EQ(text.find("[SystemFailure3.0]"), std::string::npos);
  // The configuration writer's float form stands in for the flight module's.
  EXPECT_NE(text.find("[SystemFailure0.0]\r\nID=020000000000000000000000000000AB\r\nSubIndex=0\r\nHealth=0.500000\r\n"
                      "Armed=False\r\nArmedFailureFromTime=0\r\nArmedFailureToTime=0\r\n"),
            std::string::npos)
      << text;

  FakeManager after;
  for (int n = 0; n < 10; ++n) after.systems.push_back({system_state(n, 1.0f, 0, 0, 0)});
  FlightSim loaded(1);
  loaded.m_pSystemManager = after.handle();
  loaded.LoadModuleSimState(nullptr, 0);
  loaded.m_pSystemManager = nullptr;
  EXPECT_EQ(after.systems[2].state.health, 0.5f);
  EXPECT_EQ(after.systems[5].state.armed, 1);
  EXPECT_EQ(after.systems[5].state.armedToTime, 31);  // an empty window holds its start
  EXPECT_EQ(after.systems[5].failureTime, 30);
  EXPECT_EQ(after.systems[9].state.health, 0.0f);
  EXPECT_GE(after.systems[9].failureTime, 10);
  EXPECT_LT(after.systems[9].failureTime, 20);
  for (int n : {0, 1, 3, 4, 6, 7, 8}) EXPECT_EQ(after.systems[n].failureTime, -1) << n;
  expect_reports({});
}

TEST_F(FailureSectionsTest, EntriesOfMissingSystemsAreSkipped) {
  const struct {
    const char* name;
    const char* section;
    std::vector<std::string> reports;
  } cases[] = {
      {"intact and unarmed", "ID=09000000000000000000000000000000\r\nHealth=1\r\nArmed=False\r\n", {}},
      {"failed", "ID=09000000000000000000000000000000\r\nHealth=0.25\r\n", {"Invalid System in Flight File"}},
      {"armed", "ID=09000000000000000000000000000000\r\nArmed=True\r\n", {"Invalid System in Flight File"}},
      {"health not a number", "ID=00000000000000000000000000000000\r\nHealth=nan\r\n", {"not a number"}},
  };
  for (const auto& c : cases) {
    write_flight(std::string("[SimVars.0]\r\nLatitude=N1\xB0 0' 0.00\"\r\n[SystemFailure0]\r\n") + c.section +
                 "[SystemFailure1.0]\r\nID=000000000000000000000000000000AB\r\nHealth=0.75\r\n"
                 "ArmedFailureFromTime=50\r\nArmedFailureToTime=40\r\n");
    FakeManager manager;
    manager.systems.push_back({system_state(0, 1.0f, 0, 0, 0)});
    manager.systems.push_back({system_state(2, 1.0f, 0, 0, 0)});
    FlightSim loaded(1);
    loaded.m_pSystemManager = manager.handle();
    loaded.LoadModuleSimState(nullptr, 0);
    loaded.m_pSystemManager = nullptr;
    // The next section still comes; a window turned round holds its start.
    EXPECT_EQ(manager.systems[0].state.health, 0.75f) << c.name;
    EXPECT_EQ(manager.systems[0].failureTime, 50) << c.name;
    expect_reports(c.reports);
  }
  // Without a manager no section is read or written.
  FlightSim none(1);
  write_flight("");
  none.SaveModuleSimState(nullptr, 0);
  ozv_test::flight_file_forget();
  EXPECT_EQ(read_flight().find("SystemFailure"), std::string::npos);
  expect_reports({});
}

TEST_F(SimFlightStateTest, RadioSectionsComeThroughTheirSlotInTheirPlace) {
  TScopedServices<RadioServices> radios(g_RadioServices, {});
  static std::vector<std::string> calls;
  calls.clear();
  g_RadioServices.FlightSave = [](ModuleSim*, int index) {
    calls.push_back("save " + std::to_string(index));
    g_FlightServices.Write("Avionics.0", "Comm1Active", "118.0", CONFIG_ITEM_TYPE_STRING, CONFIG_VAR_TYPE_DATA{});
  };
  g_RadioServices.FlightLoad = [](ModuleSim* sim, FlightFileInfo*, int index) {
    // After the object's position, before its failures.
    calls.push_back("load " + std::to_string(index) + " at " + std::to_string(static_cast<int>(
                                                                  std::lround(sim->GetLatitude().degrees))));
  };
  write_flight("");
  FlightSim saved(1);
  saved.SetLatitudeRadians(12 * kDeg);
  saved.SaveModuleSimState(nullptr, 0);
  ozv_test::flight_file_forget();
  const std::string text = read_flight();
  const std::size_t vars = text.find("[SimVars.0]"), radio = text.find("[Avionics.0]"), slew = text.find("[Slew.0]");
  ASSERT_NE(radio, std::string::npos) << text;
  EXPECT_LT(vars, radio);
  EXPECT_LT(radio, slew);
  FlightSim loaded(1);
  loaded.LoadModuleSimState(nullptr, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"save 0", "load 0 at 12"}));
  expect_reports({});
}

TEST_F(SimFlightStateTest, HoistConnectionsKeepTheirCableAndLength) {
  write_flight("");
  EXPECT_EQ(hoist_connection_flight_save(3, 2, 45.5), 0);
  ozv_test::flight_file_forget();
  EXPECT_NE(read_flight().find("[HoistConnection.3]\r\nCableIndex=2\r\nCableLength=45.500000\r\n"), std::string::npos)
      << read_flight();
  const struct {
    const char* text;
    int index, result, cable;
    double length;
  } cases[] = {
      {"[HoistConnection.3]\r\nCableIndex=2\r\nCableLength=45.5\r\n", 3, 0, 2, 45.5},
      {"[HoistConnection]\r\nCableLength=10\r\n", 0, 0, 0, 10.0},  // the user's older name; a missing key reads 0
      {"[HoistConnection.3]\r\nCableIndex=2\r\n", 4, -1, 0, 0.0},
  };
  for (const auto& c : cases) {
    write_flight(c.text);
    int cable = -1;
    double length = -1.0;
    EXPECT_EQ(hoist_connection_flight_load(nullptr, c.index, &cable, &length), c.result) << c.text;
    EXPECT_EQ(cable, c.cable) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  expect_reports({});
}

}  // namespace
}  // namespace sim1_test
