// Routing through the maps: a key message of the main window or a
// controller input goes to the enabled maps in priority order until one
// with a maskable assignment takes it.
#include <cstring>

#include "core/src/controls/controls_iface.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/platform/win/input.h"
#include "core/src/platform/win/keystate.h"

namespace {

constexpr std::uint32_t kCapsLock = 20;
constexpr std::uint32_t kKeyUpFlag = 0x20;

struct RouteModule {
  int selfSentCaps = 0;  // CAPS LOCK messages we sent ourselves and let pass
};

RouteModule& route() {
  static RouteModule m;
  return m;
}

bool key_down_now(int vk) { return (plat::win::GetKeyState(vk) & 0x8000) != 0; }

bool is_modifier(std::uint32_t vk) { return (vk >= 16 && vk <= 18) || (vk >= 160 && vk <= 165); }

void send(const KBDKEYEVT& a, bool up) {
  CONTROL_EVENT e{up ? a.up_event : a.down_event, CONTROL_SOURCE_KEYBOARD, 0, up ? a.up_value : a.down_value};
  std::uint32_t scratch = 0;
  ControlsEventProc(&e, &scratch, nullptr);
}

HRESULT route_key(bool up, LPARAM keyData, std::uint32_t key) {
  std::uint32_t state = up ? kKeyUpFlag : 0;
  if (key_down_now(17)) state |= KEY_MOD_CTRL;
  if (key_down_now(16)) state |= KEY_MOD_SHIFT;
  if (key_down_now(18)) state |= KEY_MOD_ALT;
  const int extended = (static_cast<std::uint64_t>(keyData) >> 24) & 1;
  keyboard_keypad_remap(&key, &state, extended);

  HRESULT result = E_FAIL;
  const auto* maps = controls_map_registry();
  if (!maps) return result;
  // The keyboard does not change while one message walks the maps: read it once.
  BYTE keys[256];
  const bool haveKeys = plat::win::GetKeyboardState(keys) != FALSE;
  // A handler may add or drop maps: walk by priority, looking each step up.
  for (auto it = maps->lower_bound(IControlsMap::_PRIORITY_HIGHEST); it != maps->end();) {
    const std::uint32_t priority = it->first;
    CControlsMap* map = it->second;
    KBDKEYEVT found{};
    if (map->IsEnabled() && map->FindKeyWithHeld(haveKeys ? keys : nullptr, key, state & 7, extended, &found)) {
      const bool hasEvent = up ? found.up_event != 0 : found.down_event != 0;
      const bool notMaskable = (found.flags & KBDKEYEVT_NOT_MASKABLE) != 0;
      if (hasEvent) {
        send(found, up);
        if (!notMaskable) return 0;
        result = 1;
      } else if (!notMaskable) {
        return 1;
      }
    }
    maps = controls_map_registry();
    if (!maps || priority == 0xFFFFFFFFu) break;
    it = maps->upper_bound(priority);
  }
  return result;
}

// Undoes the lock's toggle by pressing it again through the window layer's
// own input: only this program's key state changes, never the desktop's.
void restore_caps_lock(bool keyDown) {
  BYTE keys[256];
  if (!plat::win::GetKeyboardState(keys)) return;
  const bool toggled = (keys[kCapsLock] & 1) != 0;
  if ((keyDown && !toggled) || (!keyDown && toggled)) {
    route().selfSentCaps += 2;
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = static_cast<WORD>(kCapsLock);
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    plat::win::SendInput(2, in, static_cast<int>(sizeof(INPUT)));
  }
}

}  // namespace

bool CControlsMap::FindKeyWithHeld(std::uint32_t key, std::uint32_t modifiers, int extended, KBDKEYEVT* out) {
  BYTE keys[256];
  return FindKeyWithHeld(plat::win::GetKeyboardState(keys) ? keys : nullptr, key, modifiers, extended, out);
}

bool CControlsMap::FindKeyWithHeld(const BYTE* keys, std::uint32_t key, std::uint32_t modifiers, int extended,
                                   KBDKEYEVT* out) {
  if (keys) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      if (!(keys[i] & 0x80) || i == key || is_modifier(i)) continue;
      std::uint32_t held = i, mods = modifiers;
      keyboard_keypad_remap(&held, &mods, extended);
      if (FindKey(key, held, modifiers, out) == S_OK) return true;
    }
  }
  return FindKey(key, 0, modifiers, out) == S_OK;
}

HRESULT controls_map_key_message(std::uint32_t message, std::uint32_t key, LPARAM keyData) {
  RouteModule& m = route();
  if (key == kCapsLock && m.selfSentCaps > 0) {
    --m.selfSentCaps;
    return E_FAIL;
  }
  if (!controls_map_registry()) return E_FAIL;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  const HRESULT result = route_key(up, keyData, key);
  if (result == 0 && key == kCapsLock) restore_caps_lock(!up);
  return result;
}

HRESULT controls_map_route_input(std::uint32_t device, std::uint32_t kind, std::uint32_t index, std::uint32_t value,
                                 std::uint32_t source, std::uint32_t data, IControlsActions* actions) {
  const auto* maps = controls_map_registry();
  if (!maps) return E_FAIL;
  for (auto it = maps->lower_bound(IControlsMap::_PRIORITY_HIGHEST); it != maps->end();) {
    const std::uint32_t priority = it->first;
    CONTROLS_INPUT_ENTRY entry{};
    if (it->second->IsEnabled() && it->second->FindInput(device, kind, index, &entry)) {
      CONTROL_EVENT e{entry.down_event, source, 0, data};
      std::uint32_t scratch = value;
      ControlsEventProc(&e, &scratch, actions);
      if (entry.masks) return S_OK;
    }
    maps = controls_map_registry();
    if (!maps || priority == 0xFFFFFFFFu) break;
    it = maps->upper_bound(priority);
  }
  return E_FAIL;
}

int controls_map_self_sent_caps_count() { return route().selfSentCaps; }
void controls_map_self_sent_caps_reset_for_tests() { route().selfSentCaps = 0; }
