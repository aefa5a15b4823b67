// The aircraft container as an object: its start, interfaces and reference
// count, its simulation and pilot, the engine queries, the package texts
// with the tail number they feed, and the multiplayer title block with its
// camera instance.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "core/src/containers/configkeys.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/containers/aircraftcontainer_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using container_test::ContainerTest;
using container_test::PilotDouble;
using container_test::RecordingSim;

constexpr GUID kZeroGuid{};
constexpr GUID kOtherEvent = {0x5E000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};

DWORD colour(CAircraftContainer* c) {
  int value = 0;
  EXPECT_EQ(c->GetInteger(VAR_TailNumberColor, &value), 0);
  return static_cast<DWORD>(value);
}
std::string text_var(CAircraftContainer* c, REFGUID guid) {
  char text[64] = "?";
  if (c->GetText(guid, text, sizeof text, 0) != 0) return "<none>";
  return text;
}

TEST_F(ContainerTest, ANewContainerStartsActiveWithAuthorityAndNoIdentity) {
  CAircraftContainer* c = make();
  EXPECT_EQ(live(), 1);
  EXPECT_EQ(c->GetRefCount(), 1u);
  EXPECT_EQ(c->GetStateFlags(), CONTAINER_FLAG_AUTHORITY);
  EXPECT_TRUE(c->IsActive());
  EXPECT_TRUE(c->IsObjectType(1));
  EXPECT_FALSE(c->IsObjectType(0));
  EXPECT_EQ(c->GetClassId(), 1);
  GUID guid = CLSID_CAircraftContainer;
  c->GetGUID(&guid);
  EXPECT_EQ(guid, kZeroGuid);
  c->GetClassGUID(&guid);
  EXPECT_EQ(guid, CLSID_CAircraftContainer);
  EXPECT_STREQ(c->GetClassName(), "CAircraftContainer");
  OBJID id = 9;
  EXPECT_EQ(*c->GetID(&id), INVALID_OBJECT_ID);
  EXPECT_EQ(c->GetWorldObjectNetMode(), WOBJ_NET_MODE_NORMAL);
  EXPECT_EQ(colour(c), 0xFFFF0000u);
  EXPECT_EQ(c->GetSim(), nullptr);
  EXPECT_FALSE(c->IsUser());
  // The three render events exist from the start.
  for (const GUID* event : {&PrepareToRenderEventID, &DrawBeginEventID, &DrawEndEventID})
    EXPECT_EQ(c->RegisterEvent(event), -1);
  std::uint64_t* slots = nullptr;
  int count = 0;
  EXPECT_TRUE(c->GetExtraSlots(&slots, &count));
  ASSERT_EQ(count, 10);
  for (int i = 0; i < count; ++i) EXPECT_EQ(slots[i], 0u);
  EXPECT_TRUE(c->GetExtraSlots(nullptr, nullptr));
}

TEST_F(ContainerTest, QueryInterfaceAnswersItsEightInterfacesAndCounts) {
  CAircraftContainer* c = make();
  void* self = static_cast<IAircraftContainer*>(c);
  void* serializable = nullptr;
  void* services = nullptr;
  ASSERT_EQ(c->QueryInterface(IID_ISerializable, &serializable), S_OK);
  ASSERT_EQ(c->QueryInterface(IID_IServiceProvider, &services), S_OK);
  EXPECT_EQ(c->GetRefCount(), 3u);
  EXPECT_NE(serializable, self);
  EXPECT_NE(services, self);
  struct Case {
    const IID* iid;
    void* expected;
    bool supported;
  };
  const Case cases[] = {
      {&IID_IUnknown, self, false},           {&IID_ISimUnknown, self, true},
      {&IID_ISimSystemObject, self, true},    {&IID_ISimWorldObject, self, true},
      {&IID_IZivAzotainer, self, true},       {&IID_IAircraftContainer, self, true},
      {&IID_ISerializable, serializable, true}, {&IID_IServiceProvider, services, true},
  };
  for (const Case& k : cases) {
    const ULONG before = c->GetRefCount();
    void* out = nullptr;
    ASSERT_EQ(c->QueryInterface(*k.iid, &out), S_OK);
    EXPECT_EQ(out, k.expected);
    EXPECT_EQ(c->GetRefCount(), before + 1);
    c->Release();
    EXPECT_EQ(c->SupportsInterface(*k.iid), k.supported);
    // The secondary parts answer for the object.
    out = nullptr;
    ASSERT_EQ(static_cast<ISerializable*>(serializable)->QueryInterface(*k.iid, &out), S_OK);
    EXPECT_EQ(out, k.expected);
    c->Release();
  }
  auto* part = static_cast<ISerializable*>(serializable);
  EXPECT_EQ(part->GetRefCount(), 3u);
  EXPECT_FALSE(part->SupportsInterface(IID_IUnknown));
  void* out = self;
  EXPECT_EQ(c->QueryInterface(kOtherEvent, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(c->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  part->Release();
  static_cast<IServiceProvider*>(services)->Release();
  EXPECT_EQ(c->GetRefCount(), 1u);
}

TEST_F(ContainerTest, TheLastReleaseDestroysOnceAndAReleaseBelowZeroIsReported) {
  auto* c = new CAircraftContainer();
  PilotDouble pilot;
  c->SetAIPilot(&pilot);
  EXPECT_EQ(c->AddRef(), 2u);
  EXPECT_EQ(c->AddRef(), 3u);
  EXPECT_EQ(c->Release(), 2u);
  EXPECT_EQ(c->Release(), 1u);
  EXPECT_EQ(live(), 1);
  EXPECT_EQ(c->Release(), 0u);
  EXPECT_EQ(live(), 0);
  // Destruction took the pilot off and dropped the container's reference.
  EXPECT_EQ(pilot.attaches.back(), nullptr);
  EXPECT_EQ(pilot.refs, 1u);

  // A holder that drops a reference it never took while the container goes.
  c = new CAircraftContainer();
  PilotDouble faulty;
  faulty.releaseOnDetach = c;
  c->SetAIPilot(&faulty);
  Reports reports(this);
  EXPECT_EQ(c->Release(), 0u);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "m_cRef >= 0"), 1);
  EXPECT_EQ(live(), 0);
}

TEST_F(ContainerTest, QueryServiceAsksTheSimulationForItsServiceThenTheObjectThenTheSimulation) {
  CAircraftContainer* c = make("Airplane");
  struct Case {
    const GUID* service;
    const IID* iid;
    bool withSim;
    HRESULT result;
    std::size_t simAsks;
  };
  const Case cases[] = {
      {&SID_Simulation, &RecordingSim::kSimOnly, true, S_OK, 1},
      {&SID_Simulation, &IID_ISerializable, true, E_NOINTERFACE, 1},  // the simulation decides
      {&SID_ModelInstance, &IID_ISerializable, true, S_OK, 0},       // no model: the object answers
      {&SID_VisualModel, &RecordingSim::kSimOnly, true, S_OK, 1},    // then the simulation
      {&kOtherEvent, &kOtherEvent, true, E_NOINTERFACE, 1},
      {&SID_Simulation, &IID_ISerializable, false, S_OK, 0},
      {&SID_Simulation, &RecordingSim::kSimOnly, false, E_NOINTERFACE, 0},
  };
  ModuleSim* sim = c->GetSim();
  for (const Case& k : cases) {
    c->SetSim(k.withSim ? sim : nullptr);
    m_log.serviceAsks.clear();
    void* out = c;
    EXPECT_EQ(c->QueryService(*k.service, *k.iid, &out), k.result);
    EXPECT_EQ(out != nullptr, k.result == S_OK);
    EXPECT_EQ(m_log.serviceAsks.size(), k.simAsks);
    if (out && *k.iid == IID_ISerializable) c->Release();
  }
  c->SetSim(sim);
  EXPECT_EQ(c->QueryService(SID_Simulation, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ContainerTest, ActivateWritesSimDisabledOnlyOnAChange) {
  CAircraftContainer* c = make("Airplane");
  struct Step {
    bool on;
    std::size_t writes;
    double value;
  };
  const Step steps[] = {{true, 0, 0.0}, {false, 1, 1.0}, {false, 1, 1.0}, {true, 2, 0.0}};
  for (const Step& s : steps) {
    c->Activate(s.on);
    EXPECT_EQ(c->IsActive(), s.on);
    ASSERT_EQ(m_log.writes.size(), s.writes);
    if (s.writes) {
      EXPECT_EQ(m_log.writes.back().id, SIMVAR_SIM_DISABLED);
      EXPECT_EQ(m_log.writes.back().units, 143);
      EXPECT_EQ(m_log.writes.back().value, s.value);
    }
  }
  // A refused write is reported; the flag still follows.
  m_sim->failWrites.insert(SIMVAR_SIM_DISABLED);
  {
    Reports reports(this);
    c->Activate(false);
    EXPECT_TRUE(reports.contains("m_pSim->VarSet(SIMVAR_SIM_DISABLED, 143, dSimDisable) == 0x00000000"));
  }
  EXPECT_FALSE(c->IsActive());
  // Without a simulation there is nothing to disable: reported, flag kept.
  CAircraftContainer* bare = make();
  Reports reports(this);
  bare->Activate(false);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "m_pSim"), 1);
  EXPECT_FALSE(bare->IsActive());
}

TEST_F(ContainerTest, SetSimMovesThePilotAndTellsAHelicopter) {
  CAircraftContainer* c = make();
  PilotDouble pilot;
  c->SetAIPilot(&pilot);
  EXPECT_EQ(pilot.refs, 2u);
  struct Case {
    const char* category;
    bool helicopter;
  };
  for (const Case& k : {Case{"Helicopter", true}, Case{"Airplane", false}, Case{nullptr, false}}) {
    pilot.attaches.clear();
    ModuleSim* old = c->GetSim();
    ModuleSim* sim = k.category ? new RecordingSim(&m_log, k.category) : nullptr;
    c->SetSim(sim);
    delete old;
    EXPECT_EQ(c->GetSim(), sim);
    EXPECT_EQ(c->IsHelicopter(), k.helicopter);
    // Taken off and put back, so it binds to the new simulation.
    EXPECT_EQ(pilot.attaches, (std::vector<IAircraftContainer*>{nullptr, c}));
    EXPECT_EQ(pilot.refs, 2u);
  }
  IObjectAI* held = c->GetAIPilot();
  EXPECT_EQ(held, &pilot);
  EXPECT_EQ(pilot.refs, 3u);
  held->Release();
  c->SetAIPilot(nullptr);
  EXPECT_EQ(pilot.refs, 1u);
  EXPECT_EQ(c->GetAIPilot(), nullptr);
}

TEST_F(ContainerTest, EngineCountAndClassMaskReadTheSimulation) {
  CAircraftContainer* c = make("Airplane");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Count {
    bool present;
    double value;
    int expected;
    bool reported;
  };
  const Count counts[] = {{true, 2.0, 2, false}, {true, 4.0, 4, false}, {true, 6.0, 4, true},
                          {true, -1.0, 0, true}, {true, nan, 0, true},  {false, 0.0, 0, false}};
  for (const Count& k : counts) {
    m_sim->values.erase(SIMVAR_NUMBER_OF_ENGINES);
    if (k.present) m_sim->values[SIMVAR_NUMBER_OF_ENGINES] = k.value;
    Reports reports(this);
    EXPECT_EQ(c->GetNumEngines(), k.expected) << k.value;
    EXPECT_EQ(reports.contains("dNumEngines >= 0 && dNumEngines <= 4"), k.reported) << k.value;
  }
  struct Mask {
    bool present;
    double type;
    DWORD expected;
  };
  const Mask masks[] = {{true, 0.0, 3}, {true, 1.0, 5}, {true, 3.0, 5}, {true, 5.0, 5},
                        {true, 2.0, 1}, {true, nan, 1}, {true, 1e300, 1}};
  for (const Mask& k : masks) {
    m_sim->values[SIMVAR_ENGINE_TYPE] = k.type;
    EXPECT_EQ(c->GetEngineClassMask(), k.expected) << k.type;
    EXPECT_EQ(c->GetStoredEngineClassMask(), k.expected) << k.type;
  }
  // A failed read answers 1 and keeps what was stored.
  m_sim->values.erase(SIMVAR_ENGINE_TYPE);
  EXPECT_EQ(c->GetEngineClassMask(), 1u);
  EXPECT_EQ(c->GetStoredEngineClassMask(), 1u);
  m_sim->values[SIMVAR_ENGINE_TYPE] = 0.0;
  c->GetEngineClassMask();
  m_sim->values.erase(SIMVAR_ENGINE_TYPE);
  c->GetEngineClassMask();
  EXPECT_EQ(c->GetStoredEngineClassMask(), 3u);
  CAircraftContainer* bare = make();
  EXPECT_EQ(bare->GetNumEngines(), 0);
  EXPECT_EQ(bare->GetEngineClassMask(), 1u);
}

using container_test::ContainerPackageTest;

TEST_F(ContainerPackageTest, TailNumberKeysKeepTheDrawnRegistrationInStep) {
  CAircraftContainer* c = package("atc_id_enable=0\nui_manufacturer=Ozv Works\n");
  struct Step {
    int kind;
    const char* value;
    const char* tail;
    DWORD colour;
    const char* font;
  };
  const Step steps[] = {
      {ITEM_ATC_ID, "N123", "", 0xFFFF0000, ""},  // numbers off: stored, not drawn
      {ITEM_ATC_ID_ENABLE, "1", "N123", 0xFFFF0000, ""},
      {ITEM_ATC_ID, "N98765432101", "N9876543210", 0xFFFF0000, ""},  // cut to its 12 bytes
      {ITEM_ATC_ID_ENABLE, "0", "", 0xFFFF0000, ""},
      {ITEM_ATC_ID_ENABLE, "yes", "N9876543210", 0xFFFF0000, ""},
      {19, "0x00FF00", "N9876543210", 65280, ""},
      {19, "0777", "N9876543210", 511, ""},
      {19, "12", "N9876543210", 12, ""},
      {19, "-1", "N9876543210", 0xFFFFFFFF, ""},
      {19, "0x1FFFFFFFF", "N9876543210", 0xFFFFFFFF, ""},
      {19, "red", "N9876543210", 0, ""},
      {20, "Liberation Sans", "N9876543210", 0, "Liberation Sans"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(c->SetCfgValue(s.kind, s.value));
    EXPECT_EQ(cfg(c, s.kind), s.value) << s.kind;  // the key itself is written
    EXPECT_EQ(text_var(c, VAR_TailNumber), s.tail) << s.kind << " " << s.value;
    EXPECT_EQ(colour(c), s.colour) << s.value;
    EXPECT_EQ(text_var(c, VAR_TailNumberFont), s.font) << s.value;
  }
  EXPECT_TRUE(c->SetCfgValue(ITEM_ATC_AIRLINE, "Ozv Air"));
  EXPECT_EQ(cfg(c, ITEM_ATC_AIRLINE), "Ozv Air");
}

TEST_F(ContainerPackageTest, AMultiplayerTitleBlockAnswersItsFourTextsWithoutTheFile) {
  CAircraftContainer* c = package("ui_manufacturer=Ozv Works\nui_type=Trainer\natc_id=N1\n");
  EXPECT_EQ(cfg(c, ITEM_TITLE), "Ozv Trainer");
  EXPECT_STREQ(c->GetContainerTitle(), "Ozv Trainer");
  EXPECT_STREQ(c->GetFileTitle(), "Ozv Trainer");
  char* block = new char[MULTIPLAYER_TITLE_SIZE]();
  std::strcpy(block, "Remote Jet");
  std::strcpy(block + 256, "Far Away Aircraft");
  std::memset(block + 512, 'x', 256);  // no terminator in its slot
  std::strcpy(block + 768, "Airliner");
  {
    Reports reports(this);
    c->SetMultiplayerTitle(block);
    EXPECT_TRUE(reports.contains("Multiplayer title text without its terminator"));
  }
  // The block answers even with the package file gone.
  m_work.write("Pkg/aircraft.cfg", "");
  config_deinit();
  config_keys_cache_clear();
  struct Case {
    int kind;
    const char* text;
  };
  const Case cases[] = {{ITEM_TITLE, "Remote Jet"}, {29, "Far Away Aircraft"}, {30, ""}, {36, "Airliner"},
                        {ITEM_ATC_ID, "<none>"}};
  for (const Case& k : cases) EXPECT_EQ(cfg(c, k.kind), k.text) << k.kind;
  char small[5] = "????";
  EXPECT_TRUE(c->GetCfgString(ITEM_TITLE, small, sizeof small, 0));
  EXPECT_STREQ(small, "Remo");
  EXPECT_EQ(c->GetMultiplayerTitle(), block);
}

TEST_F(ContainerTest, WithoutFileInformationTextsAreEmptyAndTheTitleIsReported) {
  CAircraftContainer* c = make();
  char text[16] = "?";
  EXPECT_FALSE(c->GetCfgString(ITEM_TITLE, text, sizeof text, 0));
  EXPECT_EQ(c->GetFileTitle(), nullptr);
  Reports reports(this);
  EXPECT_EQ(c->GetContainerTitle(), nullptr);
  EXPECT_TRUE(reports.contains("Null file info pointer"));
  const std::int32_t* types = nullptr;
  EXPECT_EQ(c->GetParkingTypes(&types), 0u);
  EXPECT_EQ(types, nullptr);
  EXPECT_TRUE(c->SetCfgValue(ITEM_ATC_ID_ENABLE, "1"));
  EXPECT_EQ(text_var(c, VAR_TailNumber), "");
}

TEST_F(ContainerTest, CloneWithoutModelIsNullAndShutdownEndsTheSimulationOnce) {
  CAircraftContainer* c = make("Airplane");
  PilotDouble pilot;
  c->SetAIPilot(&pilot);
  {
    Reports reports(this);
    EXPECT_EQ(c->Clone(), nullptr);
    EXPECT_TRUE(reports.contains("Container to clone does not have a visual model"));
  }
  EXPECT_EQ(live(), 1);
  c->Shutdown();
  EXPECT_EQ(m_log.destroyed, 1);
  EXPECT_EQ(c->GetSim(), nullptr);
  EXPECT_EQ(pilot.attaches.back(), nullptr);
  EXPECT_EQ(pilot.refs, 1u);
  c->Shutdown();
  EXPECT_EQ(m_log.destroyed, 1);
}

// The camera instance that follows a named player's aircraft.
std::vector<std::string>& camera_calls() {
  static std::vector<std::string> calls;
  return calls;
}

TEST_F(ContainerTest, TheTitleBlockRebuildsTheCameraInstanceOfANamedPlayer) {
  camera_calls().clear();
  m_views->CameraInstanceAdd = [](const char* title, DWORD id) {
    camera_calls().push_back("add " + std::string(title) + " " + std::to_string(id));
    return static_cast<int>(camera_calls().size());
  };
  m_views->CameraInstanceDelete = [](int instance) {
    camera_calls().push_back("delete " + std::to_string(instance));
    return true;
  };
  struct Case {
    const char* player;
    OBJID id;
    bool cameras;
    std::vector<std::string> calls;
    const char* report;
  };
  const Case cases[] = {
      {"", 5, true, {}, nullptr},
      {"Pilot", 0, true, {}, nullptr},
      {"Pilot", 5, true, {"add Pilot 5"}, nullptr},
      {"Pilot", 5, false, {}, "NO Camera system to add too"},
  };
  for (const Case& k : cases) {
    camera_calls().clear();
    TScopedServices<ViewServices> views(g_ViewServices);
    if (!k.cameras) views->CameraInstanceAdd = nullptr;
    CAircraftContainer* c = make();
    c->SetPlayerNameText(k.player);
    c->SetID(k.id);
    Reports reports(this);
    c->SetMultiplayerTitle(new char[MULTIPLAYER_TITLE_SIZE]());
    EXPECT_EQ(camera_calls(), k.calls) << k.player << " " << k.id;
    EXPECT_EQ(c->GetCameraInstance() != 0, !k.calls.empty());
    if (k.report) {
      EXPECT_TRUE(reports.contains(k.report));
    }
  }
  // A second block replaces the first and its instance; the container's
  // end deletes the last one.
  camera_calls().clear();
  CAircraftContainer* c = make();
  c->SetPlayerNameText("Wingman");
  c->SetID(7);
  c->SetMultiplayerTitle(new char[MULTIPLAYER_TITLE_SIZE]());
  {
    Reports reports(this);
    c->SetMultiplayerTitle(new char[MULTIPLAYER_TITLE_SIZE]());
    EXPECT_TRUE(reports.contains("m_pMultiplayerTitle==NULL"));
  }
  EXPECT_EQ(camera_calls(), (std::vector<std::string>{"add Wingman 7", "delete 1", "add Wingman 7"}));
  m_owned.pop_back();
  c->Release();
  EXPECT_EQ(camera_calls().back(), "delete 3");
}

}  // namespace
