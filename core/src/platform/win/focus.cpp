// Activation, keyboard focus, mouse capture and enabling. The process has
// one active window, one focus and one capture, as one desktop application
// has on the system.
#include <algorithm>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {

void activate(const WndPtr& w, bool byMouse, bool fromSystem) {
  if (!w) return;
  HWND old;
  bool wasAppActive;
  std::vector<WndPtr> tops;
  {
    Lock lk(S().lock);
    if (w->dead || w->isDesktop) return;
    old = S().active;
    wasAppActive = S().appActive;
    if (old == w->handle && wasAppActive) return;
    tops = top_levels_l();
  }
  WndPtr oldW = old != w->handle ? find_ptr(old) : nullptr;
  if (oldW) {
    send_or_notify(oldW, WM_NCACTIVATE, FALSE, 0);
    send_or_notify(oldW, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (oldW->style & WS_MINIMIZE) ? 1 : 0),
                   reinterpret_cast<LPARAM>(w->handle));
  }
  {
    Lock lk(S().lock);
    if (w->dead) return;
    S().active = w->handle;
    S().appActive = true;
    // The active window comes to the front of the ordinary windows.
    auto& sib = S().desktop->children;
    if (!(w->exStyle & WS_EX_TOPMOST)) {
      sib.erase(std::remove(sib.begin(), sib.end(), w.get()), sib.end());
      auto it = sib.begin();
      while (it != sib.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
      sib.insert(it, w.get());
    }
  }
  if (!fromSystem) video_raise(w->handle);
  if (!wasAppActive)
    for (const WndPtr& t : tops) send_or_notify(t, WM_ACTIVATEAPP, TRUE, 0);
  send_or_notify(w, WM_NCACTIVATE, TRUE, 0);
  send_or_notify(w, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(old));
}

void app_deactivate() {
  HWND old, oldFocus;
  std::vector<WndPtr> tops;
  {
    Lock lk(S().lock);
    if (!S().appActive && !S().active) return;
    old = S().active;
    oldFocus = S().focus;
    S().active = nullptr;
    S().focus = nullptr;
    S().appActive = false;
    tops = top_levels_l();
  }
  if (WndPtr w = find_ptr(old)) {
    send_or_notify(w, WM_NCACTIVATE, FALSE, 0);
    send_or_notify(w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0), 0);
  }
  if (WndPtr f = find_ptr(oldFocus)) send_or_notify(f, WM_KILLFOCUS, 0, 0);
  for (const WndPtr& t : tops) send_or_notify(t, WM_ACTIVATEAPP, FALSE, 0);
}

void window_destroyed_l(Wnd* w) {
  State& s = S();
  if (s.active == w->handle) s.active = nullptr;
  if (s.focus == w->handle) s.focus = nullptr;
  if (s.capture == w->handle) s.capture = nullptr;
  if (s.mouseTracked == w->handle) s.mouseTracked = nullptr;
  if (s.lastClickWnd == w->handle) s.lastClickWnd = nullptr;
}

}  // namespace detail

using namespace detail;

HWND GetActiveWindow() {
  Lock lk(S().lock);
  return S().active;
}

HWND SetActiveWindow(HWND hwnd) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Lock lk(S().lock);
    old = S().active;
    w = find_ptr_l(root_of(w.get())->handle);
  }
  activate(w, false, false);
  return old;
}

HWND GetForegroundWindow() {
  Lock lk(S().lock);
  return S().appActive ? S().active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) return FALSE;
  {
    Lock lk(S().lock);
    w = find_ptr_l(root_of(w.get())->handle);
  }
  activate(w, false, false);
  video_raise(w->handle);
  return TRUE;
}

HWND GetFocus() {
  Lock lk(S().lock);
  return S().focus;
}

HWND SetFocus(HWND hwnd) {
  WndPtr w;
  if (hwnd) {
    w = find_ptr(hwnd);
    if (!w || w->isDesktop) {
      sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    WndPtr root;
    bool needActivate;
    {
      Lock lk(S().lock);
      root = find_ptr_l(root_of(w.get())->handle);
      needActivate = S().active != root->handle || !S().appActive;
    }
    if (needActivate) activate(root, false, false);
  }
  HWND old;
  {
    Lock lk(S().lock);
    old = S().focus;
    if (old == hwnd) return old;
    if (w && w->dead) return nullptr;
    S().focus = hwnd;
  }
  if (WndPtr o = find_ptr(old)) send_or_notify(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (w) send_or_notify(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetCapture() {
  Lock lk(S().lock);
  return S().capture;
}

HWND SetCapture(HWND hwnd) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Lock lk(S().lock);
    old = S().capture;
    S().capture = hwnd;
  }
  if (old != hwnd) {
    if (WndPtr o = find_ptr(old)) send_or_notify(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  video_capture_changed(true);
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lk(S().lock);
    old = S().capture;
    S().capture = nullptr;
  }
  if (WndPtr o = find_ptr(old)) send_or_notify(o, WM_CAPTURECHANGED, 0, 0);
  video_capture_changed(false);
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasDisabled;
  bool dropFocus = false, dropCapture = false;
  {
    Lock lk(S().lock);
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      Wnd* f = find_l(S().focus);
      dropFocus = f && (f == w.get() || is_descendant(w.get(), f));
      dropCapture = S().capture == hwnd;
    }
  }
  if (dropFocus) SetFocus(nullptr);
  if (dropCapture) ReleaseCapture();
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lk(S().lock);
  Wnd* w = find_l(track->hwndTrack);
  if (!w) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (S().mouseTracked == w->handle) S().mouseTracked = nullptr;
  } else {
    S().mouseTracked = w->handle;
  }
  return TRUE;
}

}  // namespace plat::win
