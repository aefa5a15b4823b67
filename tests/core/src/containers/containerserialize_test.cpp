// A placed vehicle's mission property set, over the program's own
// container definitions: what the container writes, and how it places
// itself again from a set.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/src/ai_player/aiplayer_iface.h"
#include "core/src/controls/eventids.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/containers/aircraftcontainer_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using container_test::PilotDouble;
using container_test::RecordingSim;

constexpr _SIMID kObjectId = {0xF7A555CD, 0x4E08, 0x42A4, {0x8C, 0xF1, 0x6B, 0x57, 0x41, 0xA2, 0x8A, 0xE4}};
constexpr _SIMID kTitle = {0x8AA14BE8, 0x4886, 0x4602, {0x89, 0xD7, 0x17, 0x07, 0xC0, 0xA7, 0xCD, 0x9F}};
constexpr _SIMID kMissionValue = {0x4838BF48, 0x6F08, 0x4CFD, {0x9B, 0x71, 0x3C, 0x79, 0x20, 0x6B, 0x38, 0x10}};
constexpr _SIMID kActivated = {0x1A9CA1EC, 0xF5AE, 0x4B16, {0xBB, 0x6B, 0xD2, 0xB2, 0x68, 0xAC, 0x5D, 0xE5}};
constexpr _SIMID kOrientation = {0xFBEDC683, 0x8576, 0x4138, {0xB7, 0x0B, 0x38, 0x32, 0x31, 0xF6, 0x13, 0x2A}};
constexpr _SIMID kPosition = {0x777C9565, 0x1495, 0x4210, {0xBD, 0x96, 0x51, 0x15, 0x51, 0x93, 0x40, 0xEA}};
constexpr _SIMID kOnGround = {0x1FAB9F54, 0x4ECB, 0x40D2, {0xA9, 0x27, 0x2B, 0xDB, 0xA7, 0x3A, 0xF5, 0xC8}};
constexpr _SIMID kEnginesRunning = {0xB343D2CB, 0xEA7C, 0x423C, {0x94, 0x79, 0xB4, 0x47, 0xC5, 0xAF, 0x4A, 0x80}};
constexpr _SIMID kInstance = {0xB382CA79, 0x501C, 0x471A, {0x88, 0x27, 0xFE, 0x80, 0xD1, 0x94, 0xAE, 0xB8}};
constexpr GUID kSomeInstance = {0x5E000005, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 5}};

PilotDouble* g_pilot = nullptr;

class SerializeTest : public container_test::ContainerPackageTest {
 protected:
  void SetUp() override {
    ContainerPackageTest::SetUp();
    CSymbolManager::DestroyInstance();
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    const std::filesystem::path defs = std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs";
    ASSERT_EQ(manager->AddDefinitionFolder(defs.string().c_str()), S_OK);
    ASSERT_EQ(manager->LoadDefinitionFile("propcontain.xml", nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
    simprop_item_services_install();
    g_pilot = &m_pilot;
  }
  void TearDown() override {
    if (m_set) m_set->Release();
    g_pilot = nullptr;
    g_pSimPropItemServices = nullptr;
    CPropertySetFactoryTable::Destroy();
    CSymbolManager::DestroyInstance();
    ContainerPackageTest::TearDown();
  }
  ISimPropertySet* fresh() {
    if (m_set) m_set->Release();
    m_set = nullptr;
    EXPECT_EQ(SimPropertySet_Create(&SSID_ContainerObject, 34, nullptr, &m_set), S_OK);
    return m_set;
  }
  static ISerializable* serializable(CAircraftContainer* c) {
    ISerializable* s = nullptr;
    EXPECT_EQ(c->QueryInterface(IID_ISerializable, reinterpret_cast<void**>(&s)), S_OK);
    c->Release();  // the container outlives the pointer
    return s;
  }
  FlightFileInfo* store() { return reinterpret_cast<FlightFileInfo*>(&m_storeStandIn); }

  ISimPropertySet* m_set = nullptr;
  PilotDouble m_pilot;
  int m_storeStandIn = 0;
};

TEST_F(SerializeTest, ASerializedContainerIsPlacedAgainFromItsSet) {
  // The source: placed from a set with a mission value, then given a tail
  // number, an id and a pause.
  CAircraftContainer* source = package("");
  source->SetSim(m_sim = new RecordingSim(&m_log));
  ISimPropertySet* set = fresh();
  ASSERT_EQ(SimPropertySet_SetEnum(set, &kMissionValue, nullptr, 3), S_OK);
  ASSERT_EQ(SimPropertySet_SetGUID(set, &kInstance, nullptr, &kSomeInstance), S_OK);
  {
    Expect expect(this, std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "pTrafficMan"}});
    ASSERT_EQ(serializable(source)->Init(set, nullptr), S_OK);
  }
  EXPECT_EQ(source->GetMissionInteger(), 3);
  GUID guid{};
  source->GetGUID(&guid);
  EXPECT_EQ(guid, kSomeInstance);
  ASSERT_EQ(source->SetString(VAR_TailNumber, "N42", 0), 0);
  source->SetID(77);
  source->Activate(false);
  source->SetAIPilot(&m_pilot);

  ISimPropertySet* written = nullptr;
  {
    Expect expect(this, std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "pTrafficMan"}});
    ASSERT_EQ(serializable(source)->Serialize(store(), &written), S_OK);
  }
  EXPECT_EQ(m_log.saves, 1);
  EXPECT_EQ(m_log.stateId, 77u);
  EXPECT_EQ(m_pilot.saves, 1);
  ULONG id = 0;
  EXPECT_EQ(SimPropertySet_GetULong(written, &kObjectId, nullptr, 0, &id), S_OK);
  EXPECT_EQ(id, 77u);
  char* text = nullptr;
  EXPECT_EQ(SimPropertySet_GetText(written, &kTitle, nullptr, 0, &text), S_OK);
  EXPECT_STREQ(text, "Ozv Trainer");
  LONG value = 0;
  EXPECT_EQ(SimPropertySet_GetEnum(written, &kMissionValue, nullptr, 0, &value), S_OK);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(SimPropertySet_GetBool(written, &kActivated, nullptr, 0, &value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(SimPropertySet_GetText(written, &VAR_TailNumber, nullptr, 0, &text), S_OK);
  EXPECT_STREQ(text, "N42");

  // With the flight's store the saved state stands in for the placement.
  m_log.places.clear();
  CAircraftContainer* stored = make("Airplane");
  {
    Expect expect(this, std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "pTrafficMan"}});
    EXPECT_EQ(serializable(stored)->Init(written, store()), S_OK);
  }
  EXPECT_EQ(m_log.loads, 1);
  EXPECT_EQ(m_log.stateId, 77u);
  EXPECT_TRUE(m_log.places.empty());
  EXPECT_EQ(stored->GetMissionInteger(), 0);
  char tail[12] = "";
  EXPECT_EQ(stored->GetText(VAR_TailNumber, tail, sizeof tail, 0), 0);
  EXPECT_STREQ(tail, "N42");

  // Without it the set's own values place the object.
  CAircraftContainer* placed = make("Airplane");
  {
    Expect expect(this, std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "pTrafficMan"}});
    EXPECT_EQ(serializable(placed)->Init(written, nullptr), S_OK);
  }
  EXPECT_EQ(placed->GetMissionInteger(), 3);
  EXPECT_EQ(placed->GetText(VAR_TailNumber, tail, sizeof tail, 0), 0);
  EXPECT_STREQ(tail, "N42");
  EXPECT_EQ(m_log.places.size(), 1u);
  written->Release();
}

TEST_F(SerializeTest, AnObjectPlacedInTheAirFliesIfItIsAnAircraft) {
  m_ai->ObjectAINewFromPropertySet = [](ISimPropertySet*) -> IObjectAI* {
    g_pilot->AddRef();
    return g_pilot;
  };
  struct Case {
    const char* category;
    bool onGround;
    bool engines;
    bool flies;
    bool reported;
  };
  const Case cases[] = {
      {"Airplane", false, false, true, false},  {"Helicopter", false, true, true, false},
      {"Boat", false, false, false, true},      {"Airplane", true, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.category);
    m_log = {};
    CAircraftContainer* c = make(k.category);
    m_sim->values[SIMVAR_AIRSPEED_BARBER_POLE] = 150.0;
    ISimPropertySet* set = fresh();
    const LATLONALT where{};
    ASSERT_EQ(SimPropertySet_SetLLA(set, &kPosition, nullptr, &where), S_OK);
    const PBH32 attitude{10, 20, 30};
    ASSERT_EQ(SimPropertySet_SetPBH(set, &kOrientation, nullptr, &attitude), S_OK);
    ASSERT_EQ(SimPropertySet_SetBool(set, &kOnGround, nullptr, k.onGround), S_OK);
    ASSERT_EQ(SimPropertySet_SetBool(set, &kEnginesRunning, nullptr, k.engines), S_OK);
    ASSERT_EQ(SimPropertySet_SetText(set, &VAR_TailNumber, nullptr, "D-EOZV"), S_OK);
    Reports reports(this);
    EXPECT_EQ(serializable(c)->Init(set, nullptr), S_OK);
    EXPECT_EQ(reports.contains("missions initializing non-aircraft in the air"), k.reported);
    ASSERT_EQ(m_log.places.size(), 1u);
    EXPECT_EQ(m_log.places[0].onGround, k.onGround ? 1 : 0);
    EXPECT_EQ(m_log.places[0].attitude.pitch, attitude.pitch);
    EXPECT_EQ(m_log.places[0].attitude.heading, attitude.heading);
    std::vector<std::uint32_t> events;
    for (const auto& e : m_log.events) events.push_back(static_cast<std::uint32_t>(e.event));
    std::vector<std::uint32_t> expected;
    if (k.engines) expected.push_back(KEY_ENGINE_AUTO_START);
    if (k.flies) expected.push_back(KEY_THROTTLE_SET);
    EXPECT_EQ(events, expected);
    if (k.flies) {
      EXPECT_EQ(m_log.events.back().data, 12288u);
      ASSERT_EQ(m_log.writes.size(), 1u);
      EXPECT_EQ(m_log.writes[0].id, SIMVAR_AIRSPEED_INDICATED);
      EXPECT_EQ(m_log.writes[0].units, 84);
      EXPECT_EQ(m_log.writes[0].value, 120.0);
    } else {
      EXPECT_TRUE(m_log.writes.empty());
    }
    // Whatever flies, the registration and the pilot come from the set.
    char tail[12] = "";
    EXPECT_EQ(c->GetText(VAR_TailNumber, tail, sizeof tail, 0), 0);
    EXPECT_STREQ(tail, "D-EOZV");
    IObjectAI* pilot = c->GetAIPilot();
    EXPECT_EQ(pilot, &m_pilot);
    if (pilot) pilot->Release();
    EXPECT_EQ(m_pilot.loads, static_cast<int>(&k - cases) + 1);
    c->SetAIPilot(nullptr);
  }
}

TEST_F(SerializeTest, FailuresOfTheSimulationAndTheSetAreReturned) {
  CAircraftContainer* bare = make();
  ISimPropertySet* set = fresh();
  {
    Reports reports(this);
    EXPECT_EQ(serializable(bare)->Init(set, nullptr), E_FAIL);
    EXPECT_TRUE(reports.contains("NULL != (m_pSim)"));
  }
  ISimPropertySet* out = set;
  EXPECT_EQ(serializable(bare)->Serialize(store(), &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  CAircraftContainer* c = make("Airplane");
  m_sim->stateResult = 0;
  EXPECT_EQ(serializable(c)->Serialize(store(), &out), E_FAIL);
  EXPECT_EQ(serializable(c)->Serialize(store(), nullptr), E_POINTER);
  // In the air with no top speed known: reported, the throttle still set.
  m_sim->values.erase(SIMVAR_AIRSPEED_BARBER_POLE);
  ASSERT_EQ(SimPropertySet_SetBool(set, &kOnGround, nullptr, 0), S_OK);
  // An overlong registration is refused whole; the pilot's failure ends it.
  ASSERT_EQ(c->SetString(VAR_TailNumber, "OLD", 0), 0);
  ASSERT_EQ(SimPropertySet_SetText(set, &VAR_TailNumber, nullptr, "ABCDEFGHIJK"), S_OK);
  m_pilot.loadResult = E_ACCESSDENIED;
  m_ai->ObjectAINewFromPropertySet = [](ISimPropertySet*) -> IObjectAI* {
    g_pilot->AddRef();
    return g_pilot;
  };
  Reports reports(this);
  EXPECT_EQ(serializable(c)->Init(set, nullptr), E_ACCESSDENIED);
  EXPECT_TRUE(reports.contains("m_pSim->VarGet(SIMVAR_AIRSPEED_BARBER_POLE, 84, &dVne) == 0x00000000"));
  EXPECT_TRUE(reports.contains("String too long!"));
  EXPECT_FALSE(reports.contains("pTrafficMan"));
  char tail[12] = "";
  EXPECT_EQ(c->GetText(VAR_TailNumber, tail, sizeof tail, 0), 0);
  EXPECT_STREQ(tail, "OLD");
  EXPECT_EQ(m_log.events.back().event, static_cast<int>(KEY_THROTTLE_SET));
  c->SetAIPilot(nullptr);
}

}  // namespace
