// What the controls share: their class registration, the state object
// each keeps in its first window word, painting and notices to the parent.
#pragma once

#include <new>

#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

// Registers a global class; a class of that name already there counts as
// registered.
bool register_control_class(const char* name, WNDPROC proc, int extraBytes, UINT style);

DWORD control_style(HWND hwnd);

// WM_COMMAND with the control's id and a notification code to its parent,
// when it has one.
void notify_parent_command(HWND hwnd, WORD code);

// The row a list's navigation key moves its selection to from `current`
// (-1: none), kept within 0..last (last >= 0): the arrows by one, Home and
// End to the ends and, when `page` is above 0, Page Up and Page Down by a
// page. -1 for any other key.
int list_key_target(WPARAM key, int current, int last, int page);

// The state object in window word 0: made at WM_NCCREATE (null when out
// of memory, which fails the creation), freed at WM_NCDESTROY.
template <typename T>
T* control_state(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}
template <typename T>
T* control_state_create(HWND hwnd) {
  T* state = new (std::nothrow) T;
  if (state) SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
  return state;
}
template <typename T>
void control_state_destroy(HWND hwnd) {
  delete control_state<T>(hwnd);
  SetWindowLongPtrA(hwnd, 0, 0);
}
// WM_NCCREATE and WM_NCDESTROY of a control with nothing more to do at
// either: the state is made or freed, then the default handling follows.
template <typename T>
LRESULT control_state_lifetime(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !control_state_create<T>(hwnd)) return FALSE;
  if (msg == WM_NCDESTROY) control_state_destroy<T>(hwnd);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// WM_PAINT (between BeginPaint and EndPaint) and WM_PRINTCLIENT (into the
// context it brings) both draw through draw(dc), which never gets a null
// context.
template <typename Draw>
LRESULT paint_client(HWND hwnd, UINT msg, WPARAM wParam, Draw&& draw) {
  if (msg == WM_PRINTCLIENT) {
    if (HDC dc = reinterpret_cast<HDC>(wParam)) draw(dc);
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) draw(dc);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace plat::win::ctl
