#include "core/src/controls/joystick.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/clock.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/controls/forcefeedback.h"
#include "core/src/controls/keyhandlers.h"
#include "core/src/controls/mousectl.h"
#include "core/src/platform/input/xinput.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/sim1/common/modulesim_iface.h"

OZV_DBG_OBJ(0);

namespace di = plat::input;

namespace {

constexpr int kChainFrame = 1;
constexpr std::uint32_t kTokenFlagRepeats = 1u << 29;
constexpr std::uint32_t kTokenFlagCurve = 1u << 28;
constexpr DWORD kDetectMs = 50;
constexpr const char* kXInputName = "Xbox 360 Controller";

struct JoystickModule {
  JOYSTICK_DEVICE* table[MAX_JOYSTICKS] = {};
  int count = 0;
  std::uint32_t stickSensitivityMode = 1;
  bool initialised = false;
  di::IDirectInput7* directInput = nullptr;
  std::uint32_t cameraFlag = 0;
  std::uint32_t xinputNames = 0;
  std::uint32_t productNames = 0;
  bool forceStarted = false;
  int mode = 0;
  // While enumeration runs: which slots were seen.
  bool present[MAX_JOYSTICKS] = {};
  double (*frameStep)() = nullptr;
  DWORD (*tick)() = nullptr;
};

JoystickModule& jm() {
  static JoystickModule m;
  return m;
}

bool slot_valid(int id) {
  OZV_ASSERT_MSG(id >= 0 && id < MAX_JOYSTICKS, "id < MAX_JOYSTICKS");
  return id >= 0 && id < MAX_JOYSTICKS;
}

double frame_step() {
  JoystickModule& m = jm();
  return m.frameStep ? m.frameStep() : clock_global().GetRealFrameDeltaTime();
}

DWORD tick_now() {
  JoystickModule& m = jm();
  return m.tick ? m.tick() : plat::sys::GetTickCount();
}

std::uint32_t token_flags(std::uint32_t event_id) {
  std::uint32_t flags = 0;
  if (CControlsQuery* q = controls_get_query()) q->GetTokenFlags(event_id, &flags);
  return flags;
}

void send(std::uint32_t event, std::uint32_t source, std::int32_t value, IControlsActions* registry) {
  CONTROL_EVENT e{event, source, 0, static_cast<std::uint32_t>(value)};
  std::uint32_t result = 0;
  ControlsEventProc(&e, &result, registry);
}

bool offered(const JOYSTICK_DEVICE* d, std::uint32_t kind, int index, std::int32_t value, std::uint32_t source,
             IControlsActions* registry) {
  const auto v = static_cast<std::uint32_t>(value);
  return controls_map_route_input(d->m_number, kind, static_cast<std::uint32_t>(index), v, source, v, registry) >= 0;
}

std::int32_t saturate32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The lowest device number no controller holds: a device plugged in again
// after another left must not share a number with the one that stayed.
std::uint32_t free_number() {
  JoystickModule& m = jm();
  for (std::uint32_t n = 0;; ++n) {
    bool used = false;
    for (const JOYSTICK_DEVICE* d : m.table)
      if (d && d->m_number == n) used = true;
    if (!used) return n;
  }
}

std::string text_of(unsigned id, const char* fallback) {
  char text[260] = "";
  resource_string_get(id, text, sizeof text);
  return text[0] ? std::string(text) : std::string(fallback);
}

void release(JOYSTICK_DEVICE*& d) {
  delete d;
  d = nullptr;
}

void release_all() {
  JoystickModule& m = jm();
  for (auto& d : m.table) release(d);
  m.count = 0;
}

// A new controller in `slot` (the next free one): maps loaded, readings
// reset, counted.
void add(JOYSTICK_DEVICE* d, int slot) {
  JoystickModule& m = jm();
  m.table[slot] = d;
  d->joystick_mapping_read();
  d->state_reset();
  m.present[slot] = true;
  ++m.count;
}

BOOL enum_device(const di::DIDEVICEINSTANCEA* instance, void*) {
  JoystickModule& m = jm();
  for (int s = 2; s < MAX_JOYSTICKS; ++s) {
    JOYSTICK_DEVICE* d = m.table[s];
    if (d && !d->m_xinput && std::memcmp(&d->m_instance, &instance->guidInstance, sizeof(GUID)) == 0) {
      m.present[s] = true;
      return static_cast<BOOL>(di::DIENUM_CONTINUE);
    }
  }
  if (IsXInputDevice(instance)) return static_cast<BOOL>(di::DIENUM_CONTINUE);
  if (m.count >= MAX_JOYSTICKS) return static_cast<BOOL>(di::DIENUM_CONTINUE);
  auto* d = new JOYSTICK_DEVICE(instance->guidInstance, instance->guidProduct, instance->dwDevType,
                                instance->tszInstanceName, -1, 0);
  if (!d->create_device()) {
    delete d;
    return static_cast<BOOL>(di::DIENUM_CONTINUE);
  }
  add(d, m.count);
  return static_cast<BOOL>(di::DIENUM_CONTINUE);
}

BOOL init_axis_cb(const di::DIDEVICEOBJECTINSTANCEA* object, void* context) {
  static_cast<JOYSTICK_DEVICE*>(context)->init_axis(object->dwOfs);
  return static_cast<BOOL>(di::DIENUM_CONTINUE);
}

BOOL hat_cb(const di::DIDEVICEOBJECTINSTANCEA* object, void* context) {
  auto* d = static_cast<JOYSTICK_DEVICE*>(context);
  const DWORD k = (object->dwOfs - di::DIJOFS_POV0) / 4;
  if (k < 32) d->m_hatMask |= 1u << k;
  return static_cast<BOOL>(di::DIENUM_CONTINUE);
}

void message_callback(DWORD code, void*) {
  if (code == JOYSTICK_MSG_ACTIVATED) joystick_enumerate();
}

void command_callback(DWORD code, void*) {
  if (code == JOYSTICK_CMD_DEVICE_CHANGE) joystick_enumerate();
}

HWND main_window() {
  HWND w = nullptr;
  application_handles_get(&w, nullptr);
  return w;
}

bool read_direct_input(JOYSTICK_DEVICE* d, JOYSTICK_STATE* s) {
  if (!d->m_device) return false;
  di::DIJOYSTATE js{};
  d->m_device->Poll();
  const HRESULT hr = d->m_device->GetDeviceState(sizeof js, &js);
  if (hr == di::DIERR_INPUTLOST || hr == di::DIERR_NOTACQUIRED) {
    d->m_device->Acquire();
    return false;
  }
  if (FAILED(hr)) return false;
  const LONG* axes = &js.lX;
  if (!d->m_active) {
    bool idle = true;
    for (int a = 0; a < 8; ++a) idle = idle && axes[a] == 0;
    for (int b = 0; b < 32; ++b) idle = idle && js.rgbButtons[b] == 0;
    for (int h = 0; h < 4; ++h) idle = idle && js.rgdwPOV[h] == 0xFFFFFFFF;
    if (idle) return false;
    d->m_active = true;
  }
  for (int a = 0; a < 8; ++a) s->axes[a] = axes[a];
  for (int b = 0; b < 32; ++b) s->buttons[b] = (js.rgbButtons[b] & 0x80) ? 1 : 0;
  for (int h = 0; h < 4; ++h) s->hats[h] = (js.rgdwPOV[h] & 0xFFFF) == 0xFFFF ? -1 : static_cast<std::int32_t>(js.rgdwPOV[h]);
  return true;
}

bool read_xinput(JOYSTICK_STATE* s) {
  di::XINPUT_STATE x{};
  if (di::XInputGetState(0, &x) != 0) return false;
  const di::XINPUT_GAMEPAD& g = x.Gamepad;
  s->axes[0] = g.sThumbLX;
  s->axes[1] = g.sThumbLY;
  s->axes[2] = static_cast<std::int32_t>((static_cast<double>(g.bRightTrigger) - g.bLeftTrigger) / 255.0 * 32768.0);
  s->axes[3] = g.sThumbRX;
  s->axes[4] = g.sThumbRY;
  static const WORD kButtons[10] = {di::XINPUT_GAMEPAD_A,          di::XINPUT_GAMEPAD_B,
                                    di::XINPUT_GAMEPAD_X,          di::XINPUT_GAMEPAD_Y,
                                    di::XINPUT_GAMEPAD_LEFT_THUMB, di::XINPUT_GAMEPAD_RIGHT_THUMB,
                                    di::XINPUT_GAMEPAD_LEFT_SHOULDER, di::XINPUT_GAMEPAD_RIGHT_SHOULDER,
                                    di::XINPUT_GAMEPAD_START,      di::XINPUT_GAMEPAD_BACK};
  for (int b = 0; b < 10; ++b) s->buttons[b] = (g.wButtons & kButtons[b]) ? 1 : 0;
  const bool up = g.wButtons & di::XINPUT_GAMEPAD_DPAD_UP, down = g.wButtons & di::XINPUT_GAMEPAD_DPAD_DOWN;
  const bool left = g.wButtons & di::XINPUT_GAMEPAD_DPAD_LEFT, right = g.wButtons & di::XINPUT_GAMEPAD_DPAD_RIGHT;
  s->buttons[14] = up && left;
  s->buttons[15] = up && right;
  s->buttons[16] = down && left;
  s->buttons[17] = down && right;
  if (!s->buttons[14] && !s->buttons[15] && !s->buttons[16] && !s->buttons[17]) {
    s->buttons[10] = up;
    s->buttons[11] = down;
    s->buttons[12] = left;
    s->buttons[13] = right;
  }
  return true;
}

// The mouse writes its pseudo-controller's record; reading only takes it
// over. Its buttons sit at 10 + b in the record (the state words' places).
bool read_mouse(JOYSTICK_DEVICE* d, JOYSTICK_STATE* s) {
  const MOUSE_YOKE_STATE* ms = mouse_yoke_state();
  if (s != &d->m_state) {
    for (int a = 0; a < 8; ++a) s->axes[a] = mouse_sense_axis(a);
    for (int b = 0; b < MOUSE_SENSE_ENTRIES; ++b) s->buttons[b] = ms->sense[b];
    mouse_sense_wheel_clear();
    return true;
  }
  const MOUSE_YOKE_DEVICE& m = d->m_mouse;
  s->axes[0] = saturate32(static_cast<double>(m.x * 32768.0f));
  s->axes[1] = saturate32(static_cast<double>(m.y * 32768.0f));
  for (int b = 0; b + MOUSE_YOKE_BUTTON_BASE < MOUSE_YOKE_BUTTONS; ++b) {
    const int w = b + MOUSE_YOKE_BUTTON_BASE;
    s->buttons[b] = m.buttons[w] ? 1 : 0;
    if (!s->buttons[b] || !d->m_activeMap) continue;
    // The mouse gives each press its own value: the wheel's notches, 0 else.
    const std::int32_t value = b == MOUSE_SENSE_WHEEL_FORWARD    ? m.wheelForward
                               : b == MOUSE_SENSE_WHEEL_BACKWARD ? m.wheelBackward
                                                                 : m.buttonValues[w];
    d->m_activeMap->button_down_event_subcode[b] = value;
  }
  return true;
}

void process_axes(JOYSTICK_DEVICE* d, IControlsActions* registry) {
  const JOYMAP* map = d->m_activeMap;
  for (int i = 0; i < JOYSTICK_AXES; ++i) {
    if (!(d->m_axisMask & (1u << i))) continue;
    const std::int32_t raw = d->m_state.axes[i];
    if (raw != d->m_lastRaw[i]) {
      d->m_lastRaw[i] = raw;
      d->m_axisClaimed[i] = offered(d, CONTROLS_INPUT_AXIS, i, raw, CONTROL_SOURCE_AXIS, registry);
    }
    if (d->m_axisClaimed[i] || !map->axis_event[i]) continue;
    const bool curve = jm().stickSensitivityMode && (token_flags(map->axis_event[i]) & kTokenFlagCurve);
    const std::int32_t value =
        joystick_axis_value(raw, map->axis_scale[i], map->axis_null_zone[i], curve, d->m_lastSent[i], frame_step());
    if (value != d->m_lastSent[i]) {
      d->m_lastSent[i] = value;
      send(map->axis_event[i], CONTROL_SOURCE_AXIS, value, registry);
    }
  }
}

void process_hats(JOYSTICK_DEVICE* d, IControlsActions* registry) {
  const JOYMAP* map = d->m_activeMap;
  for (int k = 0; k < JOYSTICK_HATS; ++k) {
    const std::int32_t reading = d->m_state.hats[k];
    if (reading == d->m_prevHat[k] && d->m_hatClaimed[k]) continue;
    if (reading != d->m_prevHat[k]) {
      if (offered(d, CONTROLS_INPUT_POV, k, reading, CONTROL_SOURCE_AXIS, registry)) {
        d->m_prevHat[k] = reading;
        d->m_hatClaimed[k] = true;
        continue;
      }
      d->m_hatClaimed[k] = false;
    }
    if (d->m_hatRepeat[k] == 1 && reading >= 0)
      d->m_prevHat[k] = -1;
    else if (d->m_hatRepeat[k] > 1)
      --d->m_hatRepeat[k];
    if (reading != d->m_prevHat[k]) {
      const bool continuous = map->pov_continuous[k] != 0;
      if (!continuous && reading < 0) {
        if (map->pov_release_event[k])
          send(map->pov_release_event[k], CONTROL_SOURCE_BUTTON, map->pov_release_event_subcode[k], registry);
        d->m_hatRepeat[k] = 0;
      } else if (map->pov_move_event[k]) {
        send(map->pov_move_event[k], continuous ? CONTROL_SOURCE_AXIS : CONTROL_SOURCE_BUTTON,
             joystick_hat_value(reading, map->pov_move_event_scale[k], continuous, map->pov_move_event_subcode[k]),
             registry);
        d->m_hatRepeat[k] = map->pov_move_repeat[k];
      }
    }
    d->m_prevHat[k] = reading;
  }
}

void process_buttons(JOYSTICK_DEVICE* d, IControlsActions* registry) {
  const JOYMAP* map = d->m_activeMap;
  for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
    std::int32_t reading = d->m_state.buttons[b];
    if (reading == d->m_prevButton[b] && d->m_buttonClaimed[b]) continue;
    if (reading != d->m_prevButton[b]) {
      if (offered(d, CONTROLS_INPUT_BUTTON, b, reading, CONTROL_SOURCE_BUTTON, registry)) {
        d->m_prevButton[b] = reading;
        d->m_buttonClaimed[b] = true;
        continue;
      }
      d->m_buttonClaimed[b] = false;
    }
    if (d->m_buttonRepeat[b] > 1)
      --d->m_buttonRepeat[b];
    else if (d->m_buttonRepeat[b] == 1 && reading == 1)
      d->m_prevButton[b] = 0;
    if (reading == 1 && d->m_prevButton[b] == 0 && map->button_down_event[b]) {
      send(map->button_down_event[b], CONTROL_SOURCE_BUTTON, map->button_down_event_subcode[b], registry);
      d->m_buttonRepeat[b] = map->button_down_repeat[b];
    }
    const bool wheel = d->m_mouseIndex >= 0 && (b == MOUSE_SENSE_WHEEL_FORWARD || b == MOUSE_SENSE_WHEEL_BACKWARD);
    if (d->m_prevButton[b] == 1 && (reading == 0 || wheel)) {
      if (map->button_up_event[b])
        send(map->button_up_event[b], CONTROL_SOURCE_BUTTON, map->button_up_event_subcode[b], registry);
      d->m_buttonRepeat[b] = 0;
      reading = 0;
      d->m_state.buttons[b] = 0;
      // The wheel's press is a single step: the mouse's record lets go too.
      if (d->m_mouseIndex >= 0 && b + MOUSE_YOKE_BUTTON_BASE < MOUSE_YOKE_BUTTONS)
        d->m_mouse.buttons[b + MOUSE_YOKE_BUTTON_BASE] = 0;
    }
    d->m_prevButton[b] = reading;
  }
}

void poll(IControlsActions* registry, bool publish) {
  JoystickModule& m = jm();
  for (int s = 0; s < MAX_JOYSTICKS; ++s) {
    JOYSTICK_DEVICE* d = m.table[s];
    if (!d) continue;
    if (publish) m.cameraFlag = d->m_xinput;
    if (joystick_state_read(d, nullptr)) joystick_process(d, registry);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

JOYSTICK_DEVICE::JOYSTICK_DEVICE(const GUID& instance, const GUID& product, DWORD devType, const char* name,
                                 int mouseIndex, std::uint32_t xinput)
    : m_instance(instance), m_mouseIndex(mouseIndex), m_xinput(xinput), m_name(name ? name : "") {
  JoystickModule& jmod = jm();
  m_number = free_number();
  m_activeMap = &m_map[0];
  for (auto& v : m_lastSent) v = JOYSTICK_NO_VALUE;
  for (auto& v : m_lastRaw) v = JOYSTICK_NO_VALUE;
  for (auto& v : m_prevHat) v = -1;
  static const GUID kNull{};
  const bool hasInstance = std::memcmp(&instance, &kNull, sizeof(GUID)) != 0;
  const bool hasProduct = std::memcmp(&product, &kNull, sizeof(GUID)) != 0;
  std::uint32_t productNumber = 0, xinputNumber = 0;
  if (!hasInstance && hasProduct) productNumber = ++jmod.productNames;
  if (xinput) xinputNumber = ++jmod.xinputNames;
  for (int mode = 0; mode < NUMBER_OF_MODES; ++mode) {
    for (auto& s : m_map[mode].axis_scale) s = 127;
    const std::uint32_t gamepad = (devType & 0xFF) == di::DIDEVTYPE_JOYSTICK && ((devType >> 8) & 0xFF) == 4;
    IControlsMap_New(&m_controlsMap[mode]);
    std::string section = m_name;
    if (mode == 1) section += " SLEW ";
    char tail[64] = "";
    if (hasInstance)
      std::snprintf(tail, sizeof tail, "%s", GuidToString(instance));
    else if (hasProduct)
      std::snprintf(tail, sizeof tail, "%s #%u", GuidToString(product), productNumber);
    else if (xinput)
      std::snprintf(tail, sizeof tail, " #%u", xinputNumber);
    section += tail;
    if (m_controlsMap[mode])
      m_controlsMap[mode]->InitJoystick(section.c_str(), m_name.c_str(), &m_map[mode], gamepad,
                                        static_cast<std::uint32_t>(mode) + 1);
  }
}

JOYSTICK_DEVICE::~JOYSTICK_DEVICE() { joystick_state_save(); }

bool JOYSTICK_DEVICE::create_device() {
  JoystickModule& m = jm();
  if (!m.directInput || m.directInput->CreateDeviceEx(m_instance, &m_device) != S_OK || !m_device) return false;
  if (FAILED(m_device->SetDataFormatJoystick())) return false;
  HWND window = main_window();
  m_device->Unacquire();
  m_device->SetCooperativeLevel(window, di::DISCL_EXCLUSIVE | di::DISCL_BACKGROUND);
  m_device->Acquire();
  m_device->Unacquire();
  const HRESULT centre = m_device->SetAutoCenter(FALSE);
  OZV_ASSERT_MSG(SUCCEEDED(centre) || centre == di::DIERR_UNSUPPORTED,
                 "(SUCCEEDED(result) || result == DIERR_UNSUPPORTED) && \"Bad joystick driver!\"");
  if (FAILED(m_device->EnumObjects(&init_axis_cb, this, di::DIDFT_AXIS))) return false;
  if (FAILED(m_device->EnumObjects(&hat_cb, this, di::DIDFT_POV))) return false;
  m_caps.dwSize = sizeof m_caps;
  const HRESULT caps = m_device->GetCapabilities(&m_caps);
  OZV_ASSERT_MSG(SUCCEEDED(caps), "SUCCEEDED(result) && \"Bad joystick driver!\"");
  if (FAILED(caps)) return false;
  m_device->Acquire();
  return true;
}

void JOYSTICK_DEVICE::init_axis(DWORD offset) {
  if (!m_device) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "unexpected NULL parameter");
    return;
  }
  m_device->SetRange(offset, -32768, 32768);
  m_device->SetDeadZone(offset, 0);
  if (offset / 4 < 32) m_axisMask |= 1u << (offset / 4);
  for (auto& map : m_map) map.axis_mask = m_axisMask;
}

void JOYSTICK_DEVICE::joystick_state_save() {
  if (m_saveOnRelease) {
    for (IControlsMap* map : m_controlsMap)
      if (map && FAILED(map->Save(nullptr))) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "state save failed!");
    m_saveOnRelease = false;
  }
  if (m_device) {
    if (force_feedback_device_is(m_device)) {
      dx5force_shutdown();
      jm().forceStarted = false;
    }
    m_device->Unacquire();
    m_device->Release();
    m_device = nullptr;
  }
  for (IControlsMap*& map : m_controlsMap) {
    delete map;
    map = nullptr;
  }
}

void JOYSTICK_DEVICE::joystick_mapping_set(int mode, const JOYMAP* map) {
  if (mode < 0 || mode >= NUMBER_OF_MODES) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "invalide mode value parameter");
    return;
  }
  if (map && m_map[mode].map_word == 0) {
    m_map[mode] = *map;
    m_map[mode].map_word = 0;
  }
  state_reset();
}

bool JOYSTICK_DEVICE::joystick_mapping_read() {
  for (int mode = 0; mode < NUMBER_OF_MODES; ++mode) {
    IControlsMap* map = m_controlsMap[mode];
    if (!map) return false;
    if (FAILED(map->Load(nullptr))) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "state load failed!");
      JOYMAP temp{};
      if (FAILED(map->LoadDefaultInto(&temp))) return false;
      joystick_mapping_set(mode, &temp);
    }
    m_saveOnRelease = true;
  }
  return true;
}

void JOYSTICK_DEVICE::state_reset() {
  for (int i = 0; i < JOYSTICK_AXES; ++i) {
    m_lastSent[i] = JOYSTICK_NO_VALUE;
    m_lastRaw[i] = JOYSTICK_NO_VALUE;
    m_axisClaimed[i] = false;
  }
  for (auto& c : m_buttonClaimed) c = false;
  for (auto& c : m_hatClaimed) c = false;
}

void JOYSTICK_DEVICE::joystick_mode_set(int mode) {
  if (mode < 0 || mode >= NUMBER_OF_MODES) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "mode < NUMBER_OF_MODES");
    return;
  }
  JoystickModule& m = jm();
  m.mode = mode;
  for (JOYSTICK_DEVICE* d : m.table) {
    if (!d || d->m_activeMap == &d->m_map[mode]) continue;
    d->m_activeMap = &d->m_map[mode];
    d->state_reset();
  }
}

void JOYSTICK_DEVICE::joystick_code_to_string(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = '\0';
  const auto n = static_cast<std::size_t>(size);
  if (code >= BUTTON_MIN && code < BUTTON_MIN + 32) {
    const int b = code - BUTTON_MIN;
    if (m_xinput) {
      if (b < 18) std::snprintf(buffer, n, "%s", text_of(216 + static_cast<unsigned>(b), "").c_str());
      return;
    }
    if (m_mouseIndex >= 0 && (b == 6 || b == 7)) {
      std::snprintf(buffer, n, "%s", text_of(b == 6 ? 210 : 211, "").c_str());
      if (buffer[0]) return;
    }
    std::snprintf(buffer, n, "%s%2.2d", text_of(207, "BUTTON ").c_str(), b + 1);
  } else if (code >= AXIS_MIN && code < AXIS_MIN + 8) {
    const int a = code - AXIS_MIN;
    if (m_device)
      m_device->GetObjectName(static_cast<DWORD>(4 * a), buffer, static_cast<DWORD>(size));
    else if (m_xinput && a < 5)
      std::snprintf(buffer, n, "%s", text_of(234 + static_cast<unsigned>(a), "").c_str());
    else if (m_mouseIndex >= 0 && a < 2)
      std::snprintf(buffer, n, "%s", text_of(a == 0 ? 213 : 212, "").c_str());
    if (!buffer[0]) std::snprintf(buffer, n, "%s%2.2d", text_of(208, "AXIS ").c_str(), a + 1);
  } else if (code >= POV_MIN && code < POV_MIN + 4) {
    const int k = code - POV_MIN;
    if (m_device) m_device->GetObjectName(static_cast<DWORD>(di::DIJOFS_POV0 + 4 * k), buffer, static_cast<DWORD>(size));
    if (!buffer[0]) std::snprintf(buffer, n, "%s%2.2d", text_of(209, "POV ").c_str(), k + 1);
  }
}

const char* JOYSTICK_DEVICE::get_instance_name() {
  static char yoke[260], look[260], xinput[260], direct[260];
  if (m_mouseIndex >= 0) {
    if (m_mouseIndex > 1) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "FALSE");
      return nullptr;
    }
    char* out = m_mouseIndex == 0 ? yoke : look;
    std::snprintf(out, 260, "%s", text_of(m_mouseIndex == 0 ? 214 : 215, m_mouseIndex == 0 ? "Mouse Yoke" : "Mouse Look").c_str());
    return out;
  }
  if (m_xinput) {
    std::snprintf(xinput, sizeof xinput, "%s", text_of(239, kXInputName).c_str());
    return xinput;
  }
  if (!m_device) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "direct_input_device");
    return nullptr;
  }
  di::DIDEVICEINSTANCEA info{};
  info.dwSize = sizeof info;
  if (FAILED(m_device->GetDeviceInfo(&info))) return nullptr;
  std::snprintf(direct, sizeof direct, "%s", info.tszInstanceName);
  remove_spaces(direct);
  return direct;
}

// ---------------------------------------------------------------------------

std::int32_t joystick_axis_value(std::int32_t raw, std::int32_t scale, std::int32_t nullZone, bool curve,
                                 std::int32_t last, double step) {
  // A record that was never loaded may hold anything: keep to the ranges
  // the arithmetic below is made for.
  scale = scale < -127 ? -127 : scale > 127 ? 127 : scale;
  nullZone = nullZone < 0 ? 0 : nullZone > 127 ? 127 : nullZone;
  if (curve) {
    const double v = raw * -0.5;
    const double d = nullZone * 64.0;
    const double k = 17857.47 / (16383.0 - d);
    double result = v > d ? (v - d) * k : v < -d ? (v + d) * k : 0.0;
    double s = scale / 127.0;
    if (s < 0) {
      result = -result;
      s = -s;
    }
    if (s != 1.0 && last != JOYSTICK_NO_VALUE) {
      double f = (0.8 * s + 0.2) * 8.0 * step;
      if (!(f <= 1.0)) f = 1.0;
      if (!(f >= 0.0)) f = 0.0;
      result = last + (result - last) * f;
    }
    if (!(result >= -16383.0)) result = -16383.0;
    if (result > 16383.0) result = 16383.0;
    return static_cast<std::int32_t>(result);
  }
  std::int64_t v = -static_cast<std::int64_t>(raw);
  const std::int64_t d = static_cast<std::int64_t>(nullZone) * 128;
  v = v > d ? v - d : v < -d ? v + d : 0;
  const std::int64_t p = v * scale;
  if (p < -0x3FFF00) return -16383;
  if (p > 0x3FFFFF) return 16383;
  return static_cast<std::int32_t>(p >> 8);
}

std::int32_t joystick_hat_value(std::int32_t reading, float scale, bool continuous, std::int32_t subcode) {
  const double s = scale == scale ? scale : 0.0;
  if (continuous) {
    if (reading < 0) return -1;
    return s == 0.0 ? reading / 100 : saturate32(reading * s / 100.0);
  }
  return s == 0.0 ? subcode : saturate32(reading * s);
}

bool joystick_state_read(JOYSTICK_DEVICE* d, JOYSTICK_STATE* state) {
  if (!d) return false;
  JOYSTICK_STATE* s = state ? state : &d->m_state;
  bool ok;
  if (d->m_mouseIndex >= 0)
    ok = read_mouse(d, s);
  else if (d->m_xinput)
    ok = read_xinput(s);
  else
    ok = read_direct_input(d, s);
  if (ok) s->valid = 1;
  return ok;
}

void joystick_process(JOYSTICK_DEVICE* d, IControlsActions* registry) {
  if (!d || !d->m_activeMap) return;
  if (d->m_mouseIndex >= 0 && mouse_mode_get() == -1) return;
  process_axes(d, registry);
  process_hats(d, registry);
  process_buttons(d, registry);
}

void joystick_frame_poll(DWORD, void*) {
  if (!UserSimGet() || !joystick_switch()) return;
  poll(nullptr, true);
}

void joystick_poll_registry(IControlsActions* registry) {
  if (!registry) return;
  poll(registry, false);
}

std::uint32_t joystick_init() {
  JoystickModule& m = jm();
  if (m.initialised) return static_cast<std::uint32_t>(m.count);
  if (!m.directInput && di::DirectInputCreateEx(&m.directInput) != di::DI_OK) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nFailed load of DirectInput library! %x", 0u);
    return 0;
  }
  release_all();
  int mode = static_cast<int>(m.stickSensitivityMode);
  if (configuration_int_get("CONTROLS", "stick_sensitivity_mode", &mode) == 0)
    m.stickSensitivityMode = static_cast<std::uint32_t>(mode);
  chain_insert(kChainFrame, &joystick_frame_poll);
  chain_insert(CHAIN_MESSAGE, &message_callback);
  chain_insert(CONTROLS_CHAIN_KEY_EVENTS, &command_callback);
  joystick_switch_set(0);
  joystick_state_reset_all();
  m.initialised = true;
  if (!m.table[0]) {
    int sw = -1;
    configuration_int_get("CONTROLS", "JOYSTICKS", &sw);
    joystick_switch_set(sw == -1 ? 1u : static_cast<std::uint32_t>(sw));
    static const GUID kNull{};
    for (int i = 0; i < 2; ++i) {
      auto* d = new JOYSTICK_DEVICE(kNull, kNull, 0, i == 0 ? "Mouse Yoke" : "Mouse Look", i, 0);
      m.table[i] = d;
      d->joystick_mapping_read();
      d->state_reset();
      d->m_axisMask = 3;
      for (auto& map : d->m_map) map.axis_mask = 3;
      ++m.count;
    }
  }
  joystick_enumerate();
  return static_cast<std::uint32_t>(m.count);
}

void joystick_deinit() {
  JoystickModule& m = jm();
  if (!m.initialised) return;
  const bool usual = (m.count > 2) == (joystick_switch() != 0);
  if (usual)
    WriteProfileStringCFG("CONTROLS", "JOYSTICKS", nullptr, nullptr, 0);
  else
    configuration_int_set("CONTROLS", "JOYSTICKS", joystick_switch() ? 1 : 0);
  m.initialised = false;
  release_all();
  if (m.directInput) {
    m.directInput->Release();
    m.directInput = nullptr;
  }
  chain_delete(kChainFrame, &joystick_frame_poll);
  chain_delete(CHAIN_MESSAGE, &message_callback);
  chain_delete(CONTROLS_CHAIN_KEY_EVENTS, &command_callback);
}

void joystick_enumerate() {
  JoystickModule& m = jm();
  if (!m.directInput) return;
  for (auto& p : m.present) p = false;
  m.present[0] = m.present[1] = true;
  di::XINPUT_STATE x{};
  if (di::XInputGetState(0, &x) == 0) {
    int found = -1;
    for (int s = 2; s < MAX_JOYSTICKS; ++s)
      if (m.table[s] && m.table[s]->m_xinput) found = s;
    if (found >= 0) {
      m.present[found] = true;
    } else if (m.count < MAX_JOYSTICKS) {
      static const GUID kNull{};
      auto* d = new JOYSTICK_DEVICE(kNull, kNull, 0, kXInputName, -1, 1);
      d->m_axisMask = 0x1F;
      for (auto& map : d->m_map) map.axis_mask = 0x1F;
      add(d, m.count);
    }
  }
  m.directInput->EnumDevices(di::DIDEVTYPE_JOYSTICK, &enum_device, nullptr, di::DIEDFL_ATTACHEDONLY);
  if (!force_feedback_device_held() && !m.forceStarted) {
    dx5force_init();
    m.forceStarted = true;
  }
  for (int s = MAX_JOYSTICKS - 1; s >= 2; --s) {
    if (!m.table[s] || m.present[s]) continue;
    release(m.table[s]);
    for (int t = s; t + 1 < MAX_JOYSTICKS; ++t) {
      m.table[t] = m.table[t + 1];
      m.present[t] = m.present[t + 1];
    }
    m.table[MAX_JOYSTICKS - 1] = nullptr;
    m.present[MAX_JOYSTICKS - 1] = false;
    --m.count;
  }
}

JOYSTICK_DEVICE* joystick_get(int slot) { return slot >= 0 && slot < MAX_JOYSTICKS ? jm().table[slot] : nullptr; }
int joystick_count() { return jm().count; }

int joystick_mapping_defaults(JOYSTICK_DEVICE* d, int mode, JOYMAP* map) {
  if (!d || mode > 1 || mode < 0 || !map || !d->m_controlsMap[mode]) return -1;
  d->m_controlsMap[mode]->LoadDefaultInto(map);
  return 0;
}

JOYSTICK_STATE* joystick_capture_begin(int slot, HWND window) {
  if (!slot_valid(slot)) return nullptr;
  JOYSTICK_DEVICE* d = jm().table[slot];
  if (!d) return nullptr;
  auto* record = new JOYSTICK_STATE{};
  if (d->m_device) {
    d->m_device->Unacquire();
    if (FAILED(d->m_device->SetCooperativeLevel(window, di::DISCL_EXCLUSIVE | di::DISCL_FOREGROUND)) ||
        FAILED(d->m_device->Acquire())) {
      d->m_device->SetCooperativeLevel(main_window(), di::DISCL_EXCLUSIVE | di::DISCL_BACKGROUND);
      d->m_device->Acquire();
      delete record;
      return nullptr;
    }
  }
  if (d->m_mouseIndex >= 0) mouse_sense_set(true);
  joystick_state_read(d, record);
  record->device = slot;
  return record;
}

int joystick_detect_input(JOYSTICK_STATE* record, int kinds) {
  if (!record || !slot_valid(record->device)) return 0;
  JOYSTICK_DEVICE* d = jm().table[record->device];
  if (!d) return 0;
  const DWORD start = tick_now();
  do {
    if (!record->valid) {
      joystick_state_read(d, record);
      continue;
    }
    JOYSTICK_STATE now{};
    if (!joystick_state_read(d, &now)) continue;
    if (kinds & 2)
      for (int b = 0; b < JOYSTICK_BUTTONS; ++b)
        if (record->buttons[b] == 0 && now.buttons[b] == 1) return BUTTON_MIN + b;
    if (kinds & 4)
      for (int k = 0; k < JOYSTICK_HATS; ++k)
        if (now.hats[k] >= 0 && std::abs(static_cast<std::int64_t>(record->hats[k]) - now.hats[k]) > 99)
          return POV_MIN + k;
    if (kinds & 1)
      for (int a = 0; a < JOYSTICK_AXES; ++a)
        if (std::abs(static_cast<std::int64_t>(record->axes[a]) - now.axes[a]) > 10000) return AXIS_MIN + a;
  } while (tick_now() - start < kDetectMs);
  return 0;
}

void joystick_capture_end(JOYSTICK_STATE* record) {
  if (!record) return;
  JOYSTICK_DEVICE* d = slot_valid(record->device) ? jm().table[record->device] : nullptr;
  if (d && d->m_mouseIndex >= 0) mouse_sense_set(false);
  if (d && d->m_device) {
    d->m_device->Unacquire();
    d->m_device->SetCooperativeLevel(main_window(), di::DISCL_EXCLUSIVE | di::DISCL_BACKGROUND);
    d->m_device->Acquire();
  }
  delete record;
}

void joystick_state_reset_all() {
  for (JOYSTICK_DEVICE* d : jm().table)
    if (d) d->state_reset();
}

void joystick_invert_pitch() {
  const std::uint32_t elevator = KEY_AXIS_ELEVATOR_SET, slewPitch = KEY_AXIS_SLEW_PITCH_SET;
  for (JOYSTICK_DEVICE* d : jm().table) {
    if (!d || !d->m_activeMap) continue;
    for (int a = 0; a < JOYSTICK_AXES; ++a) {
      const std::uint32_t e = d->m_activeMap->axis_event[a];
      if (e == elevator || e == slewPitch) d->m_activeMap->axis_scale[a] = -d->m_activeMap->axis_scale[a];
    }
    d->state_reset();
  }
}

int joystick_event_repeats(std::uint32_t event_id) { return (token_flags(event_id) & kTokenFlagRepeats) ? 1 : 0; }

di::IDirectInputDevice7* joystick_force_feedback_device() {
  for (JOYSTICK_DEVICE* d : jm().table) {
    if (d && d->m_device && (d->m_caps.dwFlags & di::DIDC_FORCEFEEDBACK)) {
      d->m_device->AddRef();
      return d->m_device;
    }
  }
  return nullptr;
}

int joystick_rudder_axis_assigned() {
  for (JOYSTICK_DEVICE* d : jm().table) {
    if (!d) continue;
    for (int a = 0; a < JOYSTICK_AXES; ++a)
      if ((d->m_axisMask & (1u << a)) && d->m_map[0].axis_event[a] == KEY_AXIS_RUDDER_SET) return 1;
  }
  return 0;
}

std::uint32_t joystick_camera_flag() { return jm().cameraFlag; }
std::uint32_t joystick_switch() { return keys_state().controllersOn ? 1u : 0u; }
void joystick_switch_set(std::uint32_t on) { keys_state().controllersOn = on ? 1 : 0; }

bool IsXInputDevice(const di::DIDEVICEINSTANCEA* instance) {
  return instance && di::IsXInputDevice(instance->guidProduct);
}

bool xinput_pad_connected() {
  di::XINPUT_STATE s{};
  return di::XInputGetState(0, &s) == 0;
}

const char* GuidToString(const GUID& g) {
  static char text[64];
  std::snprintf(text, sizeof text, "{%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return text;
}

void remove_spaces(char* text) {
  if (!text) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unexpected NULL pointer");
    return;
  }
  std::size_t n = strnlen(text, 260);
  text[n < 260 ? n : 259] = '\0';
  n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  std::size_t start = 0;
  while (text[start] == ' ') ++start;
  if (start) std::memmove(text, text + start, n - start + 1);
}

void joystick_frame_step_set_for_tests(double (*step)()) { jm().frameStep = step; }
void joystick_tick_set_for_tests(DWORD (*tick)()) { jm().tick = tick; }
void joystick_reset_for_tests() {
  JoystickModule& m = jm();
  if (m.initialised) joystick_deinit();
  release_all();
  if (m.directInput) m.directInput->Release();
  m.directInput = nullptr;
  m.stickSensitivityMode = 1;
  m.cameraFlag = 0;
  m.xinputNames = m.productNames = 0;
  m.forceStarted = false;
  m.mode = 0;
}

namespace {
void mode_set_entry(int mode) { JOYSTICK_DEVICE::joystick_mode_set(mode); }
}  // namespace

void joystick_services_install() {
  g_ControlsServices.JoystickInit = &joystick_init;
  g_ControlsServices.JoystickDeinit = &joystick_deinit;
  g_ControlsServices.JoystickModeSet = &mode_set_entry;
  g_ControlsServices.JoystickCameraFlag = &joystick_camera_flag;
  g_ControlsServices.MouseYokeState = &mouse_yoke_state;
  g_ControlsServices.MouseYokeDevice = &mouse_yoke_device;
}
