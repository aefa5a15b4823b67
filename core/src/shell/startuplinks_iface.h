// What start-up shares with modules that sit elsewhere: the live-position
// record's header, which start-up fills, and the XUI main menu's host,
// whose entry the menu bar fills when it starts (while it is null start-up
// traces the step as absent and goes on).
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// The live-position record's header.
struct LIVE_POSITION_HEADER {
  DWORD size;  // 72
  DWORD version;  // 1
  DWORD reserved1;
  DWORD buildNumber;
  DWORD reserved2;
};
