// The display device operations that the window procedures call beyond
// the window layer's device interface: re-reading a device's client area,
// the tooltip a device draws in full screen, its panic flag, and dropping
// the device list. Filled by the Direct3D back end; while a slot is empty
// the call does nothing, as there is no device to act on.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class D3D10DisplayDevice;

// DisplayDevice::UpdateDeviceRect: re-reads the device window's client
// rectangle and resizes the back buffers.
inline void (*g_pfnDisplayDeviceUpdateRect)(D3D10DisplayDevice* device) = nullptr;
// The device's tooltip: draws `text` in `rect` (device-window client
// coordinates); with neither, removes the drawn tooltip.
inline void (*g_pfnDisplayDeviceTooltip)(D3D10DisplayDevice* device, const RECT* rect, const char* text) = nullptr;
// The device's panic operation: 1 marks it for an emergency exit from full
// screen.
inline void (*g_pfnDisplayDevicePanic)(D3D10DisplayDevice* device, int panic) = nullptr;
// DisplayDeviceManager::ForgetDevices: drops the device list.
inline void (*g_pfnDisplayDevicesForget)() = nullptr;
