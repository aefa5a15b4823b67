// What the display devices use of the XUI integration: its start-up, the XUI
// device each display device holds, the runtime's device that is told which
// adapter to use, and the XUI window a native window carries. While the
// integration is not there its start-up succeeds with nothing to do, there is
// no runtime device and no window carries an XUI window.
#pragma once

#include "core/src/dialogs/dialogs_services.h"
#include "core/src/dialogs/simxuiwindow_iface.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/win/window.h"

// The XUI device of a display device (reference-counted).
class ISimXUIDevice {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Drops its drawing resources (cached objects, drawing context, texture).
  virtual void ReleaseResources() = 0;

 protected:
  ~ISimXUIDevice() = default;
};

// The runtime device's interface that takes the adapter it draws on.
struct IXuiDeviceAdapter : IUnknown {
  virtual void SetAdapterIndex(int adapter) = 0;

 protected:
  ~IXuiDeviceAdapter() = default;
};
inline constexpr IID IID_IXuiDeviceAdapter = {
    0x5C218A8E, 0xC1FD, 0x4899, {0x82, 0x22, 0x67, 0x53, 0xE2, 0xE6, 0x2A, 0x56}};

// SimXUI_Init: 0 when the integration is absent (nothing to start).
inline int simxui_init() {
  auto* fn = g_DialogsServices.SimXUIInit;
  return fn ? fn() : 0;
}

// XuiGetDevice: null when the integration is absent.
inline IUnknown* xui_get_device() {
  auto* fn = g_DialogsServices.XuiGetDevice;
  return fn ? fn() : nullptr;
}

// The XUI window a native window carries in its "SimXUIWindow" property, or
// null.
inline ISimXUIWindow* simxui_window_of(HWND hwnd) {
  return hwnd ? static_cast<ISimXUIWindow*>(plat::win::GetPropA(hwnd, SIM_XUI_WINDOW_PROP)) : nullptr;
}
