// Game controllers: the table of controllers (the two mouse pseudo-
// controllers, the gamepad of XInput slot 0 and the DirectInput-shaped
// joysticks of the platform layer), their once-per-frame reading, and the
// turning of axes, buttons and hats into key events through the controls
// maps and each controller's own mapping record. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/controls/controls_iface.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/controls/mouseyoke_iface.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/input/dinput.h"

constexpr int MAX_JOYSTICKS = 18;
constexpr int NUMBER_OF_MODES = 2;
constexpr int JOYSTICK_AXES = 8;
constexpr int JOYSTICK_BUTTONS = 32;
constexpr int JOYSTICK_HATS = 4;

// Controller input codes.
constexpr int AXIS_MIN = 10000;
constexpr int BUTTON_MIN = 20000;
constexpr int POV_MIN = 30000;

// "None" of the last sent and last raw axis values.
constexpr std::int32_t JOYSTICK_NO_VALUE = static_cast<std::int32_t>(0x80000001u);

// Chain-8 command of a device change (and of the controller panel's close).
constexpr DWORD JOYSTICK_CMD_DEVICE_CHANGE = 131099;
// CHAIN_MESSAGE code of the application's activation.
constexpr DWORD JOYSTICK_MSG_ACTIVATED = 59;

// The readings of one controller (46 words).
struct JOYSTICK_STATE {
  std::int32_t device;  // detection records only: the controller slot
  std::int32_t valid;
  std::int32_t axes[JOYSTICK_AXES];
  std::int32_t buttons[JOYSTICK_BUTTONS];
  std::int32_t hats[JOYSTICK_HATS];  // hundredths of a degree, -1 centred
};
static_assert(sizeof(JOYSTICK_STATE) == 46 * 4, "46 words");

class JOYSTICK_DEVICE {
 public:
  JOYSTICK_DEVICE(const GUID& instance, const GUID& product, DWORD devType, const char* name, int mouseIndex,
                  std::uint32_t xinput);
  ~JOYSTICK_DEVICE();
  JOYSTICK_DEVICE(const JOYSTICK_DEVICE&) = delete;
  JOYSTICK_DEVICE& operator=(const JOYSTICK_DEVICE&) = delete;

  bool create_device();
  void init_axis(DWORD offset);
  // Releases the controller: saves both maps when they were loaded, drops
  // force feedback when this is its device, releases device and maps.
  void joystick_state_save();
  void joystick_mapping_set(int mode, const JOYMAP* map);
  // Loads both maps (falling back to the default mapping); false when even
  // the default cannot be had.
  bool joystick_mapping_read();
  void joystick_code_to_string(int code, char* buffer, int size);
  const char* get_instance_name();
  // Forgets the readings: last values none, claims cleared.
  void state_reset();
  static void joystick_mode_set(int mode);

  GUID m_instance{};
  plat::input::IDirectInputDevice7* m_device = nullptr;
  std::uint32_t m_number = 0;
  plat::input::DIDEVCAPS m_caps{};
  std::uint32_t m_hatMask = 0;
  bool m_saveOnRelease = false;
  bool m_active = false;
  bool m_axisClaimed[JOYSTICK_AXES] = {};
  std::int32_t m_lastSent[JOYSTICK_AXES];
  std::int32_t m_lastRaw[JOYSTICK_AXES];
  bool m_buttonClaimed[JOYSTICK_BUTTONS] = {};
  std::int32_t m_prevButton[JOYSTICK_BUTTONS] = {};
  std::int32_t m_buttonRepeat[JOYSTICK_BUTTONS] = {};
  bool m_hatClaimed[JOYSTICK_HATS] = {};
  std::int32_t m_prevHat[JOYSTICK_HATS];
  std::int32_t m_hatRepeat[JOYSTICK_HATS] = {};
  JOYMAP m_map[NUMBER_OF_MODES] = {};
  IControlsMap* m_controlsMap[NUMBER_OF_MODES] = {};
  std::int32_t m_mouseIndex = -1;
  std::uint32_t m_xinput = 0;
  JOYSTICK_STATE m_state{};
  std::uint32_t m_axisMask = 0;
  JOYMAP* m_activeMap = nullptr;
  // What the mouse writes for a mouse pseudo-controller (MouseYokeDevice).
  MOUSE_YOKE_DEVICE m_mouse{};
  std::string m_name;
};

// Module: start-up (the controller count; 0 when the platform's
// DirectInput cannot be created) and shutdown.
std::uint32_t joystick_init();
void joystick_deinit();
void joystick_enumerate();

// The controller of a slot (null when empty or out of range) and the count.
JOYSTICK_DEVICE* joystick_get(int slot);
int joystick_count();

// One controller's reading into `state` (null: its own); false: no data.
bool joystick_state_read(JOYSTICK_DEVICE* device, JOYSTICK_STATE* state);
// One controller's events from its current reading (registry or null).
void joystick_process(JOYSTICK_DEVICE* device, IControlsActions* registry);
// The frame poll of chain 1.
void joystick_frame_poll(DWORD code, void* data);
void joystick_poll_registry(IControlsActions* registry);

int joystick_mapping_defaults(JOYSTICK_DEVICE* device, int mode, JOYMAP* map);
JOYSTICK_STATE* joystick_capture_begin(int slot, HWND window);
int joystick_detect_input(JOYSTICK_STATE* record, int kinds);
void joystick_capture_end(JOYSTICK_STATE* record);
void joystick_state_reset_all();
void joystick_invert_pitch();
int joystick_event_repeats(std::uint32_t event_id);
plat::input::IDirectInputDevice7* joystick_force_feedback_device();
int joystick_rudder_axis_assigned();
// The XInput flag of the controller being read (read by the free cameras).
std::uint32_t joystick_camera_flag();
// The controller switch (0: nothing is polled).
std::uint32_t joystick_switch();
void joystick_switch_set(std::uint32_t on);

// XInput identification: a DirectInput device that is the XInput pad (by
// SDL's pad type), and whether XInput user 0 answers a state query.
bool IsXInputDevice(const plat::input::DIDEVICEINSTANCEA* instance);
bool xinput_pad_connected();

const char* GuidToString(const GUID& guid);
void remove_spaces(char* text);

// The axis value a mapping record gives for a raw reading: the linear form,
// or the sensitivity curve (`curve`) approaching from `last` over `step`
// seconds. Always within -16383..16383.
std::int32_t joystick_axis_value(std::int32_t raw, std::int32_t scale, std::int32_t nullZone, bool curve,
                                 std::int32_t last, double step);
// A hat's event value (continuous or direction hat), saturated to 32 bits.
std::int32_t joystick_hat_value(std::int32_t reading, float scale, bool continuous, std::int32_t subcode);

// Tests: the frame's real time step, the millisecond tick of detection,
// and the DirectInput object's maker (null: the platform's).
void joystick_frame_step_set_for_tests(double (*step)());
void joystick_tick_set_for_tests(DWORD (*tick)());
void joystick_reset_for_tests();

// The services of the controller module in g_ControlsServices.
void joystick_services_install();
