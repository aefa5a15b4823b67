// The system manager and its systems: registration, the partial-panel and
// heat variables, the failure clock, listeners, health, effects and
// behaviours, and the multiplayer failure block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/src/api/text/resstring.h"
#include "core/src/containers/containers_services.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/tservicetable.h"
#include "core/src/sim1/common/simscheduleinfo.h"
#include "core/src/sim1/common/simvarchain.h"
#include "core/src/sim1/common/systemmanager_services.h"
#include "core/src/sim1/common/simvars.h"
#include "core/src/sim1/common/systemmanager.h"
#include "core/src/simscheduler/simscheduler.h"
#include "core/src/visualfx/visualfx_services.h"
#include "tests/core/src/sim1/common/systemmanager_fixture.h"

namespace sim1_test {
namespace {

constexpr int kEnum = 143;

GUID guid(std::uint32_t n) { return GUID{n, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

// Remembers every event it hears.
struct Sink final : ISystemEventSink {
  void OnSystemEvent(ISystem* system, int code) override { heard.push_back({system, code}); }
  struct Event {
    ISystem* system;
    int code;
  };
  std::vector<Event> heard;
};

class SystemManagerTest : public SystemManagerFixture {
 protected:
  void SetUp() override {
    SystemManagerFixture::SetUp();
    SystemEffect::ResetLoadFailureReport();
  }

  TScopedServices<VisualFxServices> m_fx{g_VisualFxServices, {}};
  TScopedServices<ContainersServices> m_containers{g_ContainersServices, {}};
};

TEST_F(SystemManagerTest, RegistrationKeepsOneSystemPerGuidAndSubIndex) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  ISystem* first = m.RegisterSystem(guid(1), 0, "Airspeed", 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m.RegisterSystem(guid(1), 3, "Other name", 0), first);
  ISystem* second = m.RegisterSystem(guid(1), 0, "Airspeed 2", 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(m.GetSystemCount(), 2);
  EXPECT_STREQ(first->GetName(), "Airspeed");
  EXPECT_EQ(m.FindSystem(guid(1), 1), second);
  EXPECT_EQ(m.FindSystem(guid(2), 0), nullptr);
  // Instruments and radios can be covered; the other categories cannot.
  const struct {
    int category;
    bool coverable;
  } kinds[] = {{0, true}, {1, false}, {2, true}, {3, false}, {7, false}};
  for (const auto& k : kinds) {
    ISystem* s = m.RegisterSystem(guid(10 + k.category), k.category, "x", 0);
    s->SetCovered(true);
    EXPECT_EQ(s->IsCovered(), k.coverable) << k.category;
  }
  EXPECT_EQ(m.GetSystem(m.GetSystemCount()), nullptr);
  expect_reports({"GetSystem index out of range"});
}

TEST_F(SystemManagerTest, RegistrationByStringIdTakesTheTextOrFails) {
  static const RESOURCE_STRING strings[] = {{50001, "Pitot heat"}, {1080, "Missing text"}};
  static const RESOURCE_STRING_MODULE module = {strings, 2};
  resource_string_table_add(&module);
  TScopedServices<DialogsServices> dialogs(g_DialogsServices, {});
  static std::vector<std::string> alerts;
  alerts.clear();
  g_DialogsServices.VeVovoZuduv = [](const char* text, int) { return alerts.push_back(text), 1; };
  auto sim = make();
  ISystem* s = manager(*sim).RegisterSystem(guid(1), 1, 50001u, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetName(), "Pitot heat");
  EXPECT_EQ(manager(*sim).RegisterSystem(guid(2), 1, 50002u, 0), nullptr);
  expect_reports({"Missing Resource"});
  EXPECT_EQ(alerts, std::vector<std::string>{"Missing text"});
  resource_string_table_remove(&module);
}

TEST_F(SystemManagerTest, PartialPanelVariablesReadAndSetTheGaugeSystems) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  double value = -1;
  int units = -1;
  // Nobody registered: the variable still answers, 0.
  EXPECT_EQ(sim->VarGet(SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR, kEnum, &value, 0), 0);
  EXPECT_EQ(m.VarGet(SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR, &units, &value, 0), 0);
  EXPECT_EQ(units, kEnum);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(m.VarSet(SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR, kEnum, 1.0, 0), -1);
  ISystem* fuel0 = m.RegisterSystem(GUID_SYSTEM_PARTIAL_PANEL_FUEL_INDICATOR, 0, "Fuel", 0);
  ISystem* fuel1 = m.RegisterSystem(GUID_SYSTEM_PARTIAL_PANEL_FUEL_INDICATOR, 0, "Fuel 2", 1);
  fuel0->SetHealth(0.0f, nullptr);
  for (int index : {0, 1}) {
    value = -1;
    EXPECT_EQ(m.VarGet(SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR, &units, &value, index), 0);
    EXPECT_EQ(value, 1.0) << index;
  }
  const struct {
    double value;
    int units;
    int state;
  } sets[] = {{2.9, kEnum, 2}, {-0.5, kEnum, 0}, {1.0, kEnum, 1}, {0.0, kEnum, 0}, {NAN, kEnum, 0}};
  for (const auto& c : sets) {
    EXPECT_EQ(m.VarSet(SIMVAR_PARTIAL_PANEL_FUEL_INDICATOR, c.units, c.value, 1), 0);
    EXPECT_EQ(fuel1->GetPartialPanelState(), c.state) << c.value;
  }
  EXPECT_EQ(fuel0->GetPartialPanelState(), 1);
  // Ids the manager does not know are left to others.
  EXPECT_EQ(m.VarGet(SIMVAR_PLANE_ALTITUDE, &units, &value, 0), -1);
  EXPECT_EQ(m.VarSet(SIMVAR_PLANE_ALTITUDE, kEnum, 0.0, 0), -1);
  EXPECT_EQ(m.VarSet(9999, kEnum, 0.0, 0), -1);
  expect_reports({"simvar_id > SIMVAR_NONE && simvar_id < NUM_SIMVAR"});
}

TEST_F(SystemManagerTest, HeatLowersTheHeatBehaviourAndItsAbsenceRecovers) {
  auto sim = make();
  ISystem* s = manager(*sim).RegisterSystem(guid(1), 1, "Carburettor", 0);
  CBehavior* heat = s->RegisterBehavior(BEHAVIOR_KIND_HEAT, 0.01f, 0.3f, 0.25f, nullptr, nullptr);
  CBehavior* leak = s->RegisterBehavior(BEHAVIOR_KIND_LEAK, 0.005f, 1.0f, 1.0f, nullptr, nullptr);
  EXPECT_EQ(s->RegisterBehavior(BEHAVIOR_KIND_HEAT, 9, 9, 9, nullptr, nullptr), heat);
  const struct {
    double value;
    float level;
  } steps[] = {{1, 0.7f}, {1, 0.4f}, {1, 0.1f}, {1, 0.0f}, {NAN, 0.0f},
               {0, 0.25f}, {0, 0.5f}, {0, 0.75f}, {0, 1.0f}, {0, 1.0f}};
  for (const auto& c : steps) {
    EXPECT_EQ(sim->VarSet(SIMVAR_APPLY_HEAT_TO_SYSTEMS, kEnum, c.value, 0), 0);
    EXPECT_NEAR(heat->m_fLevel, c.level, 1e-6) << c.value;
    EXPECT_EQ(leak->m_fLevel, 1.0f);
  }
  expect_reports({});
}

TEST_F(SystemManagerTest, TheClockRunsOnlyForTheUsersManagerInTheFailureGroup) {
  CreateSim1Groups();
  {
    auto user = make(1);
    auto other = make(0);
    manager(*user).Init();
    manager(*other).Init();
    EXPECT_TRUE(manager(*user).IsInScheduleGroup());
    EXPECT_FALSE(manager(*other).IsInScheduleGroup());
    g_SimScheduler.Simulate(0.5);
    g_SimScheduler.Simulate(0.5);
    g_SimScheduler.Simulate(0.5);
    EXPECT_GT(manager(*user).GetFailureClock(), 0.9f);
    EXPECT_EQ(manager(*other).GetFailureClock(), 0.0f);
    EXPECT_EQ(manager(*user).GetFailureClockSeconds(), static_cast<int>(manager(*user).GetFailureClock()));
    // Stepped by hand, another object's manager only counts.
    manager(*other).Simulate(1.0);
    EXPECT_EQ(manager(*other).GetFailureClock(), 1.0f);
    expect_reports({"System Manager is NYI for non-player objects"});
    manager(*user).ResetAllSystems();
    EXPECT_EQ(manager(*user).GetFailureClock(), 0.0f);
    // Shut-down empties the group table before the objects go; the user's
    // manager still leaves its group quietly.
    ReleaseSim1Groups();
  }
  expect_reports({});
}

TEST_F(SystemManagerTest, SinksHearEachTimeTheyAreAddedAndMayLeaveWhileHearing) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  ISystem* s = m.RegisterSystem(guid(1), 1, "Pump", 0);
  Sink twice, never;
  EXPECT_EQ(m.AddEventSink(nullptr), E_POINTER);
  EXPECT_EQ(m.RemoveEventSink(nullptr), E_POINTER);
  EXPECT_EQ(m.AddEventSink(&twice), 0);
  EXPECT_EQ(m.AddEventSink(&twice), 0);
  EXPECT_EQ(m.RemoveEventSink(&never), 1);
  s->SetHealth(0.0f, nullptr);
  ASSERT_EQ(twice.heard.size(), 2u);
  EXPECT_EQ(twice.heard[0].system, s);
  EXPECT_EQ(twice.heard[0].code, 0);
  // A sink that removes itself on hearing is still heard once this time.
  struct Leaver final : ISystemEventSink {
    SystemManager* m;
    int heard = 0;
    void OnSystemEvent(ISystem*, int) override {
      ++heard;
      m->RemoveEventSink(this);
    }
  } leaver;
  leaver.m = &m;
  m.AddEventSink(&leaver);
  s->SetHealth(1.0f, nullptr);  // a repair is not told
  s->SetHealth(0.0f, nullptr);
  EXPECT_EQ(leaver.heard, 1);
  EXPECT_EQ(twice.heard.size(), 4u);
  expect_reports({});
}

TEST_F(SystemManagerTest, AListenerMayRegisterSystemsAndBehavioursWhileTheManagerSteps) {
  auto sim = make();
  SystemManager& m = manager(*sim);
  auto* s = static_cast<System*>(m.RegisterSystem(guid(1), 1, "Engine", 0));
  s->RegisterBehavior(BEHAVIOR_KIND_LEAK, 0.005f, 1, 1, nullptr, nullptr)->SetActive(true);
  struct Registrar final : ISystemEventSink {
    void OnSystemEvent(ISystem* system, int) override {
      ++heard;
      m->RegisterSystem(guid(100 + heard), 1, "New", 0);
      static_cast<System*>(system)->RegisterBehavior(10 + heard, 0, 0, 0, nullptr, nullptr);
    }
    SystemManager* m = nullptr;
    int heard = 0;
  } registrar;
  registrar.m = &m;
  m.AddEventSink(&registrar);
  for (int i = 0; i < 3; ++i) m.Simulate(0.1);
  EXPECT_GE(registrar.heard, 3);
  EXPECT_EQ(m.GetSystemCount(), 1 + registrar.heard);
  expect_reports({});
}

TEST_F(SystemManagerTest, HealthChangesNotifyWhenLeavingWorkingOrReachingFailed) {
  auto sim = make();
  ISystem* s = manager(*sim).RegisterSystem(guid(1), 1, "Pump", 0);
  Sink sink;
  manager(*sim).AddEventSink(&sink);
  const struct {
    float health;
    float expected;
    std::size_t heard;
    bool dirty;
  } steps[] = {{1.5f, 1.0f, 0, false}, {0.5f, 0.5f, 1, true}, {0.4f, 0.4f, 1, true},
               {0.0f, 0.0f, 2, true},  {-3.0f, 0.0f, 2, false}, {NAN, 0.0f, 2, false}};
  for (const auto& c : steps) {
    s->SetDirty(false);
    s->SetHealth(c.health, nullptr);
    EXPECT_EQ(s->GetHealth(), c.expected) << c.health;
    EXPECT_EQ(sink.heard.size(), c.heard) << c.health;
    EXPECT_EQ(s->IsDirty(), c.dirty) << c.health;
  }
  const float leak = 0.0086f;
  s->SetDirty(false);
  s->SetHealth(0.0f, &leak);
  EXPECT_EQ(s->GetParameter(), leak);
  EXPECT_TRUE(s->IsDirty());
  expect_reports({"not a number"});
}

TEST_F(SystemManagerTest, UpdatesFailArmedSystemsWearThemDownAndShowTheirEffects) {
  static std::vector<std::string> shown;
  static int removed;
  shown.clear();
  removed = 0;
  static int effect;
  g_VisualFxServices.LoadLibraryEffect = [](const char* name, const EFFECT_LAUNCH_DESC* d, void** out, int) {
    EXPECT_EQ(d->flags, EFFECT_ATTACH_AT_OFFSET);
    EXPECT_EQ(d->objectId, 7u);
    shown.push_back(name);
    *out = &effect;
    return 3;
  };
  g_VisualFxServices.RemoveAnimation = [](void*) { return ++removed, 0; };
  auto sim = make();
  SystemManager& m = manager(*sim);
  ISystem* armed = m.RegisterSystem(guid(1), 1, "Fuel pump", 0);
  armed->SetArmed(true);
  auto* leaking = static_cast<System*>(m.RegisterSystem(guid(2), 3, "Engine 1", 0));
  CBehavior* leak = leaking->RegisterBehavior(BEHAVIOR_KIND_LEAK, 0.005f, 1, 1, "fx_oil", nullptr);
  const XYZF64 offset{1, 2, 3};
  EXPECT_TRUE(leaking->RegisterDamageEffect("fx_smoke", &offset, 0.5f));
  EXPECT_NEAR(leaking->Effects()[0]->m_vOffset.y, 0.6096, 1e-12);
  leak->SetActive(true);
  for (int i = 0; i < 100; ++i) m.Simulate(0.1);
  EXPECT_TRUE(armed->IsFailed());
  EXPECT_FALSE(armed->IsArmed());
  EXPECT_NEAR(leaking->GetHealth(), 0.95f, 1e-4);
  EXPECT_EQ(shown, (std::vector<std::string>{"fx_oil"}));
  leaking->SetHealth(0.45f, nullptr);
  m.Simulate(0.1);
  EXPECT_EQ(shown.back(), "fx_smoke");
  leaking->SetDirty(false);
  leaking->Reset();  // repaired, leak stopped; the changed flag is left alone
  EXPECT_FALSE(leak->IsActive());
  EXPECT_FALSE(leaking->IsDirty());
  m.Simulate(0.1);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(leaking->GetHealth(), 1.0f);
  // Without the effects library an effect is tried on every step, told once.
  g_VisualFxServices.LoadLibraryEffect = nullptr;
  leaking->SetHealth(0.1f, nullptr);
  m.Simulate(0.1);
  m.Simulate(0.1);
  expect_reports({"failure to load library effect"});
}

TEST_F(SystemManagerTest, ChangedSystemsGoToTheContainerWhenItSends) {
  static std::vector<ISystem*> sent;
  sent.clear();
  auto sim = make();
  ISystem* s = manager(*sim).RegisterSystem(guid(1), 1, "Pump", 0);
  s->SetHealth(0.5f, nullptr);
  manager(*sim).Simulate(1.0);  // net mode 0: nothing sent, still changed
  EXPECT_TRUE(s->IsDirty());
  g_ContainersServices.OnSystemChangeFailureState = [](IZivAzotainer*, ISystem* system) {
    sent.push_back(system);
    system->SetDirty(false);
  };
  manager(*sim).Simulate(1.0);
  manager(*sim).Simulate(1.0);
  EXPECT_EQ(sent, (std::vector<ISystem*>{s}));
  expect_reports({});
}

TEST_F(SystemManagerTest, GaugeCoverAndPartialPanelStates) {
  auto sim = make();
  ISystem* g = manager(*sim).RegisterSystem(guid(1), 0, "Altimeter", 0);
  g->SetHealth(0.0f, nullptr);
  g->SetPartialPanelState(2);
  EXPECT_EQ(g->GetPartialPanelState(), 1);
  EXPECT_TRUE(g->IsCovered());
  g->SetPartialPanelState(0x100);  // low byte 0: repaired and uncovered
  EXPECT_EQ(g->GetPartialPanelState(), 0);
  EXPECT_FALSE(g->IsCovered());
  manager(*sim).SetSystemCovered(guid(1), true, 0);
  EXPECT_EQ(g->GetPartialPanelState(), 2);
  manager(*sim).ToggleSystemFailure(guid(1), 0);
  EXPECT_TRUE(g->IsFailed());
  manager(*sim).ToggleSystemFailure(guid(1), 0);
  EXPECT_FALSE(g->IsFailed());
  g->SetDirty(false);
  g->Reset();
  EXPECT_FALSE(g->IsCovered());
  EXPECT_TRUE(g->IsDirty());
  expect_reports({});
}

// --- the multiplayer block ---------------------------------------------------------------------

TEST_F(SystemManagerTest, AnEmptyBlockIs110BytesAndReadsBackTheSettings) {
  auto a = make();
  SystemManager& m = manager(*a);
  m.SetRandomFailureEnabled(true, 3);
  m.SetRandomFailureCount(2, 3);
  m.SetRandomFailureFromTime(60, 3);
  m.SetRandomFailureToTime(600, 7);
  m.AdvanceFailureClock(12.5f);
  unsigned char buffer[512];
  LeWriter out(buffer, sizeof buffer);
  ASSERT_TRUE(m.WriteFailureState(out));
  ASSERT_EQ(out.Offset(), FAILURE_STATE_HEADER_SIZE);
  EXPECT_EQ(LeLoad<std::uint16_t>(buffer + 108), 0);
  EXPECT_EQ(LeLoad<float>(buffer), 12.5f);
  EXPECT_EQ(LeLoad<std::int32_t>(buffer + 4 + 13 * 3 + 1), 2);
  auto b = make();
  LeReader in(buffer, out.Offset());
  EXPECT_TRUE(manager(*b).ReadFailureState(in));
  EXPECT_EQ(manager(*b).GetFailureClock(), 12.5f);
  EXPECT_TRUE(manager(*b).GetRandomFailureEnabled(3));
  EXPECT_EQ(manager(*b).GetRandomFailureCount(3), 2);
  EXPECT_EQ(manager(*b).GetRandomFailureFromTime(3), 60);
  EXPECT_EQ(manager(*b).GetRandomFailureToTime(7), 600);
  EXPECT_EQ(manager(*b).GetRandomFailureToTime(0), 300);
  expect_reports({});
}

TEST_F(SystemManagerTest, BlockRecordsRoundTripAndBadBlocksFailKeepingTheSettings) {
  auto a = make();
  SystemManager& m = manager(*a);
  ISystem* gauge = m.RegisterSystem(guid(1), 0, "Compass", 0);
  ISystem* pump = m.RegisterSystem(guid(2), 1, "Pump", 4);
  gauge->SetCovered(true);
  const float parameter = 0.25f;
  pump->SetHealth(0.5f, &parameter);
  pump->SetArmed(true);
  pump->SetArmedFailureFromTime(10);
  pump->SetArmedFailureToTime(20);
  pump->SetFailureTime(15);
  m.SetRandomFailureCount(5, 1);
  unsigned char buffer[512];
  LeWriter out(buffer, sizeof buffer);
  ASSERT_TRUE(m.WriteFailureState(out));
  const std::size_t size = out.Offset();
  ASSERT_EQ(size, FAILURE_STATE_HEADER_SIZE + (20 + 22) + (20 + 21));
  EXPECT_EQ(LeLoad<std::uint16_t>(buffer + 108), size - FAILURE_STATE_HEADER_SIZE);
  EXPECT_FALSE(pump->IsDirty());

  const auto read_into = [&](int systems, std::size_t length, std::uint16_t lengthField) {
    auto b = make();
    SystemManager& r = manager(*b);
    if (systems > 0) r.RegisterSystem(guid(1), 0, "Compass", 0);
    if (systems > 1) r.RegisterSystem(guid(2), 1, "Pump", 4);
    unsigned char copy[512];
    std::memcpy(copy, buffer, size);
    LeStore(copy + 108, lengthField);
    LeReader in(copy, length);
    const bool ok = r.ReadFailureState(in);
    EXPECT_EQ(r.GetRandomFailureCount(1), 5);  // the settings stay read
    if (ok) {
      ISystem* p = r.FindSystem(guid(2), 4);
      EXPECT_EQ(p->GetHealth(), 0.5f);
      EXPECT_EQ(p->GetParameter(), 0.25f);
      EXPECT_TRUE(p->IsArmed());
      EXPECT_EQ(p->GetFailureTime(), 15);
      EXPECT_TRUE(r.FindSystem(guid(1), 0)->IsCovered());
    }
    return ok;
  };
  const auto len = static_cast<std::uint16_t>(size - FAILURE_STATE_HEADER_SIZE);
  const struct {
    const char* name;
    int systems;
    std::size_t length;
    std::uint16_t lengthField;
    bool ok;
  } cases[] = {
      {"whole", 2, size, len, true},
      {"unknown system", 1, size, len, false},
      {"short block", 2, size - 1, len, false},
      {"record cut by the length", 2, size, static_cast<std::uint16_t>(len - 1), false},
      {"length past the end", 2, size, static_cast<std::uint16_t>(len + 10), false},
  };
  for (const auto& c : cases) EXPECT_EQ(read_into(c.systems, c.length, c.lengthField), c.ok) << c.name;
  expect_reports({});
}

TEST_F(SystemManagerTest, StateRecordsRefuseShortOrNotANumberInput) {
  auto sim = make();
  ISystem* gauge = manager(*sim).RegisterSystem(guid(1), 0, "Compass", 0);
  ISystem* pump = manager(*sim).RegisterSystem(guid(2), 1, "Pump", 0);
  unsigned char record[22] = {};
  LeStore(record + 1, 0.5f);
  const struct {
    const char* name;
    ISystem* system;
    std::size_t size;
    float health;
    bool ok;
  } cases[] = {
      {"gauge of 22", gauge, 22, 0.5f, true},
      {"gauge of 21", gauge, 21, 0.5f, false},
      {"system of 21", pump, 21, 0.0f, true},
      {"system NaN", pump, 21, NAN, false},
  };
  for (const auto& c : cases) {
    LeStore(c.system == gauge ? record + 1 : record, c.health);
    LeReader in(record, c.size);
    EXPECT_EQ(c.system->ReadState(in), c.ok) << c.name;
  }
  EXPECT_EQ(gauge->GetHealth(), 0.5f);
  expect_reports({"not a number"});
}

}  // namespace
}  // namespace sim1_test
