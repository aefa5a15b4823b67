// Input: where a mouse or key event goes, and how the receiving thread
// turns it into the message its window gets (hit test, activation by the
// mouse, cursor, double clicks, client or non-client form).
#include "core/src/platform/win/input.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/keymap.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {
namespace {

std::atomic<long long> g_cursor{0};  // x in the low half, y in the high half

// The last press, for input that does not count its clicks itself.
struct LastPress {
  std::mutex lock;
  UINT msg = 0;
  DWORD time = 0;
  POINT pt{};
  bool wasDouble = false;
};
LastPress g_press;

int count_clicks(UINT msg, DWORD time, POINT pt) {
  std::lock_guard<std::mutex> g(g_press.lock);
  const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool second = !g_press.wasDouble && g_press.msg == msg && time - g_press.time <= GetDoubleClickTime() &&
                      std::abs(pt.x - g_press.pt.x) <= dx && std::abs(pt.y - g_press.pt.y) <= dy;
  g_press.msg = msg;
  g_press.time = time;
  g_press.pt = pt;
  g_press.wasDouble = second;
  return second ? 2 : 1;
}

bool is_button_down(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_XBUTTONDOWN;
}

void post_input(DWORD thread, const RawInput& raw) {
  Lock lk(S().lock);
  QueuePtr q = queue_of_l(thread);
  if (!q || !q->alive) return;
  QItem item;
  item.kind = QItem::Input;
  item.raw = raw;
  post_item_l(*q, std::move(item));
}

void post_leave_l(HWND tracked) {
  Wnd* t = find_l(tracked);
  S().mouseTracked = nullptr;
  if (!t) return;
  if (QueuePtr q = queue_of_l(t->thread)) {
    QItem item;
    item.msg = MSG{tracked, WM_MOUSELEAVE, 0, 0, sys::GetTickCount(), cursor_pos()};
    post_item_l(*q, std::move(item));
  }
}

// The window that gets keys: the focus, else the active window.
WndPtr key_target_l() {
  if (WndPtr f = find_ptr_l(S().focus)) return f;
  return find_ptr_l(S().active);
}

bool cook_mouse(const RawInput& raw, MSG& out) {
  const POINT pt = raw.pt;
  UINT msg = raw.mouseMsg;
  WndPtr target;
  LRESULT ht = HTCLIENT;
  HWND cap = GetCapture();
  if (cap) {
    target = find_ptr(cap);
  } else {
    target = window_at(pt, &ht, true);
  }
  {
    Lock lk(S().lock);
    if (S().mouseTracked && (!target || S().mouseTracked != target->handle)) post_leave_l(S().mouseTracked);
  }
  if (!target || target->thread != this_thread()) return false;
  {
    Lock lk(S().lock);
    if (target->dead || (root_of(target.get())->style & WS_DISABLED) || (target->style & WS_DISABLED)) return false;
  }
  if (msg == WM_MOUSEWHEEL) {
    // The wheel goes to the focus, as on the system.
    WndPtr f = find_ptr(GetFocus());
    if (f && f->thread == this_thread()) target = f;
    out = MSG{target->handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(raw.keys), raw.wheel), MAKELPARAM(pt.x, pt.y),
              raw.time, pt};
    return true;
  }
  if (!cap && is_button_down(msg)) {
    HWND root = GetAncestor(target->handle, GA_ROOT);
    bool inactive;
    {
      Lock lk(S().lock);
      inactive = S().active != root || !S().appActive;
    }
    if (inactive) {
      LRESULT ma = SendMessageA(target->handle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                MAKELPARAM(static_cast<int>(ht), static_cast<int>(msg)));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) activate(find_ptr(root), true, false);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
    }
  }
  if (!cap) {
    SendMessageA(target->handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                 MAKELPARAM(static_cast<int>(ht), static_cast<int>(msg)));
    if (!IsWindow(target->handle)) return false;
  }
  if (is_button_down(msg)) {
    Lock lk(S().lock);
    const bool dbl = raw.clicks >= 2 && target->cls && (target->cls->style & CS_DBLCLKS) &&
                     S().lastClickWnd == target->handle;
    S().lastClickWnd = target->handle;
    if (dbl) msg += 2;  // the double-click message follows its up message
  }
  const WPARAM x = raw.xbutton ? MAKEWPARAM(0, raw.xbutton) : 0;
  if (cap || ht == HTCLIENT) {
    POINT c = pt;
    ScreenToClient(target->handle, &c);
    out = MSG{target->handle, msg, raw.keys | x, MAKELPARAM(c.x, c.y), raw.time, pt};
  } else {
    // Non-client messages carry the hit-test code and the screen point.
    const UINT nc = msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    out = MSG{target->handle, nc, static_cast<WPARAM>(ht) | x, MAKELPARAM(pt.x, pt.y), raw.time, pt};
  }
  return true;
}

bool cook_key(const RawInput& raw, MSG& out) {
  WndPtr target;
  {
    Lock lk(S().lock);
    target = key_target_l();
  }
  if (!target || target->thread != this_thread()) return false;
  if (raw.kind == RawInput::Char) {
    out = MSG{target->handle, WM_CHAR, raw.codepoint, 1, raw.time, cursor_pos()};
    return true;
  }
  const bool sys = raw.vk == VK_F10 || raw.alt || (raw.vk == VK_MENU && !key_async_down(VK_CONTROL));
  const UINT msg = raw.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lp = 1 | (static_cast<LPARAM>(raw.scan & 0xFF) << 16);
  if (raw.extended) lp |= KF_EXTENDED_BIT;
  if (raw.alt) lp |= KF_ALTDOWN_BIT;
  if (raw.repeat || !raw.down) lp |= KF_REPEAT_BIT;
  if (!raw.down) lp |= KF_UP_BIT;
  out = MSG{target->handle, msg, static_cast<WPARAM>(raw.vk), lp, raw.time, cursor_pos()};
  return true;
}

}  // namespace

POINT cursor_pos() {
  long long v = g_cursor.load(std::memory_order_relaxed);
  return POINT{static_cast<LONG>(static_cast<int32_t>(v & 0xFFFFFFFF)), static_cast<LONG>(static_cast<int32_t>(v >> 32))};
}

void cursor_pos_set_tracked(POINT pt) {
  long long v = (static_cast<long long>(pt.y) << 32) | static_cast<unsigned int>(pt.x);
  g_cursor.store(v, std::memory_order_relaxed);
}

WPARAM mouse_key_flags() {
  WPARAM k = 0;
  if (key_async_down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (key_async_down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (key_async_down(VK_MBUTTON)) k |= MK_MBUTTON;
  if (key_async_down(VK_XBUTTON1)) k |= MK_XBUTTON1;
  if (key_async_down(VK_XBUTTON2)) k |= MK_XBUTTON2;
  if (key_async_down(VK_SHIFT)) k |= MK_SHIFT;
  if (key_async_down(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

void deliver_mouse(const RawInput& in) {
  RawInput raw = in;
  cursor_pos_set_tracked(raw.pt);
  int vk = 0;
  switch (raw.mouseMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: vk = VK_LBUTTON; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: vk = VK_RBUTTON; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: vk = VK_MBUTTON; break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: vk = raw.xbutton == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1; break;
    default: break;
  }
  if (vk) key_async_set(vk, is_button_down(raw.mouseMsg));
  raw.keys = mouse_key_flags();
  if (!raw.time) raw.time = sys::GetTickCount();
  if (raw.clicks == 0 && is_button_down(raw.mouseMsg)) raw.clicks = count_clicks(raw.mouseMsg, raw.time, raw.pt);
  DWORD thread = 0;
  HWND cap = GetCapture();
  if (WndPtr c = find_ptr(cap)) {
    thread = c->thread;
  } else if (WndPtr w = window_at(raw.pt, nullptr, false)) {
    thread = w->thread;
  } else {
    Lock lk(S().lock);
    if (S().mouseTracked) post_leave_l(S().mouseTracked);
    return;
  }
  post_input(thread, raw);
}

void deliver_key(const RawInput& in) {
  RawInput raw = in;
  // Key messages name the shared code; the side is in the scan code.
  switch (raw.vk) {
    case VK_LSHIFT: raw.vk = VK_SHIFT; raw.scan = 0x2A; break;
    case VK_RSHIFT: raw.vk = VK_SHIFT; raw.scan = 0x36; break;
    case VK_LCONTROL: raw.vk = VK_CONTROL; break;
    case VK_RCONTROL: raw.vk = VK_CONTROL; raw.extended = true; break;
    case VK_LMENU: raw.vk = VK_MENU; break;
    case VK_RMENU: raw.vk = VK_MENU; raw.extended = true; break;
    default: break;
  }
  if (raw.kind == RawInput::Key && raw.vk) {
    const int sided = key_sided(raw.vk, raw.scan, raw.extended);
    raw.repeat = raw.down && key_async_down(sided ? sided : raw.vk);
    key_async_set(sided ? sided : raw.vk, raw.down);
    raw.alt = key_async_down(VK_MENU) && !key_async_down(VK_CONTROL);
  }
  if (!raw.time) raw.time = sys::GetTickCount();
  DWORD thread;
  {
    Lock lk(S().lock);
    WndPtr t = key_target_l();
    if (!t) return;
    thread = t->thread;
  }
  post_input(thread, raw);
}

void cook_input_l(Lock& lk, Queue& q, std::deque<QItem>::iterator it) {
  const std::uint64_t id = it->id;
  const RawInput raw = it->raw;
  lk.unlock();
  MSG out{};
  const bool keep = raw.kind == RawInput::Mouse ? cook_mouse(raw, out) : cook_key(raw, out);
  lk.lock();
  auto again = std::find_if(q.items.begin(), q.items.end(), [id](const QItem& i) { return i.id == id; });
  if (again == q.items.end()) return;
  if (!keep) {
    q.items.erase(again);
    return;
  }
  again->kind = QItem::Posted;
  again->msg = out;
  again->fromInput = true;
}

}  // namespace detail

using namespace detail;

UINT GetDoubleClickTime() { return 500; }

UINT SendInput(UINT count, const INPUT* inputs, int size) {
  if (!inputs || size != static_cast<int>(sizeof(INPUT))) return 0;
  UINT done = 0;
  for (UINT i = 0; i < count; ++i) {
    const INPUT& in = inputs[i];
    if (in.type == INPUT_MOUSE) {
      const MOUSEINPUT& mi = in.mi;
      POINT pt = cursor_pos();
      if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
        const long long w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        pt = POINT{static_cast<LONG>(mi.dx * w / 65536), static_cast<LONG>(mi.dy * h / 65536)};
      } else if (mi.dwFlags & MOUSEEVENTF_MOVE) {
        pt = POINT{pt.x + mi.dx, pt.y + mi.dy};
      }
      auto send = [&](UINT msg, WORD xbutton, int wheel) {
        RawInput raw;
        raw.kind = RawInput::Mouse;
        raw.pt = pt;
        raw.mouseMsg = msg;
        raw.xbutton = xbutton;
        raw.wheel = wheel;
        raw.time = mi.time;
        deliver_mouse(raw);
      };
      if (mi.dwFlags & (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE)) send(WM_MOUSEMOVE, 0, 0);
      const WORD xb = static_cast<WORD>(mi.mouseData);
      if (mi.dwFlags & MOUSEEVENTF_LEFTDOWN) send(WM_LBUTTONDOWN, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_LEFTUP) send(WM_LBUTTONUP, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_RIGHTDOWN) send(WM_RBUTTONDOWN, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_RIGHTUP) send(WM_RBUTTONUP, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_MIDDLEDOWN) send(WM_MBUTTONDOWN, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_MIDDLEUP) send(WM_MBUTTONUP, 0, 0);
      if (mi.dwFlags & MOUSEEVENTF_XDOWN) send(WM_XBUTTONDOWN, xb, 0);
      if (mi.dwFlags & MOUSEEVENTF_XUP) send(WM_XBUTTONUP, xb, 0);
      if (mi.dwFlags & MOUSEEVENTF_WHEEL) send(WM_MOUSEWHEEL, 0, static_cast<int>(static_cast<int32_t>(mi.mouseData)));
      ++done;
    } else if (in.type == INPUT_KEYBOARD) {
      const KEYBDINPUT& ki = in.ki;
      RawInput raw;
      raw.time = ki.time;
      if (ki.dwFlags & KEYEVENTF_UNICODE) {
        if (!(ki.dwFlags & KEYEVENTF_KEYUP)) {
          raw.kind = RawInput::Char;
          raw.codepoint = ki.wScan;
          deliver_key(raw);
        }
        ++done;
        continue;
      }
      raw.kind = RawInput::Key;
      raw.extended = (ki.dwFlags & KEYEVENTF_EXTENDEDKEY) != 0;
      if (ki.dwFlags & KEYEVENTF_SCANCODE) {
        raw.scan = ki.wScan;
        raw.vk = static_cast<int>(MapVirtualKeyA(ki.wScan, MAPVK_VSC_TO_VK));
      } else {
        raw.vk = ki.wVk;
        raw.scan = ki.wScan ? ki.wScan : static_cast<int>(MapVirtualKeyA(ki.wVk, MAPVK_VK_TO_VSC));
      }
      raw.down = !(ki.dwFlags & KEYEVENTF_KEYUP);
      if (raw.vk) deliver_key(raw);
      ++done;
    }
  }
  return done;
}

}  // namespace plat::win
