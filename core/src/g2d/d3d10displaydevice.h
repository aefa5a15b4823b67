// The display devices of the Direct3D back end as the window layer uses them:
// each device's window, adapter, graphics device, client area, the regions
// and flags the window layer keeps on it, its fills and presentation; and
// the manager's look-ups by window and its refresh. The back end's manager
// is the one in g_pDisplayDeviceManager; d3d10_display_device_manager()
// gives its full interface, or null while there is none.
#pragma once

#include <cstdint>

#include "core/src/g2d/displaydevicemanager.h"
#include "core/src/platform/sys/wintypes.h"

class IG2D;

class D3D10DisplayDevice : public DisplayDevice {
 public:
  virtual HWND GetDeviceWindow() = 0;
  virtual int GetAdapterIndex() = 0;
  // Direct3D and the graphics device exist.
  virtual bool IsValid() = 0;
  virtual bool IsDeviceLost() = 0;
  virtual IG2D* GetIG2D() = 0;
  // Makes the device the current target of drawing.
  virtual void MakeCurrent() = 0;
  // Registers a window that the device shows.
  virtual void AddWindow(HWND hwnd) = 0;
  // (0, 0, width, height) of the device's client area.
  virtual void GetClientRect(RECT* rect) = 0;

  // Kept for the window layer: the main-window region (null until the
  // layer creates it; the device deletes it with itself), the main-window
  // rectangle and the dirty flag.
  virtual HRGN GetMainWndRgn() = 0;
  virtual void SetMainWndRgn(HRGN region) = 0;
  virtual void GetMainWndRect(RECT* rect) = 0;
  virtual void SetMainWndRect(const RECT& rect) = 0;
  virtual bool IsDirty() = 0;
  virtual void SetDirty(bool dirty) = 0;

  // Colours are ARGB.
  virtual void Fill(int x, int y, int width, int height, std::uint32_t color) = 0;
  // Null fills the whole device.
  virtual void FillRect(const RECT* rect, std::uint32_t color) = 0;
  virtual void FlipBegin() = 0;
  // The OR of the window flags of the windows drawn in the frame.
  virtual void FlipEnd(std::uint32_t presentedFlags) = 0;
  virtual void Present(const RECT* source, const RECT* dest, HWND window, int flags) = 0;
  virtual bool IsUsingFallbackAdapter() = 0;
  // Own-buffer windows with WF_DEVICE_SURFACE need no bitmap of their own.
  virtual bool CanDrawDeviceSurface() = 0;
  // The display mode; false (and zeros) when the device has none.
  virtual bool GetDisplayMode(int* width, int* height, int* bitsPerPixel) = 0;
  // Reloads the device's own shaders after a shader reload request.
  virtual void ReloadShaders() = 0;

 protected:
  ~D3D10DisplayDevice() = default;
};

class D3D10DisplayDeviceManager : public DisplayDeviceManager {
 public:
  // Device windows and devices by adapter index; null (FALSE) when none.
  virtual HWND GetDeviceWindow(int adapter) = 0;
  virtual BOOL GetDeviceClientRect(int adapter, RECT* rect) = 0;
  virtual D3D10DisplayDevice* GetDeviceFromDeviceWindow(HWND deviceWindow) = 0;
  // The device whose screen area shows the window.
  virtual D3D10DisplayDevice* GetDeviceFromWindowPlacement(HWND hwnd) = 0;
  // Rebuilds the devices, then tells the UI manager
  // (UIManagerImpl::fixupDisplayAdapterIndex).
  virtual void RefreshDevices() = 0;
  // The graphics devices, one per adapter.
  virtual int GetNumGraphicsDevices() = 0;
  virtual IG2D* GetGraphicsDevice(int index) = 0;

 protected:
  ~D3D10DisplayDeviceManager() = default;
};

inline D3D10DisplayDeviceManager* d3d10_display_device_manager() {
  return dynamic_cast<D3D10DisplayDeviceManager*>(g_pDisplayDeviceManager);
}

// The display device at a position of the manager's list, or null.
inline D3D10DisplayDevice* d3d10_display_device(int index) {
  return g_pDisplayDeviceManager ? dynamic_cast<D3D10DisplayDevice*>(g_pDisplayDeviceManager->GetDevice(index))
                                 : nullptr;
}
