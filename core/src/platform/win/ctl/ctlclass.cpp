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

int list_key_target(WPARAM key, int current, int last, int page) {
  int target;
  switch (static_cast<int>(key)) {
    case VK_UP:
      target = current - 1;
      break;
    case VK_DOWN:
      target = current + 1;
      break;
    case VK_HOME:
      return 0;
    case VK_END:
      return last;
    case VK_PRIOR:
      if (page <= 0) return -1;
      target = current - page;
      break;
    case VK_NEXT:
      if (page <= 0) return -1;
      target = current + page;
      break;
    default:
      return -1;
  }
  return target < 0 ? 0 : (target > last ? last : target);
}

DWORD control_style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

void notify_parent_command(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd)) {
    const int id = static_cast<int>(GetWindowLongPtrA(hwnd, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
  }
}

}  // namespace plat::win::ctl
