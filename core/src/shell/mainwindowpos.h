// Where the main window opens: on the monitor it was closed on, at its
// place there, while that monitor exists and has at least 1024 x 720
// pixels; otherwise centred on a good monitor at a default size. The saved
// place is [MAIN] Location: "left,top,right,bottom,device" relative to the
// top-left corner of the monitor's work area.
#pragma once

#include "core/src/platform/win/monitor.h"

constexpr int MAIN_WINDOW_MIN_WIDTH = 1024;
constexpr int MAIN_WINDOW_MIN_HEIGHT = 720;
// No monitor has the minimum size.
constexpr HRESULT MAINWND_E_NO_USABLE_MONITOR = 0xB0002;

// Fills `rect` with the main window's outer rectangle; `monitor` is the
// splash window's monitor or null. 0, or the failure of
// PickMonitorForMainWindow.
HRESULT DetermineMainWindowPos(HMONITOR monitor, RECT* rect);
// `wanted`: cbSize 72 and szDevice set, or cbSize 0 for none. Both records
// are filled, a cbSize of 72 marking a valid one. 0 when one is valid,
// MAINWND_E_NO_USABLE_MONITOR when neither is.
HRESULT PickMonitorForMainWindow(MONITORINFOEXA* wanted, MONITORINFOEXA* fallback);
BOOL ConsiderMonitor(HMONITOR monitor, HDC dc, RECT* clip, LPARAM search);
bool HasEnoughPixels(const RECT* rect);
// `deviceName` (optional) gets the monitor's name (32 bytes); `rect` is
// moved by minus the work area's top-left corner. 1, or 0 for a monitor
// that is null or cannot be read.
int MakeRectRelativeToMonitorWorkspace(HMONITOR monitor, char* deviceName, RECT* rect);
// Moves `rect`, keeping its size, to the centre of the monitor.
void CenterRectOnMonitor(HMONITOR monitor, RECT* rect);
// 1 when the user declined or the display settings were opened; E_FAIL for
// another code or when they did not open.
HRESULT PromptChangeDisplaySettings(HRESULT code);
// Opens the system's display settings and waits until they close; non-zero
// on success.
int OpenDisplaySettings();

// Tests: the monitors and metrics the placement asks (null: the window
// layer's).
struct MAINWND_MONITOR_API {
  BOOL (*enumDisplayMonitors)(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM param);
  BOOL (*getMonitorInfo)(HMONITOR monitor, MONITORINFO* info);
  int (*getSystemMetrics)(int index);
};
void mainwindowpos_monitor_api_set_for_test(const MAINWND_MONITOR_API* api);
