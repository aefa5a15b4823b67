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

}  // namespace plat::win::ctl
