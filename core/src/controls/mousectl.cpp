#include "core/src/controls/mousectl.h"

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/controls/joystick.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/window.h"

OZV_DBG_OBJ(0);

namespace {

constexpr int kWheelNotch = 120;

struct MouseModule {
  MOUSE_YOKE_STATE state{MOUSE_MODE_NONE, false, {}};
  int saved = MOUSE_MODE_NONE;
  std::int32_t senseAxes[8] = {};
};

MouseModule& mm() {
  static MouseModule m;
  return m;
}

std::int32_t scaled(float v) {
  const double s = static_cast<double>(v) * 32768.0;
  if (!(s == s)) return 0;
  return static_cast<std::int32_t>(s < -2147483648.0 ? -2147483648.0 : s > 2147483647.0 ? 2147483647.0 : s);
}

void place_cursor(int mode) {
  JOYSTICK_DEVICE* d = joystick_get(mode);
  HWND window = nullptr;
  application_handles_get(&window, nullptr);
  if (!d || !window) return;
  RECT client{};
  if (!plat::win::GetClientRect(window, &client)) return;
  // Where the pseudo-controller already stands: switching on moves nothing.
  const double x = scaled(d->m_mouse.x), y = scaled(d->m_mouse.y);
  POINT p{static_cast<LONG>((x + 32767.0) / 65535.0 * client.right),
          static_cast<LONG>((y + 32767.0) / 65535.0 * client.bottom)};
  plat::win::ClientToScreen(window, &p);
  plat::win::SetCursorPos(p.x, p.y);
}

}  // namespace

void mouse_mode_set(int mode, int action) {
  MouseModule& m = mm();
  const int old = m.state.device;
  int next;
  switch (action) {
    case 0: next = old == mode ? MOUSE_MODE_NONE : mode; break;
    case 1: next = mode; break;
    case 2: next = MOUSE_MODE_NONE; break;
    default: return;
  }
  m.state.device = next;
  if (next == old) return;
  if (next == MOUSE_MODE_LOOK && action == 1) m.saved = old;
  if (old == MOUSE_MODE_LOOK && action == 2) next = m.state.device = m.saved;
  if (next != MOUSE_MODE_NONE) place_cursor(next);
}

int mouse_mode_get() { return mm().state.device; }

void mouse_position_set(float x, float y) {
  MouseModule& m = mm();
  if (m.state.senseMode) {
    m.senseAxes[0] = scaled(x);
    m.senseAxes[1] = scaled(y);
    return;
  }
  if (MOUSE_YOKE_DEVICE* d = mouse_yoke_device(m.state.device)) {
    d->x = x;
    d->y = y;
  }
}

void mouse_button_set(int button, bool pressed) {
  MouseModule& m = mm();
  if (button < 0 || button >= MOUSE_SENSE_ENTRIES) return;
  if (m.state.senseMode) {
    m.state.sense[button] = pressed ? 1 : 0;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, pressed ? "mouse_sense BTN %d TRUE\n" : "mouse_sense BTN %d FALSE\n", button);
    return;
  }
  MOUSE_YOKE_DEVICE* d = mouse_yoke_device(m.state.device);
  if (!d) return;
  d->buttons[MOUSE_YOKE_BUTTON_BASE + button] = pressed ? 1 : 0;
  d->buttonValues[MOUSE_YOKE_BUTTON_BASE + button] = 0;
}

void mouse_wheel_set(int delta) {
  MouseModule& m = mm();
  const bool up = delta > 0;
  const int button = up ? MOUSE_SENSE_WHEEL_FORWARD : MOUSE_SENSE_WHEEL_BACKWARD;
  if (m.state.senseMode) {
    m.state.sense[button] = 1;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "mouse_sense BTN %d TRUE\n", button);
    return;
  }
  MOUSE_YOKE_DEVICE* d = mouse_yoke_device(m.state.device);
  if (!d) return;
  d->buttons[MOUSE_YOKE_BUTTON_BASE + button] = 1;
  if (up)
    d->wheelForward = delta / kWheelNotch;
  else
    d->wheelBackward = delta / -kWheelNotch;
}

void mouse_sense_set(bool on) { mm().state.senseMode = on; }

std::int32_t mouse_sense_axis(int axis) { return axis >= 0 && axis < 8 ? mm().senseAxes[axis] : 0; }

void mouse_sense_wheel_clear() {
  MouseModule& m = mm();
  m.state.sense[MOUSE_SENSE_WHEEL_FORWARD] = 0;
  m.state.sense[MOUSE_SENSE_WHEEL_BACKWARD] = 0;
}

MOUSE_YOKE_STATE* mouse_yoke_state() { return &mm().state; }

MOUSE_YOKE_DEVICE* mouse_yoke_device(int index) {
  if (index != MOUSE_MODE_YOKE && index != MOUSE_MODE_LOOK) return nullptr;
  JOYSTICK_DEVICE* d = joystick_get(index);
  return d && d->m_mouseIndex == index ? &d->m_mouse : nullptr;
}

void mouse_reset_for_tests() { mm() = MouseModule{}; }
