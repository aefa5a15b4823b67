// The parts of the shell that start-up calls but that other parts of the
// shell build: the live-position report, the XUI
// main menu's host and the window procedures of the classes start-up
// registers. Each fills its slot when it is built; while a slot is null
// start-up traces the step as absent and goes on.
#pragma once

#include "core/src/platform/sys/mmtimer.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/shell/application_iface.h"


// The live-position record's header and its periodic report (chain 6).
struct LIVE_POSITION_HEADER {
  DWORD size;  // 72
  DWORD version;  // 1
  DWORD reserved1;
  DWORD buildNumber;
  DWORD reserved2;
};
inline LIVE_POSITION_HEADER* (*g_pfnLivePositionHeader)() = nullptr;
inline void (*g_pfnLivePositionReport)(DWORD code, void* data) = nullptr;

// Creates the XUI main menu's host window.
inline void (*g_pfnXuiMainMenuHostCreate)() = nullptr;

// Window procedures: child windows ("DEVURIZO"), floating windows
// ("KYXFLOAT"), child shadows ("VERAVEZAR") and 3-D dialogs ("Ro98ZER3A").
inline WNDPROC g_pfnChildWindowProc = nullptr;
inline WNDPROC g_pfnFloatingWindowProc = nullptr;
inline WNDPROC g_pfnChildShadowWindowProc = nullptr;
inline WNDPROC g_pfnDialog3DWindowProc = nullptr;
