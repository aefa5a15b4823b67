#include "core/src/shell/mainwindowpos.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/text/languagestrings.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/window.h"
#include "core/src/api/text/safeformat.h"
#include "core/src/shell/startupstate.h"

OZV_DBG_OBJ(0);

namespace {

constexpr UINT IDS_ALERT_BELOW_MINIMUM_DISPLAYRES = 2865;
constexpr DWORD MONITOR_INFO_EX_SIZE = sizeof(MONITORINFOEXA);

const MAINWND_MONITOR_API kWindowLayer{plat::win::EnumDisplayMonitors, plat::win::GetMonitorInfoA,
                                       plat::win::GetSystemMetrics};

struct PosState {
  const MAINWND_MONITOR_API* api = &kWindowLayer;
};
PosState s;

// What the monitor enumeration looks for and what it found.
struct MonitorSearch {
  char wanted[CCHDEVICENAME];
  bool primarySeen;
  bool keepEnumerating;
  MONITORINFOEXA fallback;
  MONITORINFOEXA found;
};

bool names_equal(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

void copy_name(char* dst, const char* src) {
  std::snprintf(dst, CCHDEVICENAME, "%s", src);
}

bool rect_is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool monitor_info(HMONITOR monitor, MONITORINFOEXA* info) {
  std::memset(info, 0, sizeof *info);
  info->cbSize = MONITOR_INFO_EX_SIZE;
  return s.api->getMonitorInfo(monitor, reinterpret_cast<MONITORINFO*>(info)) != FALSE;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "left,top,right,bottom,device" as the settings keep the window's place:
// the number of fields read, in order, as a scan of "%d,%d,%d,%d,%31s"
// counts them. The device name is read into 31 characters at most: a
// longer one in a damaged settings file names no monitor instead of
// overrunning.
int ScanLocation(const char* text, RECT* rect, char* device) {
  LONG* const sides[4] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && *p++ != ',') return i;
    long long v = 0;
    const char* end = text_scan_integer(p, 10, &v);
    if (end == p) return i;
    *sides[i] = static_cast<LONG>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
    p = end;
  }
  if (*p++ != ',') return 4;
  while (IsBlank(*p)) ++p;
  int n = 0;
  for (; n < 31 && p[n] && !IsBlank(p[n]); ++n) device[n] = p[n];
  if (n == 0) return 4;
  device[n] = '\0';
  return 5;
}

}  // namespace

bool HasEnoughPixels(const RECT* rect) {
  OZV_ASSERT(rect);
  if (!rect) return false;
  return rect->right - rect->left >= MAIN_WINDOW_MIN_WIDTH && rect->bottom - rect->top >= MAIN_WINDOW_MIN_HEIGHT;
}

BOOL ConsiderMonitor(HMONITOR monitor, HDC, RECT*, LPARAM param) {
  auto* search = reinterpret_cast<MonitorSearch*>(param);
  MONITORINFOEXA info;
  if (!monitor_info(monitor, &info)) return TRUE;
  const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  OZV_TRACE(3, "ConsiderMonitor: '%s' rcMon(%d,%d,%d,%d) rcWork(%d,%d,%d,%d)%s\n", info.szDevice,
            info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom, info.rcWork.left,
            info.rcWork.top, info.rcWork.right, info.rcWork.bottom, primary ? " PRIMARY" : "");
  if (primary) search->primarySeen = true;
  // The primary monitor, when large enough, always wins the fallback.
  if (HasEnoughPixels(&info.rcMonitor) && (primary || search->fallback.cbSize == 0)) search->fallback = info;
  if (search->wanted[0] == '\0')
    return (search->primarySeen && search->fallback.cbSize != 0 && !search->keepEnumerating) ? FALSE : TRUE;
  if (!names_equal(search->wanted, info.szDevice)) return TRUE;
  search->wanted[0] = '\0';
  if (!HasEnoughPixels(&info.rcMonitor)) return TRUE;
  search->found = info;
  return search->keepEnumerating ? TRUE : FALSE;
}

HRESULT PickMonitorForMainWindow(MONITORINFOEXA* wanted, MONITORINFOEXA* fallback) {
  MonitorSearch search;
  std::memset(&search, 0, sizeof search);
  if (wanted && wanted->cbSize == MONITOR_INFO_EX_SIZE) copy_name(search.wanted, wanted->szDevice);
  if (wanted) wanted->cbSize = 0;
  // Monitors of different colour formats: every one must be seen, since the
  // first good one may not be the one wanted.
  search.keepEnumerating = s.api->getSystemMetrics(SM_SAMEDISPLAYFORMAT) == 0;
  s.api->enumDisplayMonitors(nullptr, nullptr, ConsiderMonitor, reinterpret_cast<LPARAM>(&search));
  if (wanted) *wanted = search.found;
  if (fallback) *fallback = search.fallback;
  return (search.found.cbSize == MONITOR_INFO_EX_SIZE || search.fallback.cbSize == MONITOR_INFO_EX_SIZE)
             ? S_OK
             : MAINWND_E_NO_USABLE_MONITOR;
}

HRESULT DetermineMainWindowPos(HMONITOR monitor, RECT* out) {
  char location[MAX_PATH + 1] = "";
  configuration_string_get("MAIN", "Location", location, sizeof location);
  RECT rect{};
  MONITORINFOEXA wanted;
  std::memset(&wanted, 0, sizeof wanted);
  const int fields = ScanLocation(location, &rect, wanted.szDevice);
  if (fields < 5) {
    OZV_TRACE(3,
              "DetermineMainWindowPos: Invalid or no main window 'Location' string read from .CFG. Restoring "
              "defaults.\n");
    rect = RECT{};
    std::memset(&wanted, 0, sizeof wanted);
    if (monitor) monitor_info(monitor, &wanted);
  } else {
    wanted.cbSize = MONITOR_INFO_EX_SIZE;
  }

  MONITORINFOEXA fallback;
  const HRESULT hr = PickMonitorForMainWindow(&wanted, &fallback);
  if (hr != S_OK) return hr;

  const MONITORINFOEXA* chosen = &wanted;
  if (wanted.cbSize != MONITOR_INFO_EX_SIZE) {
    OZV_ASSERT(fallback.cbSize == MONITOR_INFO_EX_SIZE);
    chosen = &fallback;
    rect = RECT{};
  } else {
    rect.left += wanted.rcWork.left;
    rect.right += wanted.rcWork.left;
    rect.top += wanted.rcWork.top;
    rect.bottom += wanted.rcWork.top;
    const RECT screen{s.api->getSystemMetrics(SM_XVIRTUALSCREEN), s.api->getSystemMetrics(SM_YVIRTUALSCREEN),
                      s.api->getSystemMetrics(SM_XVIRTUALSCREEN) + s.api->getSystemMetrics(SM_CXVIRTUALSCREEN),
                      s.api->getSystemMetrics(SM_YVIRTUALSCREEN) + s.api->getSystemMetrics(SM_CYVIRTUALSCREEN)};
    OZV_TRACE(3, "DetermineMainWindowPos: Virtual screen = (%d,%d,%d,%d)\n", screen.left, screen.top, screen.right,
              screen.bottom);
    if (rect.left < screen.left || rect.left >= screen.right || rect.top < screen.top || rect.top >= screen.bottom) {
      rect = RECT{};
      const bool foundPrimary = (wanted.dwFlags & MONITORINFOF_PRIMARY) != 0;
      const bool fallbackPrimary =
          fallback.cbSize == MONITOR_INFO_EX_SIZE && (fallback.dwFlags & MONITORINFOF_PRIMARY) != 0;
      if (!foundPrimary && fallbackPrimary) chosen = &fallback;
    }
  }

  if (rect_is_empty(rect)) {
    const RECT& mon = chosen->rcMonitor;
    const int monWidth = mon.right - mon.left;
    const int monHeight = mon.bottom - mon.top;
    int width = MAIN_WINDOW_MIN_WIDTH;
    int height = MAIN_WINDOW_MIN_HEIGHT;
    if (monWidth <= MAIN_WINDOW_MIN_WIDTH) {
      width = monWidth * 3 / 4;
      height = monHeight * 3 / 4;
    }
    rect.left = chosen->rcWork.left + (monWidth - width) / 2;
    rect.top = chosen->rcWork.top + (monHeight - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    plat::win::AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, TRUE);
  }
  OZV_ASSERT(out);
  if (out) *out = rect;
  return S_OK;
}

int MakeRectRelativeToMonitorWorkspace(HMONITOR monitor, char* deviceName, RECT* rect) {
  OZV_ASSERT_MSG(monitor, "hMon");
  if (!monitor) return 0;
  MONITORINFOEXA info;
  if (!monitor_info(monitor, &info)) {
    OZV_TRACE(3, "MakeRectRelativeToMonitorWorkspace: Unable to GetMonitorInfo for hMonitor == 0x%08X\n",
              static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(monitor)));
    return 0;
  }
  if (deviceName) {
    const int n = std::snprintf(deviceName, CCHDEVICENAME, "%s", info.szDevice);
    OZV_ASSERT(n >= 0 && n < CCHDEVICENAME);
  }
  if (rect) {
    rect->left -= info.rcWork.left;
    rect->right -= info.rcWork.left;
    rect->top -= info.rcWork.top;
    rect->bottom -= info.rcWork.top;
  }
  return 1;
}

void CenterRectOnMonitor(HMONITOR monitor, RECT* rect) {
  if (!rect) return;
  MONITORINFOEXA info;
  if (!monitor || !monitor_info(monitor, &info)) return;
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  rect->left = info.rcMonitor.left + (info.rcMonitor.right - info.rcMonitor.left - width) / 2;
  rect->top = info.rcMonitor.top + (info.rcMonitor.bottom - info.rcMonitor.top - height) / 2;
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
}

HRESULT PromptChangeDisplaySettings(HRESULT code) {
  if (code != MAINWND_E_NO_USABLE_MONITOR) return E_FAIL;
  char format[512] = "";
  language_string_get(IDS_ALERT_BELOW_MINIMUM_DISPLAYRES, format, sizeof format);
  OZV_ASSERT(format[0] != '\0');
  char text[512] = "";
  // The text comes from the language file: it may ask for the two sizes,
  // nothing else.
  if (format_is_safe(format, "dix", 2))
    std::snprintf(text, sizeof text, format, MAIN_WINDOW_MIN_WIDTH, MAIN_WINDOW_MIN_HEIGHT);
  else
    std::snprintf(text, sizeof text, "%s", format);
  const STARTUP_STATE& state = startup_state();
  if (!state.errorCallback) return E_FAIL;
  const int answer = state.errorCallback(0, text, state.caption, plat::win::MB_YESNO, 101);
  if (answer != plat::win::IDYES) return 1;
  return OpenDisplaySettings() ? 1 : E_FAIL;
}

int OpenDisplaySettings() {
  // The system's display settings applet is a Windows program; this system
  // has no common one to start and wait for.
  OZV_TRACE(3, "OpenDisplaySettings: no display settings program on this system\n");
  return 0;
}

void mainwindowpos_monitor_api_set_for_test(const MAINWND_MONITOR_API* api) { s.api = api ? api : &kWindowLayer; }
