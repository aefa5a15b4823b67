// The container's events, its variables by GUID and the route of key
// events into its simulation and to the other computers of a game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/controls/eventids.h"
#include "core/src/multiplayer/sessiondesc_iface.h"
#include "core/src/sim1/common/simvars.h"
#include "tests/core/src/containers/aircraftcontainer_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using container_test::ContainerTest;
using container_test::sent;
using container_test::session_flags;

constexpr GUID kEvent = {0x5E000003, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
constexpr GUID kVar = {0x5E000004, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 4}};

class CountingHandler final : public IEventHandler {
 public:
  void Handler(IEventParams*) override { ++calls; }
  int calls = 0;
};

TEST_F(ContainerTest, EventsAreMadeOncePerIdAndHandlersCreateTheirEvent) {
  CAircraftContainer* c = make();
  EXPECT_EQ(c->RegisterEvent(&kEvent), 0);
  EXPECT_EQ(c->RegisterEvent(&kEvent), -1);
  EXPECT_EQ(c->UnregisterEvent(&kEvent), 0);
  EXPECT_EQ(c->UnregisterEvent(&kEvent), -1);
  CountingHandler handler;
  EXPECT_FALSE(c->UnregisterEventHandler(&RemoveObjectEventID, &handler));
  EXPECT_FALSE(c->FireEvent(&RemoveObjectEventID, nullptr));
  EXPECT_TRUE(c->RegisterEventHandler(&RemoveObjectEventID, &handler, 0));
  EXPECT_EQ(c->RegisterEvent(&RemoveObjectEventID), -1);  // made by the handler
  auto* params = new CRemoveObjectEventParams(&RemoveObjectEventID, c);
  EXPECT_TRUE(c->FireEvent(&RemoveObjectEventID, params));
  params->Release();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_TRUE(c->UnregisterEventHandler(&RemoveObjectEventID, &handler));
  EXPECT_TRUE(c->FireEvent(&RemoveObjectEventID, nullptr));
  EXPECT_EQ(handler.calls, 1);
}

TEST_F(ContainerTest, ThePrepareToRenderEventReachesTheObjectAndReportsAMissingDevice) {
  CAircraftContainer* c = make();
  auto* params = new CRenderEventParams(nullptr, &PrepareToRenderEventID);
  c->AddRef();
  params->m_pRenderedObject = c;
  Reports reports(this);
  EXPECT_TRUE(c->FireEvent(&PrepareToRenderEventID, params));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "pIG2D != NULL"), 1);
  params->Release();
  EXPECT_EQ(c->GetRefCount(), 1u);
}

// A getter that answers one variable with a fixed result and counts asks.
class GetterDouble final : public IVarGet {
 public:
  explicit GetterDouble(int answer) : m_answer(answer) {}
  int GetInteger(REFGUID guid, int* value) override { return ask(guid, value, 4); }
  int GetRecord(REFGUID guid, void* record, int) override { return ask(guid, record, 4); }
  int GetText(REFGUID guid, char* text, int, int) override { return ask(guid, text, 1); }
  int GetNumber(REFGUID guid, int, double* value, int) override { return ask(guid, value, 8); }
  int SetRecord(REFGUID guid, const void*, int) override { return ask(guid, nullptr, 0); }
  int SetStruct(REFGUID guid, const void*, int) override { return ask(guid, nullptr, 0); }
  int SetString(REFGUID guid, const void*, int) override { return ask(guid, nullptr, 0); }
  int SetNumber(REFGUID guid, int, double, int) override { return ask(guid, nullptr, 0); }
  int asks = 0;

 private:
  int ask(REFGUID guid, void* out, int size) {
    ++asks;
    if (guid != kVar || m_answer == -1) return -1;
    if (out) std::memset(out, 0, size);
    return m_answer;
  }
  int m_answer;
};

TEST_F(ContainerTest, TailNumberVariablesKeepTheirLimitsAndOtherIdsGoToTheGetters) {
  CAircraftContainer* c = make();
  GetterDouble silent(-1), second(2), third(0);
  EXPECT_EQ(c->AddVarGetter(&silent), 0);
  EXPECT_EQ(c->AddVarGetter(&silent), -1);
  EXPECT_EQ(c->AddVarGetter(&second), 0);
  EXPECT_EQ(c->AddVarGetter(&third), 0);
  struct Text {
    const GUID* guid;
    std::string value;
    int setResult;
    int readSize;
    int getResult;
  };
  const Text texts[] = {
      {&VAR_TailNumber, "N123456789", 0, 11, 0},  {&VAR_TailNumber, "N123456789", 0, 10, -1},
      {&VAR_TailNumber, "N1234567890", -1, 12, 0}, {&VAR_TailNumber, "", 0, 1, 0},
      {&VAR_TailNumberFont, std::string(38, 'f'), 0, 39, 0}, {&VAR_TailNumberFont, std::string(39, 'g'), -1, 64, 0},
  };
  std::string stored[2];
  for (const Text& t : texts) {
    const int slot = *t.guid == VAR_TailNumber ? 0 : 1;
    Reports reports(this);
    EXPECT_EQ(c->SetString(*t.guid, t.value.c_str(), 0), t.setResult) << t.value;
    EXPECT_EQ(reports.contains("String too long!"), t.setResult == -1);
    if (t.setResult == 0) stored[slot] = t.value;
    char buffer[64] = "?";
    EXPECT_EQ(c->GetText(*t.guid, buffer, t.readSize, 0), t.getResult) << t.value << " " << t.readSize;
    if (t.getResult == 0) {
      EXPECT_EQ(std::string(buffer), stored[slot]);
    }
  }
  // The colour in its integer and record forms.
  const int green = 0x00FF00;
  EXPECT_EQ(c->SetRecord(VAR_TailNumberColor, &green, 0), 0);
  DWORD record = 0;
  EXPECT_EQ(c->GetRecord(VAR_TailNumberColor, &record, 0), 0);
  EXPECT_EQ(record, 0x00FF00u);
  const DWORD blue = 0xFF;
  EXPECT_EQ(c->SetStruct(VAR_TailNumberColor, &blue, 0), 0);
  int value = 0;
  EXPECT_EQ(c->GetInteger(VAR_TailNumberColor, &value), 0);
  EXPECT_EQ(value, 0xFF);
  // Forms that do not fit an own variable answer -1 and ask nobody.
  double number = 0;
  EXPECT_EQ(c->GetNumber(VAR_TailNumber, 0, &number, 0), -1);
  EXPECT_EQ(c->SetNumber(VAR_TailNumberColor, 0, 1.0, 0), -1);
  EXPECT_EQ(c->GetInteger(VAR_TailNumberFont, &value), -1);
  EXPECT_EQ(silent.asks + second.asks + third.asks, 0);
  // Other ids: the getters in order, the first answer that is not -1.
  EXPECT_EQ(c->GetNumber(kVar, 0, &number, 0), 2);
  EXPECT_EQ(c->GetInteger(kVar, &value), 2);
  EXPECT_EQ(c->SetString(kVar, "x", 0), 2);
  EXPECT_EQ(third.asks, 0);
  EXPECT_EQ(c->GetText(VAR_TailNumberColor, reinterpret_cast<char*>(&number), 8, 0), -1);
  EXPECT_EQ(c->GetNumber(kEvent, 0, &number, 0), -1);
  EXPECT_EQ(silent.asks, 4);
}

TEST_F(ContainerTest, VariableCallsWithoutTheirBufferAreReported) {
  CAircraftContainer* c = make();
  struct Case {
    const char* condition;
    int (*call)(CAircraftContainer* c);
  };
  const Case cases[] = {
      {"pVar != NULL", [](CAircraftContainer* c) { return c->GetInteger(kVar, nullptr); }},
      {"pStruc != NULL", [](CAircraftContainer* c) { return c->GetRecord(kVar, nullptr, 0); }},
      {"pszBuffer != NULL", [](CAircraftContainer* c) { return c->GetText(kVar, nullptr, 4, 0); }},
      {"uBufferLength != 0",
       [](CAircraftContainer* c) {
         char text[4];
         return c->GetText(VAR_TailNumber, text, 0, 0);
       }},
      {"var_dest != NULL", [](CAircraftContainer* c) { return c->GetNumber(kVar, 0, nullptr, 0); }},
      {"pVar != NULL", [](CAircraftContainer* c) { return c->SetRecord(kVar, nullptr, 0); }},
      {"pVar != NULL", [](CAircraftContainer* c) { return c->SetStruct(kVar, nullptr, 0); }},
      {"pVar != NULL", [](CAircraftContainer* c) { return c->SetString(VAR_TailNumber, nullptr, 0); }},
      {"pVarGet != NULL", [](CAircraftContainer* c) { return c->AddVarGetter(nullptr); }},
  };
  for (const Case& k : cases) {
    Reports reports(this);
    EXPECT_EQ(k.call(c), -1) << k.condition;
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, k.condition), 1) << k.condition;
  }
}

// Key events by net mode, with a game running unless a case says not.
TEST_F(ContainerTest, KeyEventsReachTheSimulationAndTheOtherComputersAsTheirClassSays) {
  constexpr int kNone = 0;
  struct Case {
    const char* name;
    int mode;
    std::uint32_t event;
    int result;
    std::uint32_t processed;  // kNone: the simulation never saw it
    int message;              // kNone: nothing sent
    bool session = true;
    bool locked = false;
    bool deserializing = false;
    const char* category = "Airplane";
    std::uint32_t flags = SESSION_FLAG_ALLOW_SLEW;
    int simResult = 1;
  };
  const Case cases[] = {
      {"gear toggle, handle down", 0, KEY_GEAR_TOGGLE, 1, KEY_GEAR_UP, 522},
      {"gear toggle, handle up", 0, KEY_GEAR_TOGGLE, 1, KEY_GEAR_DOWN, 522},
      {"elevator, normal", 0, KEY_ELEV_UP, 1, KEY_ELEV_UP, kNone},
      {"elevator, master", 2, KEY_ELEV_UP, 1, KEY_ELEV_UP, 523},
      {"lights, master", 2, KEY_LANDING_LIGHTS_TOGGLE, 1, KEY_LANDING_LIGHTS_TOGGLE, 522},
      {"default class, master", 2, KEY_PARKING_BRAKES, 1, KEY_PARKING_BRAKES, 523},
      {"default class, normal", 0, KEY_PARKING_BRAKES, 1, KEY_PARKING_BRAKES, kNone},
      {"lights, slave", 3, KEY_LANDING_LIGHTS_TOGGLE, 0, kNone, 524},
      {"elevator axis, slave", 3, KEY_AXIS_ELEVATOR_SET, 0, kNone, kNone},
      {"remote copy", 1, KEY_LANDING_LIGHTS_TOGGLE, 0, kNone, kNone},
      {"unknown mode", 7, KEY_LANDING_LIGHTS_TOGGLE, 0, kNone, kNone},
      {"controls locked", 0, KEY_LANDING_LIGHTS_TOGGLE, 0, kNone, kNone, true, true},
      {"pause", 0, KEY_PAUSE_TOGGLE, 0, kNone, kNone},
      {"pause set", 2, KEY_PAUSE_SET, 0, kNone, kNone},
      {"control transfer", 2, 0x1016D, 0, kNone, kNone},
      {"reading a full state", 0, KEY_LANDING_LIGHTS_TOGGLE, 1, KEY_LANDING_LIGHTS_TOGGLE, kNone, true, false, true},
      {"no game", 0, KEY_LANDING_LIGHTS_TOGGLE, 1, KEY_LANDING_LIGHTS_TOGGLE, kNone, false},
      {"not processed", 0, KEY_LANDING_LIGHTS_TOGGLE, 0, KEY_LANDING_LIGHTS_TOGGLE, kNone, true, false, false,
       "Airplane", SESSION_FLAG_ALLOW_SLEW, 0},
      {"slew move, slave", 3, KEY_SLEW_LEFT, 1, kNone, kNone},
      {"slew move, master", 2, KEY_AXIS_SLEW_AHEAD_SET, 1, KEY_AXIS_SLEW_AHEAD_SET, kNone},
      {"slew toggle, not allowed", 0, KEY_SLEW_TOGGLE, 1, kNone, kNone, true, false, false, "Airplane", 0},
      {"slew toggle, allowed", 2, KEY_SLEW_ON, 1, KEY_SLEW_ON, 523},
      {"slew toggle, allowed, slave", 3, KEY_SLEW_OFF, 1, kNone, kNone},
      {"slew toggle, no game", 0, KEY_SLEW_SET, 1, KEY_SLEW_SET, kNone, false, false, false, "Airplane", 0},
      {"throttle axis, helicopter", 2, KEY_AXIS_THROTTLE_SET, 1, KEY_AXIS_THROTTLE_SET, 523, true, false, false,
       "Helicopter"},
      {"throttle axis, airplane", 2, KEY_AXIS_THROTTLE_SET, 1, KEY_AXIS_THROTTLE_SET, kNone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_log.events.clear();
    sent().clear();
    CAircraftContainer* c = make(k.category);
    c->SetNetModeValue(k.mode);
    c->SetDeserializing(k.deserializing);
    m_session.inSession = k.session;
    session_flags() = k.flags;
    m_sim->eventResult = k.simResult;
    m_sim->values[SIMVAR_FLIGHT_CONTROLS_LOCKED] = k.locked ? 1.0 : 0.0;
    // The handle down (1.0) raises the gear.
    m_sim->values[SIMVAR_GEAR_HANDLE_POSITION] = k.processed == KEY_GEAR_UP ? 1.0 : 0.0;
    Reports reports(this);
    int result = -5;
    EXPECT_TRUE(c->TryKeyEvent(static_cast<int>(k.event), 7, 9, &result));
    EXPECT_EQ(result, k.result);
    if (k.processed == kNone) {
      EXPECT_TRUE(m_log.events.empty());
    } else {
      ASSERT_EQ(m_log.events.size(), 1u);
      EXPECT_EQ(static_cast<std::uint32_t>(m_log.events[0].event), k.processed);
      EXPECT_EQ(m_log.events[0].data, 7u);
      EXPECT_EQ(m_log.events[0].data2, 9u);
    }
    if (k.message == kNone) {
      EXPECT_TRUE(sent().empty());
    } else {
      ASSERT_EQ(sent().size(), 1u);
      EXPECT_EQ(sent()[0].messageId, k.message);
      EXPECT_EQ(static_cast<std::uint32_t>(sent()[0].event), k.processed == kNone ? k.event : k.processed);
      EXPECT_EQ(sent()[0].data, 7u);
      EXPECT_EQ(sent()[0].data2, 9u);
    }
    EXPECT_EQ(reports.assertions(), k.mode == 7 ? 1 : 0);
  }
}

TEST_F(ContainerTest, EachKeyEventPassesTheContainerOnce) {
  CAircraftContainer* c = make("Airplane");
  m_sim->offerTo = c;
  m_session.inSession = true;
  c->SetNetModeValue(WOBJ_NET_MODE_MASTER);
  // The simulation offers the event, the container feeds it back with its
  // forward flag clear, and the simulation then handles it itself.
  EXPECT_EQ(m_sim->EventProcess(static_cast<int>(KEY_ELEV_DOWN), 1, 2), 1);
  ASSERT_EQ(m_log.events.size(), 1u);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].messageId, 523);
  EXPECT_EQ(m_sim->EventProcess(static_cast<int>(KEY_ELEV_DOWN), 1, 2), 1);
  EXPECT_EQ(m_log.events.size(), 2u);
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(ContainerTest, WithoutASimulationKeyEventsGoElsewhere) {
  CAircraftContainer* c = make();
  int result = -5;
  EXPECT_FALSE(c->TryKeyEvent(static_cast<int>(KEY_ELEV_UP), 0, 0, &result));
  EXPECT_EQ(result, -5);
  Reports reports(this);
  EXPECT_EQ(c->OnKeyEventProcess(static_cast<int>(KEY_ELEV_UP), 0, 0), 0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "m_pSim"), 1);
}

}  // namespace
