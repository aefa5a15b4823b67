// Game controllers: the controller table, axis values, buttons and hats,
// detection and texts, on SDL's virtual joysticks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/src/api/chain/chain.h"
#include "core/src/api/config/config.h"
#include "tests/core/src/controls/joystick_fixture.h"

namespace {

using namespace ozv_controls_test;
namespace in = plat::input;

std::string name_of(int slot) {
  JOYSTICK_DEVICE* d = joystick_get(slot);
  return d ? d->m_name : std::string("-");
}

TEST_F(JoystickTest, MouseSlotsComeFirstUnplugShiftsAndThePadIsAddedOnce) {
  const int a = attach("Stick A", 1), b = attach("Stick B", 2), c = attach("Stick C", 3);
  attach_pad();
  ASSERT_GE(a, 0);
  EXPECT_EQ(joystick_init(), 6u);
  const std::string expected[] = {"Mouse Yoke", "Mouse Look", "Xbox 360 Controller", "Stick A", "Stick B", "Stick C"};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(name_of(s), expected[s]) << s;
  EXPECT_EQ(joystick_get(2)->m_xinput, 1u);
  EXPECT_EQ(joystick_get(2)->m_axisMask, 0x1Fu);
  const std::uint32_t numberC = joystick_get(5)->m_number;

  // Unplugging the second of three moves the third down; enumerating again
  // adds nothing twice.
  ASSERT_TRUE(in::VirtualJoystickDetach(b));
  joystick_enumerate();
  EXPECT_EQ(joystick_count(), 5);
  EXPECT_EQ(name_of(4), "Stick C");
  EXPECT_EQ(joystick_get(4)->m_number, numberC);
  joystick_enumerate();
  EXPECT_EQ(joystick_count(), 5);

  // Plugged in again it takes the freed number, not one the third holds.
  attach("Stick B", 2);
  joystick_enumerate();
  ASSERT_EQ(name_of(5), "Stick B");
  for (int s = 0; s < 5; ++s) EXPECT_NE(joystick_get(s)->m_number, joystick_get(5)->m_number) << s;
  (void)c;
}

TEST_F(JoystickTest, ActivationAndDeviceChangeEnumerateAgain) {
  joystick_init();
  EXPECT_EQ(joystick_count(), 2);
  const struct {
    int chain;
    DWORD code;
  } cases[] = {{CHAIN_MESSAGE, JOYSTICK_MSG_ACTIVATED}, {8, JOYSTICK_CMD_DEVICE_CHANGE}};
  int n = 2;
  for (const auto& c : cases) {
    const int h = attach("Late", static_cast<std::uint16_t>(10 + n));
    chain_broadcast(c.chain, c.code, nullptr);
    EXPECT_EQ(joystick_count(), ++n) << c.code;
    // The frame chain polls the new stick.
    clear_map(n - 1).button_down_event[0] = kEvA;
    in::VirtualJoystickButton(h, 0, true);
    sent().clear();
    chain_broadcast(1, 0, nullptr);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{{kEvA, CONTROL_SOURCE_BUTTON, 0}})) << c.code;
  }
}

TEST_F(JoystickTest, OnlyXboxTypePadsAreXInputDevices) {
  EXPECT_FALSE(xinput_pad_connected());
  const struct {
    const char* what;
    std::uint16_t vendor, product;
    bool gamepad, xinput;
  } cases[] = {
      {"Xbox 360 pad", 0x045E, 0x028E, true, true},
      {"another maker's pad", 0x054C, 0x05C4, true, false},
      {"a stick with the pad's ids but no pad", 0x045E, 0x028E, false, false},
  };
  for (const auto& c : cases) {
    in::VirtualJoystickDesc d;
    d.axes = 6;
    d.buttons = 15;
    d.vendor = c.vendor;
    d.product = c.product;
    d.gamepad = c.gamepad;
    const int h = in::VirtualJoystickAttach(d);
    in::DIDEVICEINSTANCEA instance{};
    instance.guidProduct = in::ProductGuid(c.vendor, c.product);
    EXPECT_EQ(IsXInputDevice(&instance), c.xinput) << c.what;
    EXPECT_EQ(xinput_pad_connected(), c.xinput) << c.what;
    in::VirtualJoystickDetach(h);
  }
  in::DIDEVICEINSTANCEA none{};
  EXPECT_FALSE(IsXInputDevice(&none));
  EXPECT_FALSE(IsXInputDevice(nullptr));
}

TEST_F(JoystickTest, ThePadReadsInTheXInputLayout) {
  const int pad = attach_pad();
  joystick_init();
  JOYSTICK_DEVICE* d = joystick_get(2);
  ASSERT_TRUE(d && d->m_xinput);
  // Virtual pad inputs by SDL's controller numbering.
  in::VirtualJoystickAxis(pad, 1, 1000);    // left stick down
  in::VirtualJoystickAxis(pad, 5, 32767);   // right trigger full
  in::VirtualJoystickButton(pad, 0, true);  // A
  in::VirtualJoystickButton(pad, 11, true); // d-pad up
  in::VirtualJoystickButton(pad, 13, true); // d-pad left
  ASSERT_TRUE(joystick_state_read(d, nullptr));
  const JOYSTICK_STATE& s = d->m_state;
  EXPECT_EQ(s.axes[1], -1000);
  EXPECT_EQ(s.axes[2], 32768);
  EXPECT_EQ(s.buttons[0], 1);
  EXPECT_EQ(s.buttons[14], 1);  // up-left
  EXPECT_EQ(s.buttons[10], 0);
  EXPECT_EQ(s.buttons[12], 0);
  in::VirtualJoystickButton(pad, 13, false);
  ASSERT_TRUE(joystick_state_read(d, nullptr));
  EXPECT_EQ(s.buttons[14], 0);
  EXPECT_EQ(s.buttons[10], 1);
}

TEST_F(JoystickTest, AxisValuesFollowScaleNullZoneAndCurve) {
  constexpr std::int32_t none = JOYSTICK_NO_VALUE;
  const struct {
    const char* what;
    std::int32_t raw, scale, nullZone;
    bool curve;
    std::int32_t last;
    double step;
    std::int32_t expected;
  } cases[] = {
      {"full low", -32768, 127, 0, false, none, 0, 16256},
      {"full high", 32768, 127, 0, false, none, 0, -16256},
      {"centre", 0, 127, 0, false, none, 0, 0},
      {"inside the null zone", -1280, 127, 10, false, none, 0, 0},
      {"one step past it", -1408, 127, 10, false, none, 0, 63},
      {"reversed", -32768, -127, 0, false, none, 0, -16256},
      {"curve at 127 jumps", -32768, 127, 0, true, 0, 1.0 / 30, 16383},
      {"curve at 63 approaches", -32768, 63, 0, true, 0, 1.0 / 30, 2842},
      {"curve at 63, first value", -32768, 63, 0, true, none, 1.0 / 30, 16383},
      {"scale out of range", -32768, 100000, 0, false, none, 0, 16256},
      {"null zone that would divide by zero", 32768, 127, 256, true, none, 0, -16383},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joystick_axis_value(c.raw, c.scale, c.nullZone, c.curve, c.last, c.step), c.expected) << c.what;

  // Over frames the curve at 63 closes in on the target.
  std::int32_t v = 0;
  for (int f = 0; f < 60; ++f) v = joystick_axis_value(-32768, 63, 0, true, v, 1.0 / 30);
  EXPECT_GE(v, 16300);
}

TEST_F(JoystickTest, AnyRawValueAndRecordStayInRange) {
  std::mt19937 rng(91);
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  std::uniform_real_distribution<float> scales(-1e9f, 1e9f);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t v = joystick_axis_value(any(rng), any(rng), any(rng), (i & 1) != 0,
                                               (i & 2) ? JOYSTICK_NO_VALUE : any(rng), (i % 7) * 0.3);
    ASSERT_GE(v, -16383);
    ASSERT_LE(v, 16383);
    joystick_hat_value(any(rng), scales(rng), (i & 4) != 0, any(rng));
  }
  EXPECT_EQ(joystick_hat_value(18000, std::numeric_limits<float>::quiet_NaN(), false, 5), 5);
  EXPECT_EQ(joystick_hat_value(35999, 1e30f, false, 0), std::numeric_limits<std::int32_t>::max());
}

TEST_F(JoystickTest, AStickSendsItsAxisOnlyAfterItsFirstInput) {
  const int h = attach("Stick", 1);
  joystick_init();
  JOYMAP& map = clear_map(2);
  map.axis_event[0] = kEvA;
  poll();
  EXPECT_TRUE(sent().empty());  // all zero: no data yet
  const struct {
    std::int16_t raw;
    std::int32_t value;
  } steps[] = {{-32768, 16256}, {32767, -16256}, {0, 0}};
  for (const auto& s : steps) {
    sent().clear();
    in::VirtualJoystickAxis(h, 0, s.raw);
    poll();
    ASSERT_EQ(sent().size(), 1u) << s.raw;
    EXPECT_EQ(sent()[0], (SentEvent{kEvA, CONTROL_SOURCE_AXIS, s.value}));
    sent().clear();
    poll();
    EXPECT_TRUE(sent().empty()) << "unchanged values are not sent again";
  }
}

TEST_F(JoystickTest, ButtonsRepeatAndHatsSendMovesAndReleases) {
  const int h = attach("Stick", 1);
  joystick_init();
  JOYMAP& map = clear_map(2);
  map.button_down_event[3] = kEvA;
  map.button_down_repeat[3] = 3;
  map.button_up_event[3] = kEvB;
  map.pov_move_event[0] = kEvC;
  map.pov_release_event[0] = kEvB;
  map.pov_release_event_subcode[0] = 7;
  map.pov_move_event[1] = kEvC;
  map.pov_continuous[1] = 1;

  in::VirtualJoystickButton(h, 3, true);
  std::vector<int> presses;
  for (int p = 1; p <= 10; ++p) {
    sent().clear();
    poll();
    for (const auto& e : sent())
      if (e.event == kEvA) presses.push_back(p);
  }
  EXPECT_EQ(presses, (std::vector<int>{1, 4, 7, 10}));
  in::VirtualJoystickButton(h, 3, false);
  sent().clear();
  poll();
  EXPECT_EQ(sent(), (std::vector<SentEvent>{{kEvB, CONTROL_SOURCE_BUTTON, 0}}));

  const struct {
    int hat;
    DWORD position;
    SentEvent expected;
  } hats[] = {
      {0, 9000, {kEvC, CONTROL_SOURCE_BUTTON, 0}},   {0, 0xFFFFFFFF, {kEvB, CONTROL_SOURCE_BUTTON, 7}},
      {1, 4500, {kEvC, CONTROL_SOURCE_AXIS, 45}},    {1, 0xFFFFFFFF, {kEvC, CONTROL_SOURCE_AXIS, -1}},
  };
  for (const auto& c : hats) {
    sent().clear();
    in::VirtualJoystickHat(h, c.hat, c.position);
    poll();
    EXPECT_EQ(sent(), (std::vector<SentEvent>{c.expected})) << c.hat << " " << c.position;
  }
}

TEST_F(JoystickTest, NothingIsPolledWithoutAUserObjectOrWithControllersOff) {
  const int h = attach("Stick", 1);
  joystick_init();
  clear_map(2).button_down_event[0] = kEvA;
  in::VirtualJoystickButton(h, 0, true);
  m_sim1->UserSimGet = nullptr;
  poll();
  EXPECT_TRUE(sent().empty());
  m_sim1->UserSimGet = [] { return static_cast<ISim*>(&user_object()); };
  joystick_switch_set(0);
  poll();
  EXPECT_TRUE(sent().empty());
  joystick_switch_set(1);
  poll();
  EXPECT_EQ(sent().size(), 1u);
}

std::vector<std::uint32_t>& own_registry_events() {
  static std::vector<std::uint32_t> e;
  return e;
}

TEST_F(JoystickTest, AClientsPollSendsOnlyToItsRegistry) {
  const int h = attach("Stick", 1);
  joystick_init();
  clear_map(2).button_down_event[2] = kEvA;
  IControlsActions* own = nullptr;
  ASSERT_EQ(IControlsActions_New(&own), S_OK);
  static const CONTROLS_ACTION kAll[] = {
      {CONTROLS_EVENT_ANY, [](CONTROLS_ACTION_RECORD* a) { own_registry_events().push_back(a->event_code); }}};
  own->Register(kAll, 1);
  own_registry_events().clear();
  in::VirtualJoystickButton(h, 2, true);
  joystick_poll_registry(nullptr);
  EXPECT_TRUE(own_registry_events().empty());
  joystick_poll_registry(own);
  EXPECT_EQ(own_registry_events(), (std::vector<std::uint32_t>{kEvA}));
  EXPECT_TRUE(sent().empty());
  delete own;
}

TEST_F(JoystickTest, DetectionPrefersAButtonAndTextsNameTheInputs) {
  const int h = attach("Stick", 1);
  joystick_init();
  // A stick counts once some input moved: until then it gives no baseline.
  in::VirtualJoystickAxis(h, 0, 100);
  ASSERT_TRUE(joystick_state_read(joystick_get(2), nullptr));
  JOYSTICK_STATE* record = joystick_capture_begin(2, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(joystick_detect_input(record, 7), 0);  // nothing moved within 50 ms
  in::VirtualJoystickAxis(h, 1, 30000);
  in::VirtualJoystickButton(h, 5, true);
  in::VirtualJoystickHat(h, 2, 18000);
  const struct {
    int kinds, expected;
  } cases[] = {{7, BUTTON_MIN + 5}, {5, POV_MIN + 2}, {1, AXIS_MIN + 1}};
  for (const auto& c : cases) EXPECT_EQ(joystick_detect_input(record, c.kinds), c.expected) << c.kinds;
  joystick_capture_end(record);

  const struct {
    int slot, code;
    const char* text;
  } texts[] = {
      {2, BUTTON_MIN, "BUTTON 01"},      {2, BUTTON_MIN + 31, "BUTTON 32"}, {2, AXIS_MIN, "X Axis"},
      {2, POV_MIN + 1, "Hat Switch 2"},  {0, BUTTON_MIN + 6, "Mouse Wheel Up"}, {0, AXIS_MIN + 1, "Mouse Up/Down"},
      {2, 12345, ""},
  };
  for (const auto& t : texts) {
    char text[64] = "x";
    joystick_get(t.slot)->joystick_code_to_string(t.code, text, sizeof text);
    EXPECT_STREQ(text, t.text) << t.code;
  }
  EXPECT_STREQ(joystick_get(0)->get_instance_name(), "Mouse Yoke");
}

TEST_F(JoystickTest, KeysCalibrateInvertAndSwitchMouseModes) {
  joystick_init();
  JOYSTICK_DEVICE* yoke = joystick_get(0);
  yoke->m_map[0].axis_event[1] = KEY_AXIS_ELEVATOR_SET;
  yoke->m_map[0].axis_scale[1] = 100;
  yoke->m_lastSent[1] = 5;
  const struct {
    std::uint32_t event;
    std::uint64_t data;
    std::uint32_t controllers;
    std::int32_t elevatorScale;
    int mouseMode;
  } steps[] = {
      {KEY_JOYSTICK_CALIBRATE, 0, 0, 100, -1},
      {KEY_JOYSTICK_CALIBRATE, 0, 1, 100, -1},
      {KEY_YAXIS_INVERT_TOGGLE, 0, 1, -100, -1},
      {KEY_MOUSE_AS_YOKE_TOGGLE, 0, 1, -100, 0},
      {KEY_MOUSE_LOOK_TOGGLE, 1, 1, -100, 1},
      {KEY_MOUSE_LOOK_TOGGLE, 2, 1, -100, 0},
  };
  for (const auto& s : steps) {
    send(s.event, CONTROL_SOURCE_KEYBOARD, s.data);
    EXPECT_EQ(joystick_switch(), s.controllers) << s.event;
    EXPECT_EQ(yoke->m_map[0].axis_scale[1], s.elevatorScale) << s.event;
    EXPECT_EQ(yoke->m_lastSent[1], JOYSTICK_NO_VALUE) << "the readings are forgotten";
    EXPECT_EQ(mouse_mode_get(), s.mouseMode) << s.event;
  }
}

TEST_F(JoystickTest, ShutdownKeepsTheSwitchOnlyWhenItIsUnusual) {
  const struct {
    const char* what;
    bool stick, on;
    const char* key;  // "" removed
  } cases[] = {
      {"a stick, controllers on", true, true, ""},
      {"no stick, controllers off", false, false, ""},
      {"no stick, controllers on", false, true, "1"},
      {"a stick, controllers off", true, false, "0"},
  };
  for (const auto& c : cases) {
    in::VirtualJoystickDetachAll();
    if (c.stick) attach("Stick", 1);
    configuration_int_set("CONTROLS", "JOYSTICKS", 7);
    joystick_init();
    EXPECT_EQ(joystick_switch(), 1u) << c.what;  // any non-zero value is on
    joystick_switch_set(c.on);
    EXPECT_EQ(joystick_rudder_axis_assigned(), c.stick ? 1 : 0) << c.what;
    joystick_deinit();
    EXPECT_EQ(key("JOYSTICKS"), c.key) << c.what;
  }
}

TEST_F(JoystickTest, DefaultMappingsComeFromTheShippedDocument) {
  attach("Stick", 1);
  joystick_init();
  JOYMAP map{};
  EXPECT_EQ(joystick_mapping_defaults(joystick_get(2), 2, &map), -1);
  EXPECT_EQ(joystick_mapping_defaults(joystick_get(2), 0, nullptr), -1);
  EXPECT_EQ(joystick_mapping_defaults(nullptr, 0, &map), -1);
  map.axis_mask = 0xFF;
  EXPECT_EQ(joystick_mapping_defaults(joystick_get(2), 0, &map), 0);
  EXPECT_EQ(map.axis_event[0], KEY_AXIS_AILERONS_SET);
  EXPECT_EQ(map.axis_event[5], KEY_AXIS_RUDDER_SET);
}

TEST_F(JoystickTest, MappingDocumentsClampScaleAndNullZone) {
  std::string doc = read(program() / "Standard.XML");
  // The generic stick's first axis with values no record can hold.
  const std::string from = "<SectionName>Generic</SectionName>";
  const std::size_t at = doc.find(from);
  ASSERT_NE(at, std::string::npos);
  const std::size_t axis = doc.find("<AxScale>", at);
  ASSERT_NE(axis, std::string::npos);
  doc.replace(axis, doc.find("</AxScale>", axis) - axis, "<AxScale>-100000");
  const std::size_t nz = doc.find("<AxNull>", at);
  ASSERT_NE(nz, std::string::npos);
  doc.replace(nz, doc.find("</AxNull>", nz) - nz, "<AxNull>300");
  write(program() / "Standard.XML", doc);
  attach("Stick", 1);
  ozv_test::ExpectReports reports{{DEBUGR_LEVEL_ERROR, "sensitivity -100000 and null zone 300 held to -127 and 127"}};
  joystick_init();
  const JOYMAP& map = joystick_get(2)->m_map[0];
  bool clamped = false;
  for (int a = 0; a < 8; ++a) {
    EXPECT_GE(map.axis_scale[a], -127);
    EXPECT_LE(map.axis_scale[a], 127);
    EXPECT_GE(map.axis_null_zone[a], 0);
    EXPECT_LE(map.axis_null_zone[a], 127);
    clamped = clamped || (map.axis_scale[a] == -127 && map.axis_null_zone[a] == 127);
  }
  EXPECT_TRUE(clamped);
}

}  // namespace
