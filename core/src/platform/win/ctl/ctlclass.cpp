#include "core/src/platform/win/ctl/ctlclass.h"

namespace plat::win::ctl {

bool register_control_class(const char* name, WNDPROC proc, int extraBytes, UINT style) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.lpszClassName = name;
  if (RegisterClassExA(&wc)) return true;
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  return GetClassInfoExA(nullptr, name, &existing) != 0;
}

DWORD control_style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

void notify_parent_command(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd)) {
    const int id = static_cast<int>(GetWindowLongPtrA(hwnd, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
  }
}

}  // namespace plat::win::ctl
