// Routing key messages and controller inputs through the maps, replayed
// over the window layer's test key state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/src/controls/controlsmap.h"
#include "core/src/platform/win/keystate.h"
#include "tests/core/src/controls/controls_fixture.h"

namespace ozv_controls_test {
namespace {

constexpr std::uint32_t E1 = 0x10019, E2 = 0x10022, E3 = 0x10034, E4 = 0x100DE;

std::vector<std::uint32_t>& sent() {
  static std::vector<std::uint32_t> s;
  return s;
}
void record(CONTROLS_ACTION_RECORD* a) { sent().push_back(a->event_code); }

class RouteTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    sent().clear();
    controls_map_self_sent_caps_reset_for_tests();
    ASSERT_EQ(IControlsActions_New(&m_recorder), S_OK);
    m_recorder->SetPriorityAfter(1);
    static const CONTROLS_ACTION kAll[] = {{CONTROLS_EVENT_ANY, &record}};
    m_recorder->Register(kAll, 1);
  }
  void TearDown() override {
    m_maps.clear();
    delete m_recorder;
    plat::win::KeyStateResetForTest();
    ControlsTest::TearDown();
  }
  IControlsMap* map_at(std::uint32_t priority, bool enabled = true) {
    IControlsMap* m = nullptr;
    EXPECT_EQ(IControlsMap_New(&m), S_OK);
    m->SetPriorityAfter(priority);
    if (enabled) m->Enable();
    m_maps.emplace_back(m);
    return m;
  }
  IControlsActions* m_recorder = nullptr;
  std::vector<std::unique_ptr<IControlsMap>> m_maps;
};

struct Assign {
  int map;  // index into the four maps at 1, 1.6e9, 1.8e9, 1.9e9
  const char* key;
  std::uint32_t down, up;
  bool maskable;
};

}  // namespace

TEST_F(RouteTest, KeysWalkTheEnabledMapsInPriorityOrder) {
  IControlsMap* maps[4] = {map_at(1), map_at(1600000000), map_at(1800000000), map_at(1900000000)};
  const Assign assignments[] = {
      {0, "A", E1, 0, false}, {1, "A", E2, 0, true},  {3, "A", E3, 0, true},   // falls through to the mask
      {0, "B", E1, 0, false},                                                   // only unmaskable
      {3, "D", E4, 0, true},                                                    // down only, maskable
      {0, "F", E4, 0, false},                                                   // down only, not maskable
      {2, "G", E1, 0, true},                                                    // its map is disabled below
      {1, "E+1", E2, 0, true}, {2, "1+E", E3, 0, true}, {3, "1", E4, 0, true},  // two keys held together
      {0, "Q+Shift", E1, 0, true},                                              // modifiers are no second key
      {3, "CTRL+SHIFT+Num_7", E3, 0, true},                                     // keypad 7 with Num Lock
  };
  for (const Assign& a : assignments) {
    const auto n = static_cast<std::uint32_t>(std::strlen(a.key));
    (a.maskable ? maps[a.map]->AddMaskable(a.key, n, a.down, 0, a.up, 0)
                : maps[a.map]->AddUnmaskable(a.key, n, a.down, 0, a.up, 0));
  }
  maps[2]->Disable();

  struct Case {
    const char* what;
    UINT message;
    std::uint32_t key;
    std::vector<int> held;
    LPARAM data;
    HRESULT result;
    std::vector<std::uint32_t> events;
  };
  const Case cases[] = {
      {"unmaskable then maskable", WM_KEYDOWN, 'A', {}, 0, 0, {E1, E2}},
      {"only unmaskable", WM_KEYDOWN, 'B', {}, 0, 1, {E1}},
      {"nobody", WM_KEYDOWN, 'C', {}, 0, E_FAIL, {}},
      {"key-up of a down-only maskable", WM_KEYUP, 'D', {}, 0, 1, {}},
      {"key-up of a down-only unmaskable", WM_SYSKEYUP, 'F', {}, 0, E_FAIL, {}},
      {"disabled map", WM_KEYDOWN, 'G', {}, 0, E_FAIL, {}},
      {"E held, 1 pressed", WM_KEYDOWN, '1', {'E'}, 0, 0, {E2}},
      {"1 held, E pressed", WM_KEYDOWN, 'E', {'1'}, 0, 0, {E2}},
      {"1 alone", WM_KEYDOWN, '1', {}, 0, 0, {E4}},
      {"shift held is a modifier", WM_KEYDOWN, 'Q', {16, 160}, 0, E_FAIL, {}},
      {"keypad 7 with Num Lock and Ctrl", WM_KEYDOWN, 103, {17, 162}, 0, 0, {E3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent().clear();
    for (int k : c.held) plat::win::KeyStateSetForTest(k, true);
    EXPECT_EQ(controls_map_key_message(c.message, c.key, c.data), c.result);
    EXPECT_EQ(sent(), c.events);
    plat::win::KeyStateResetForTest();
  }
  maps[1]->Remove("E+1", 3);
  sent().clear();
  plat::win::KeyStateSetForTest('E', true);
  EXPECT_EQ(controls_map_key_message(WM_KEYDOWN, '1', 0), 0) << "1+E sits in the disabled map";
  EXPECT_EQ(sent(), std::vector<std::uint32_t>{E4}) << "with no pair left the single key answers";
}

TEST_F(RouteTest, ControllerInputsStopOnlyAtMaskingEntries) {
  EXPECT_EQ(controls_map_route_input(2, CONTROLS_INPUT_BUTTON, 3, 1, CONTROL_SOURCE_BUTTON, 0, nullptr), E_FAIL);
  IControlsMap* first = map_at(1);
  IControlsMap* second = map_at(1600000000);
  first->AddUnmaskable("joystick:0:button:3", 19, E1, 0, 0, 0);
  EXPECT_EQ(controls_map_route_input(2, CONTROLS_INPUT_BUTTON, 3, 1, CONTROL_SOURCE_BUTTON, 0, nullptr), E_FAIL);
  EXPECT_EQ(sent(), std::vector<std::uint32_t>{E1}) << "sent, yet the device still applies its own record";
  second->AddMaskable("joystick:0:button:3", 19, E2, 0, 0, 0);
  sent().clear();
  EXPECT_EQ(controls_map_route_input(2, CONTROLS_INPUT_BUTTON, 3, 1, CONTROL_SOURCE_BUTTON, 0, nullptr), S_OK);
  EXPECT_EQ(sent(), (std::vector<std::uint32_t>{E1, E2}));
}

TEST_F(RouteTest, ATakenCapsLockIsUndoneInTheProgramOnlyAndItsEchoesPass) {
  IControlsMap* map = map_at(1);
  map->AddMaskable("Caps_Lock", 9, E1, 0, 0, 0);
  EXPECT_EQ(controls_map_key_message(WM_KEYDOWN, 20, 0), 0);
  EXPECT_EQ(controls_map_self_sent_caps_count(), 2);
  sent().clear();
  EXPECT_EQ(controls_map_key_message(WM_KEYDOWN, 20, 0), E_FAIL);
  EXPECT_EQ(controls_map_key_message(WM_KEYUP, 20, 0), E_FAIL);
  EXPECT_TRUE(sent().empty()) << "our own two messages are not routed";
  EXPECT_EQ(controls_map_self_sent_caps_count(), 0);
}

}  // namespace ozv_controls_test
