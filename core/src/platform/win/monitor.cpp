#include "core/src/platform/win/monitor.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace {

struct Mode {
  int width;
  int height;
  int bits;
  int hz;
};

struct Monitor {
  RECT rc;
  RECT work;
  std::string name;    // "\\.\DISPLAYn"
  std::string adapter; // what the display calls itself
  bool primary;
  Mode current;
  std::vector<Mode> modes;
};

struct Monitors {
  std::mutex lock;
  bool loaded = false;
  std::vector<Monitor> list;
  std::vector<Monitor> forTests;  // when set, the monitors
};

Monitors& M() {
  static Monitors* m = new Monitors;  // outlives every static user
  return *m;
}

// A monitor of the stand-in display over `rc`, number `n` (from 1).
Monitor synthetic_at(const RECT& rc, int n) {
  Monitor m;
  m.rc = rc;
  m.work = m.rc;
  m.name = "\\\\.\\DISPLAY" + std::to_string(n);
  m.adapter = "Ozv offscreen display";
  m.primary = n == 1;
  m.current = Mode{rc.right - rc.left, rc.bottom - rc.top, 32, 60};
  return m;
}

std::vector<Monitor> synthetic() {
  Monitor m = synthetic_at(RECT{0, 0, 1920, 1080}, 1);
  static const Mode kModes[] = {{1024, 720, 32, 60},  {1024, 768, 32, 60},  {1280, 720, 32, 60},
                                {1280, 800, 32, 60},  {1280, 1024, 32, 60}, {1366, 768, 32, 60},
                                {1600, 900, 32, 60},  {1920, 1080, 32, 60}};
  m.modes.assign(std::begin(kModes), std::end(kModes));
  return {m};
}

int bits_of(Uint32 format) {
  int bits = static_cast<int>(SDL_BITSPERPIXEL(format));
  // A 24-bit colour in 32-bit pixels is what the system reports as 32.
  if (bits == 24 && SDL_BYTESPERPIXEL(format) == 4) bits = 32;
  return bits ? bits : 32;
}

std::vector<Monitor> from_sdl() {
  std::vector<Monitor> out;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
    Monitor m;
    m.rc = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
    m.work = RECT{u.x, u.y, u.x + u.w, u.y + u.h};
    char name[32];
    std::snprintf(name, sizeof name, "\\\\.\\DISPLAY%d", i + 1);
    m.name = name;
    const char* dn = SDL_GetDisplayName(i);
    m.adapter = dn ? dn : "Display";
    m.primary = b.x == 0 && b.y == 0;
    SDL_DisplayMode cur{};
    if (SDL_GetCurrentDisplayMode(i, &cur) == 0) m.current = Mode{cur.w, cur.h, bits_of(cur.format), cur.refresh_rate};
    else m.current = Mode{b.w, b.h, 32, 60};
    int nm = SDL_GetNumDisplayModes(i);
    for (int k = 0; k < nm; ++k) {
      SDL_DisplayMode dm{};
      if (SDL_GetDisplayMode(i, k, &dm) != 0) continue;
      Mode mode{dm.w, dm.h, bits_of(dm.format), dm.refresh_rate};
      bool dup = std::any_of(m.modes.begin(), m.modes.end(), [&](const Mode& x) {
        return x.width == mode.width && x.height == mode.height && x.bits == mode.bits && x.hz == mode.hz;
      });
      if (!dup) m.modes.push_back(mode);
    }
    if (m.modes.empty()) m.modes.push_back(m.current);
    std::sort(m.modes.begin(), m.modes.end(), [](const Mode& a, const Mode& x) {
      if (a.width != x.width) return a.width < x.width;
      if (a.height != x.height) return a.height < x.height;
      if (a.bits != x.bits) return a.bits < x.bits;
      return a.hz < x.hz;
    });
    out.push_back(std::move(m));
  }
  if (!out.empty() && std::none_of(out.begin(), out.end(), [](const Monitor& m) { return m.primary; }))
    out[0].primary = true;
  return out;
}

// A copy of the monitors, loading them on first use.
std::vector<Monitor> monitors() {
  // Only the main thread starts the display; another thread asking before
  // that gets the stand-in without it being kept.
  const bool known = detail::video_init() || detail::is_main_thread();
  Monitors& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  if (!m.forTests.empty()) return m.forTests;
  if (!m.loaded) {
    m.list = detail::video_active() && !detail::video_headless() ? from_sdl() : std::vector<Monitor>{};
    if (m.list.empty()) m.list = synthetic();
    m.loaded = known;
  }
  return m.list;
}

HMONITOR handle_of(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x4D00 + index)); }

int index_of(HMONITOR h, size_t count) {
  auto v = reinterpret_cast<std::uintptr_t>(h);
  if (v < 0x4D00 || v >= 0x4D00 + count) return -1;
  return static_cast<int>(v - 0x4D00);
}

size_t primary_index(const std::vector<Monitor>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].primary) return i;
  return 0;
}

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

long long overlap(const RECT& a, const RECT& b) {
  long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

long long distance2(const RECT& r, POINT p) {
  long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

long long rect_distance2(const RECT& a, const RECT& b) {
  long long dx = b.right <= a.left ? a.left - b.right + 1 : b.left >= a.right ? b.left - a.right + 1 : 0;
  long long dy = b.bottom <= a.top ? a.top - b.bottom + 1 : b.top >= a.bottom ? b.top - a.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

HMONITOR fallback(const std::vector<Monitor>& list, DWORD flags, size_t nearest) {
  if (flags == MONITOR_DEFAULTTOPRIMARY) return handle_of(primary_index(list));
  if (flags == MONITOR_DEFAULTTONEAREST) return handle_of(nearest);
  return nullptr;
}

void copy_text(char* dst, size_t size, const std::string& s) {
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(dst, s.data(), n);
  dst[n] = 0;
}

int find_device(const std::vector<Monitor>& list, LPCSTR device) {
  if (!device) return static_cast<int>(primary_index(list));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == device) return static_cast<int>(i);
  return -1;
}

RECT virtual_screen(const std::vector<Monitor>& list) {
  RECT v = list[0].rc;
  for (const Monitor& m : list) {
    v.left = std::min(v.left, m.rc.left);
    v.top = std::min(v.top, m.rc.top);
    v.right = std::max(v.right, m.rc.right);
    v.bottom = std::max(v.bottom, m.rc.bottom);
  }
  return v;
}

}  // namespace

void MonitorsRefresh() {
  Monitors& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.loaded = false;
}

void MonitorsLayoutForTests(const RECT* rects, int count) {
  std::vector<Monitor> list;
  for (int i = 0; rects && i < count; ++i) {
    Monitor m = synthetic_at(rects[i], i + 1);
    m.modes.push_back(m.current);
    list.push_back(std::move(m));
  }
  Monitors& m = M();
  std::lock_guard<std::mutex> g(m.lock);
  m.forTests = std::move(list);
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXPADDEDBORDER: return 4;
    case SM_CYSMCAPTION: return 17;
    case SM_CYMENU: return 20;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 5;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION: return 0;
    default: break;
  }
  std::vector<Monitor> list = monitors();
  const Monitor& p = list[primary_index(list)];
  const RECT v = virtual_screen(list);
  const int grow = 2 * (4 + 4);  // a maximised frame lies just outside the screen
  switch (index) {
    case SM_CXSCREEN: return p.rc.right - p.rc.left;
    case SM_CYSCREEN: return p.rc.bottom - p.rc.top;
    case SM_CXFULLSCREEN: return p.work.right - p.work.left;
    case SM_CYFULLSCREEN: return p.work.bottom - p.work.top - 23;
    case SM_CXMAXIMIZED: return p.work.right - p.work.left + grow;
    case SM_CYMAXIMIZED: return p.work.bottom - p.work.top + grow;
    case SM_CXMAXTRACK: return v.right - v.left + grow;
    case SM_CYMAXTRACK: return v.bottom - v.top + grow;
    case SM_XVIRTUALSCREEN: return v.left;
    case SM_YVIRTUALSCREEN: return v.top;
    case SM_CXVIRTUALSCREEN: return v.right - v.left;
    case SM_CYVIRTUALSCREEN: return v.bottom - v.top;
    case SM_CMONITORS: return static_cast<int>(list.size());
    case SM_SAMEDISPLAYFORMAT:
      return std::all_of(list.begin(), list.end(), [&](const Monitor& m) { return m.current.bits == p.current.bits; })
                 ? 1
                 : 0;
    default: return 0;
  }
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  std::vector<Monitor> list = monitors();
  size_t nearest = 0;
  long long best = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (contains(list[i].rc, pt)) return handle_of(i);
    long long d = distance2(list[i].rc, pt);
    if (best < 0 || d < best) {
      best = d;
      nearest = i;
    }
  }
  return fallback(list, flags, nearest);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  std::vector<Monitor> list = monitors();
  size_t most = 0, nearest = 0;
  long long bestArea = 0, bestDist = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    long long a = overlap(list[i].rc, *rect);
    if (a > bestArea) {
      bestArea = a;
      most = i;
    }
    long long d = rect_distance2(list[i].rc, *rect);
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      nearest = i;
    }
  }
  if (bestArea > 0) return handle_of(most);
  return fallback(list, flags, nearest);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) {
    std::vector<Monitor> list = monitors();
    return flags == MONITOR_DEFAULTTONULL ? nullptr : handle_of(primary_index(list));
  }
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Monitor> list = monitors();
  int i = index_of(monitor, list.size());
  if (i < 0) {
    sys::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Monitor& m = list[static_cast<size_t>(i)];
  info->rcMonitor = m.rc;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  if (info->cbSize == sizeof(MONITORINFOEXA))
    copy_text(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, m.name);
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<Monitor> list = monitors();
  for (size_t i = 0; i < list.size(); ++i) {
    RECT r = list[i].rc;
    if (clip) {
      if (!overlap(r, *clip)) continue;
      r = RECT{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
               std::min(r.bottom, clip->bottom)};
    }
    if (!proc(handle_of(i), nullptr, &r, param)) break;
  }
  return TRUE;
}

BOOL EnumDisplayDevicesA(LPCSTR device, DWORD index, DISPLAY_DEVICEA* out, DWORD) {
  if (!out || out->cb < sizeof(DISPLAY_DEVICEA)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Monitor> list = monitors();
  const DWORD cb = out->cb;
  std::memset(out, 0, sizeof *out);
  out->cb = cb;
  if (!device) {
    if (index >= list.size()) return FALSE;
    const Monitor& m = list[index];
    copy_text(out->DeviceName, sizeof out->DeviceName, m.name);
    copy_text(out->DeviceString, sizeof out->DeviceString, m.adapter);
    out->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (m.primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
    return TRUE;
  }
  int i = -1;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k].name == device) i = static_cast<int>(k);
  if (i < 0 || index != 0) return FALSE;
  copy_text(out->DeviceName, sizeof out->DeviceName, list[static_cast<size_t>(i)].name + "\\Monitor0");
  copy_text(out->DeviceString, sizeof out->DeviceString, "Generic Monitor");
  out->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
  return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD modeNumber, DEVMODEA* out) {
  if (!out) return FALSE;
  std::vector<Monitor> list = monitors();
  int i = find_device(list, device);
  if (i < 0) return FALSE;
  const Monitor& m = list[static_cast<size_t>(i)];
  Mode mode;
  if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS) mode = m.current;
  else if (modeNumber < m.modes.size()) mode = m.modes[modeNumber];
  else return FALSE;
  std::memset(out, 0, sizeof *out);
  copy_text(out->dmDeviceName, sizeof out->dmDeviceName, m.name);
  out->dmSize = sizeof(DEVMODEA);
  out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
  if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS) {
    out->dmFields |= DM_POSITION;
    out->dmPosition = POINT{m.rc.left, m.rc.top};
  }
  out->dmBitsPerPel = static_cast<DWORD>(mode.bits);
  out->dmPelsWidth = static_cast<DWORD>(mode.width);
  out->dmPelsHeight = static_cast<DWORD>(mode.height);
  out->dmDisplayFrequency = static_cast<DWORD>(mode.hz);
  return TRUE;
}

}  // namespace plat::win
