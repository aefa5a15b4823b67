// Notification of HID device arrival and removal for a window.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Registers `window` for WM_DEVICECHANGE about HID device interfaces; a
// second call replaces the kept handle (the first registration stays).
void device_notification_register(HWND window);
