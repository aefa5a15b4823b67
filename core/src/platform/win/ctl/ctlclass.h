// What the controls share: their class registration and the state object
// each keeps in its first window word.
#pragma once

#include <new>

#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

// Registers a global class; a class of that name already there counts as
// registered.
bool register_control_class(const char* name, WNDPROC proc, int extraBytes, UINT style);

// The state object in window word 0: made at WM_NCCREATE (false when out
// of memory, which fails the creation), freed at WM_NCDESTROY.
template <typename T>
T* control_state(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}
template <typename T>
bool control_state_create(HWND hwnd) {
  T* state = new (std::nothrow) T;
  if (!state) return false;
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
  return true;
}
template <typename T>
void control_state_destroy(HWND hwnd) {
  delete control_state<T>(hwnd);
  SetWindowLongPtrA(hwnd, 0, 0);
}

}  // namespace plat::win::ctl
