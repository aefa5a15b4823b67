// Game controllers over SDL's virtual joysticks: the controls started over
// a temporary program folder holding the shipped mapping document, a test
// user object, the frame step and detection clock in the test's hand, and
// a registry that records every event the controllers send.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/controls/forcefeedback.h"
#include "core/src/controls/headtracker.h"
#include "core/src/controls/joystick.h"
#include "core/src/controls/mousectl.h"
#include "core/src/platform/input/virtualjoystick.h"
#include "core/src/sim1/common/sim1_services.h"
#include "tests/core/src/controls/controlsmap_fixture.h"
#include "tests/support/sim_double.h"

namespace ozv_controls_test {

struct SentEvent {
  std::uint32_t event;
  std::uint32_t source;
  std::int32_t value;
  bool operator==(const SentEvent&) const = default;
};

inline std::vector<SentEvent>& sent() {
  static std::vector<SentEvent> s;
  return s;
}

inline double& frame_step() {
  static double t = 1.0 / 30;
  return t;
}

inline DWORD& tick() {
  static DWORD t = 1000;
  return t;
}

inline ozv_test::SimDouble& user_object() {
  static ozv_test::SimDouble sim;
  return sim;
}

// Events of the custom range the tests map controller inputs to.
constexpr std::uint32_t kEvA = 0x11001;
constexpr std::uint32_t kEvB = 0x11002;
constexpr std::uint32_t kEvC = 0x11003;

class JoystickTest : public MapFileTest {
 protected:
  void SetUp() override {
    MapFileTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "Standard.XML",
                               program() / "Standard.XML");
    ASSERT_TRUE(plat::input::VirtualJoystickStart());
    sent().clear();
    frame_step() = 1.0 / 30;
    tick() = 1000;
    joystick_reset_for_tests();
    mouse_reset_for_tests();
    force_reset_for_tests();
    joystick_frame_step_set_for_tests([] { return frame_step(); });
    joystick_tick_set_for_tests([] {
      // Detection spins on the clock: every look moves it on.
      return tick() += 10;
    });
    force_device_source_set_for_tests([]() -> plat::input::IDirectInputDevice7* { return nullptr; });
    m_sim1->UserSimGet = [] { return static_cast<ISim*>(&user_object()); };
    ASSERT_EQ(IControlsActions_New(&m_recorder), S_OK);
    static const CONTROLS_ACTION kAll[] = {{CONTROLS_EVENT_ANY, [](CONTROLS_ACTION_RECORD* a) {
                                              sent().push_back(SentEvent{a->event_code, a->source,
                                                                         static_cast<std::int32_t>(a->data)});
                                            }}};
    m_recorder->Register(kAll, 1);
  }
  void TearDown() override {
    joystick_reset_for_tests();
    force_reset_for_tests();
    force_device_source_set_for_tests(nullptr);
    mouse_reset_for_tests();
    plat::input::VirtualJoystickDetachAll();
    joystick_frame_step_set_for_tests(nullptr);
    joystick_tick_set_for_tests(nullptr);
    delete m_recorder;
    MapFileTest::TearDown();
  }

  // A plain joystick: 8 axes, 32 buttons, 4 hats unless told.
  static int attach(const char* name, std::uint16_t product, int axes = 8, int buttons = 32, int hats = 4) {
    plat::input::VirtualJoystickDesc d;
    d.axes = axes;
    d.buttons = buttons;
    d.hats = hats;
    d.vendor = 0x1234;
    d.product = product;
    d.name = name;
    return plat::input::VirtualJoystickAttach(d);
  }
  // An XInput pad (an Xbox 360 controller's ids).
  static int attach_pad(void (*rumble)(void*, std::uint16_t, std::uint16_t) = nullptr) {
    plat::input::VirtualJoystickDesc d;
    d.axes = 6;
    d.buttons = 15;
    d.vendor = 0x045E;
    d.product = 0x028E;
    d.name = "Pad";
    d.gamepad = true;
    d.rumble = rumble;
    return plat::input::VirtualJoystickAttach(d);
  }

  // One frame of polling with the user object there.
  static void poll() { joystick_frame_poll(0, nullptr); }

  // Clears the mapping records of a controller so only the test's own
  // entries act.
  static JOYMAP& clear_map(int slot) {
    JOYSTICK_DEVICE* d = joystick_get(slot);
    EXPECT_NE(d, nullptr);
    d->m_map[0] = JOYMAP{};
    for (auto& s : d->m_map[0].axis_scale) s = 127;
    d->m_map[0].axis_mask = d->m_axisMask;
    // The test's records use events without tokens: never saved.
    d->m_saveOnRelease = false;
    d->state_reset();
    return d->m_map[0];
  }

  IControlsActions* m_recorder = nullptr;
  TScopedServices<Sim1Services> m_sim1{g_Sim1Services};
};

}  // namespace ozv_controls_test
