#include "core/src/platform/win/keystate.h"

#include <atomic>

#include "core/src/platform/win/userstate.h"

namespace plat::win {
namespace {

// Bit 0x80: down; bit 0x01: toggled. Relaxed atomics: each key is one byte
// that the input thread writes and any thread reads.
struct KeyTable {
  std::atomic<unsigned char> keys[256];
};
KeyTable g_async;
KeyTable g_sync;
// 0 none, 1 up, 2 down.
std::atomic<unsigned char> g_forced[256];

bool valid(int vk) { return vk >= 0 && vk <= 255; }

void set_down(KeyTable& t, int vk, bool down, bool toggles) {
  unsigned char old = t.keys[vk].load(std::memory_order_relaxed);
  unsigned char now = static_cast<unsigned char>(down ? (old | 0x80) : (old & ~0x80));
  if (toggles && down && !(old & 0x80)) now ^= 0x01;
  t.keys[vk].store(now, std::memory_order_relaxed);
}

bool is_down(const KeyTable& t, int vk) { return (t.keys[vk].load(std::memory_order_relaxed) & 0x80) != 0; }

// A key with its side: the side's own code and the shared one.
void apply(KeyTable& t, int vk, int sided, bool down) {
  const bool toggles = vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
  if (sided) {
    set_down(t, sided, down, false);
    int other = sided ^ 1;  // VK_LSHIFT/VK_RSHIFT and the others pair up
    set_down(t, vk, down || is_down(t, other), false);
    return;
  }
  set_down(t, vk, down, toggles);
}

int sided_of(int vk, int scan, bool extended) {
  switch (vk) {
    case VK_SHIFT: return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

SHORT answer(const KeyTable& t, int vk) {
  unsigned char f = g_forced[vk].load();
  if (f) return f == 2 ? static_cast<SHORT>(0x8000) : 0;
  unsigned char k = t.keys[vk].load(std::memory_order_relaxed);
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

}  // namespace

namespace detail {

void key_async_set(int vk, bool down) {
  if (!valid(vk)) return;
  int generic = vk;
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: generic = VK_SHIFT; break;
    case VK_LCONTROL:
    case VK_RCONTROL: generic = VK_CONTROL; break;
    case VK_LMENU:
    case VK_RMENU: generic = VK_MENU; break;
    default: break;
  }
  apply(g_async, generic, generic != vk ? vk : 0, down);
  // Mouse buttons have no messages that GetKeyState could follow.
  if (vk >= VK_LBUTTON && vk <= VK_XBUTTON2 && vk != VK_CANCEL) apply(g_sync, vk, 0, down);
}

bool key_async_down(int vk) { return valid(vk) && (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool key_toggled(int vk) { return valid(vk) && (g_async.keys[vk].load(std::memory_order_relaxed) & 0x01) != 0; }

void key_sync_update(UINT msg, WPARAM vk, LPARAM flags) {
  const int key = static_cast<int>(vk);
  if (!valid(key)) return;
  const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  const int scan = static_cast<int>((flags >> 16) & 0xFF);
  const bool ext = (flags & KF_EXTENDED_BIT) != 0;
  apply(g_sync, key, sided_of(key, scan, ext), down);
}

// The lock keys' lights as the display reports them when input starts.
void key_toggles_init(bool caps, bool num, bool scroll) {
  auto put = [](int vk, bool on) {
    for (KeyTable* t : {&g_async, &g_sync}) {
      unsigned char k = t->keys[vk].load(std::memory_order_relaxed);
      t->keys[vk].store(static_cast<unsigned char>(on ? (k | 1) : (k & ~1)), std::memory_order_relaxed);
    }
  };
  put(VK_CAPITAL, caps);
  put(VK_NUMLOCK, num);
  put(VK_SCROLL, scroll);
}

int key_sided(int vk, int scan, bool extended) { return sided_of(vk, scan, extended); }

}  // namespace detail

SHORT GetAsyncKeyState(int virtualKey) {
  if (!valid(virtualKey)) return 0;
  return static_cast<SHORT>(answer(g_async, virtualKey) & 0x8000);
}

SHORT GetKeyState(int virtualKey) {
  if (!valid(virtualKey)) return 0;
  return answer(g_sync, virtualKey);
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  for (int i = 0; i < 256; ++i) {
    SHORT s = GetKeyState(i);
    state[i] = static_cast<BYTE>(((s & 0x8000) ? 0x80 : 0) | (s & 0x01));
  }
  return TRUE;
}

void KeyStateSetForTest(int virtualKey, bool down) {
  if (!valid(virtualKey)) return;
  g_forced[virtualKey].store(down ? 2 : 1);
}

void KeyStateResetForTest() {
  for (auto& f : g_forced) f.store(0);
}

}  // namespace plat::win
