// The display device operations that the window procedures call beyond
// the window layer's device interface: re-reading a device's client area,
// the tooltip a device draws in full screen, its panic flag, and dropping
// the device list. Filled by the Direct3D back end; while an entry is empty
// the call does nothing, as there is no device to act on.
#pragma once

#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/sys/wintypes.h"

class D3D10DisplayDevice;
