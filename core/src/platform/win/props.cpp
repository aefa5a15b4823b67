// Window properties under global atoms, and device notifications.
#include <algorithm>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/atom.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {
namespace {

struct DeviceNote {
  HDEVNOTIFY handle;
  HWND hwnd;
};
// Kept under the state lock; never freed, as windows may end at exit.
std::vector<DeviceNote>& g_deviceNotes = *new std::vector<DeviceNote>;
std::uintptr_t g_nextDeviceNote = 0xD000;

}  // namespace

std::vector<HWND> device_notification_windows_l() {
  std::vector<HWND> out;
  for (const DeviceNote& n : g_deviceNotes)
    if (std::find(out.begin(), out.end(), n.hwnd) == out.end()) out.push_back(n.hwnd);
  return out;
}

void device_notes_forget_l(HWND hwnd) {
  g_deviceNotes.erase(std::remove_if(g_deviceNotes.begin(), g_deviceNotes.end(),
                                     [hwnd](const DeviceNote& n) { return n.hwnd == hwnd; }),
                      g_deviceNotes.end());
}

}  // namespace detail

using namespace detail;

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) return FALSE;
  const bool byName = !IS_INTRESOURCE(name);
  ATOM atom = byName ? GlobalAddAtomA(name) : static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  if (!atom) return FALSE;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) {
    if (byName) GlobalDeleteAtom(atom);
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (Prop& p : w->props) {
    if (p.atom != atom) continue;
    p.data = data;
    if (byName) {
      if (p.ownsAtom) GlobalDeleteAtom(atom);
      else p.ownsAtom = true;
    }
    return TRUE;
  }
  w->props.push_back(Prop{atom, data, byName});
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  ATOM atom = IS_INTRESOURCE(name) ? static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name)) : GlobalFindAtomA(name);
  if (!atom) return nullptr;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return nullptr;
  for (const Prop& p : w->props)
    if (p.atom == atom) return p.data;
  return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  if (!name) return nullptr;
  ATOM atom = IS_INTRESOURCE(name) ? static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name)) : GlobalFindAtomA(name);
  if (!atom) return nullptr;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return nullptr;
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (it->atom != atom) continue;
    HANDLE data = it->data;
    if (it->ownsAtom) GlobalDeleteAtom(atom);
    w->props.erase(it);
    return data;
  }
  return nullptr;
}

HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID, DWORD flags) {
  Lock lk(S().lock);
  Wnd* w = find_l(static_cast<HWND>(recipient));
  if (!w || w->isDesktop || (flags & 3) != DEVICE_NOTIFY_WINDOW_HANDLE) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HDEVNOTIFY h = reinterpret_cast<HDEVNOTIFY>(g_nextDeviceNote);
  g_nextDeviceNote += 0x10;
  g_deviceNotes.push_back(DeviceNote{h, w->handle});
  return h;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
  Lock lk(S().lock);
  auto it = std::find_if(g_deviceNotes.begin(), g_deviceNotes.end(),
                         [handle](const DeviceNote& n) { return n.handle == handle; });
  if (it == g_deviceNotes.end()) {
    sys::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  g_deviceNotes.erase(it);
  return TRUE;
}

}  // namespace plat::win
