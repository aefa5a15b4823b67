// What the application shell needs of the graphics device and the Direct3D
// back end at start-up, in screen-mode switches and at shutdown. Filled when
// they are built into the program; while a slot is null the shell takes its
// no-graphics path.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// graphics_settings_read: [GRAPHICS] before the devices are enumerated; may
// request exit.
inline void (*g_pfnGraphicsSettingsRead)() = nullptr;
// DisplayDeviceManager::EnumerateDevices: 0 when done or already done, -1
// when the graphics layer cannot start, else the build's status.
inline int (*g_pfnDisplayDevicesEnumerate)() = nullptr;
// DisplayDeviceManager::LateStartDevices.
inline void (*g_pfnDisplayDevicesLateStart)() = nullptr;
// DisplayDeviceManager::Shutdown.
inline void (*g_pfnDisplayDevicesShutdown)() = nullptr;
// Rendering2D::DrawObjectFactory::Delete.
inline void (*g_pfnDrawObjectFactoryDelete)() = nullptr;
// The draw object factory's default background brush.
inline HBRUSH (*g_pfnDefaultBackgroundBrush)() = nullptr;
