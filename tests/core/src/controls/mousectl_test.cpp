// The mouse as a controller: modes, position and buttons of the mouse
// pseudo-controllers, and the sensed input of detection.
#include <gtest/gtest.h>

#include "core/src/api/apiapp.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/controls/joystick_fixture.h"
#include "tests/support/headless_video.h"

namespace {

using namespace ozv_controls_test;

TEST_F(JoystickTest, MouseModesToggleSwitchAndReturnFromAMomentaryLook) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> calls;  // mode, action
    int expected;
  } cases[] = {
      {"toggle yoke on", {{0, 0}}, 0},
      {"toggle yoke twice", {{0, 0}, {0, 0}}, -1},
      {"momentary look returns to the yoke", {{0, 1}, {1, 1}, {1, 2}}, 0},
      {"toggled look returns to the saved mode, none at first", {{0, 1}, {1, 0}, {1, 2}}, -1},
      {"an unknown action changes nothing", {{0, 1}, {1, 9}}, 0},
      {"off", {{1, 1}, {0, 2}}, -1},
  };
  for (const auto& c : cases) {
    mouse_reset_for_tests();
    for (const auto& [mode, action] : c.calls) mouse_mode_set(mode, action);
    EXPECT_EQ(mouse_mode_get(), c.expected) << c.what;
  }
}

TEST_F(JoystickTest, SwitchingAModeOnPutsTheCursorWhereTheControllerStands) {
  namespace win = plat::win;
  ozv_test::use_headless_video();
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &win::DefWindowProcA;
    wc.lpszClassName = "JoystickTestMain";
    return win::RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND main = win::CreateWindowExA(0, "JoystickTestMain", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  application_main_window_set(main);
  joystick_init();
  joystick_get(0)->m_mouse.x = 0.5f;   // three quarters across
  joystick_get(0)->m_mouse.y = -1.0f;  // the top
  win::SetCursorPos(5, 5);
  const struct {
    int action;
    int mode;
    bool moved;
  } steps[] = {{0, 0, true}, {0, -1, false}};
  for (const auto& s : steps) {
    win::SetCursorPos(5, 5);
    mouse_mode_set(MOUSE_MODE_YOKE, s.action);
    EXPECT_EQ(mouse_mode_get(), s.mode);
    POINT p{};
    win::GetCursorPos(&p);
    win::ScreenToClient(main, &p);
    if (s.moved) {
      EXPECT_NEAR(p.x, 600, 1);
      EXPECT_NEAR(p.y, 0, 1);
    } else {
      POINT origin{5, 5};
      win::ScreenToClient(main, &origin);
      EXPECT_EQ(p.x, origin.x);
      EXPECT_EQ(p.y, origin.y);
    }
  }
  application_main_window_set(nullptr);
  win::DestroyWindow(main);
}

TEST_F(JoystickTest, TheMouseDrivesItsPseudoControllerWhileAModeIsOn) {
  joystick_init();
  JOYMAP& map = clear_map(0);
  map.axis_event[0] = kEvA;
  map.button_down_event[0] = kEvB;
  map.button_down_event[7] = kEvC;
  // Without a mouse mode the mouse pseudo-controllers send nothing.
  mouse_position_set(1.0f, 0.0f);
  poll();
  EXPECT_TRUE(sent().empty());

  mouse_mode_set(MOUSE_MODE_YOKE, 1);
  const struct {
    float x;
    std::int32_t raw;
  } positions[] = {{0.0f, 0}, {1.0f, 32768}, {-1.0f, -32768}};
  for (const auto& p : positions) {
    mouse_position_set(p.x, 0.0f);
    ASSERT_TRUE(joystick_state_read(joystick_get(0), nullptr));
    EXPECT_EQ(joystick_get(0)->m_state.axes[0], p.raw) << p.x;
  }
  poll();
  sent().clear();

  // Three notches down: button 7 with 3, released on the next poll.
  mouse_wheel_set(-360);
  poll();
  EXPECT_EQ(sent(), (std::vector<SentEvent>{{kEvC, CONTROL_SOURCE_BUTTON, 3}}));
  sent().clear();
  poll();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(joystick_get(0)->m_state.buttons[7], 0);
  EXPECT_EQ(joystick_get(0)->m_mouse.buttons[MOUSE_YOKE_BUTTON_WHEEL_BACKWARD], 0);

  // A button press goes with the value 0 whatever the record held.
  map.button_down_event_subcode[0] = 9;
  mouse_button_set(0, true);
  poll();
  EXPECT_EQ(sent(), (std::vector<SentEvent>{{kEvB, CONTROL_SOURCE_BUTTON, 0}}));
}

TEST_F(JoystickTest, DetectingTheMouseReadsSensedInputOnly) {
  joystick_init();
  mouse_mode_set(MOUSE_MODE_YOKE, 1);
  mouse_position_set(0.25f, 0.0f);
  JOYSTICK_STATE* record = joystick_capture_begin(0, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(mouse_yoke_state()->senseMode);
  mouse_position_set(0.5f, 0.5f);  // sensed, the yoke stays
  EXPECT_EQ(joystick_get(0)->m_mouse.x, 0.25f);
  mouse_wheel_set(120);
  EXPECT_EQ(joystick_detect_input(record, 7), BUTTON_MIN + 6);
  EXPECT_EQ(mouse_yoke_state()->sense[MOUSE_SENSE_WHEEL_FORWARD], 0) << "read once";
  EXPECT_EQ(joystick_detect_input(record, 1), AXIS_MIN + 0);
  joystick_capture_end(record);
  EXPECT_FALSE(mouse_yoke_state()->senseMode);
}

TEST_F(JoystickTest, TheWindowSlotsReachTheMouseRecords) {
  joystick_init();
  ASSERT_NE(g_ControlsServices.MouseYokeState, nullptr);
  ASSERT_NE(g_ControlsServices.MouseYokeDevice, nullptr);
  EXPECT_EQ(g_ControlsServices.MouseYokeState()->device, -1);
  EXPECT_EQ(g_ControlsServices.MouseYokeDevice(0), &joystick_get(0)->m_mouse);
  EXPECT_EQ(g_ControlsServices.MouseYokeDevice(1), &joystick_get(1)->m_mouse);
  EXPECT_EQ(g_ControlsServices.MouseYokeDevice(2), nullptr);
  EXPECT_EQ(g_ControlsServices.MouseYokeDevice(-1), nullptr);
}

}  // namespace
