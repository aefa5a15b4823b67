// The Direct3D display device as the window layer uses it beyond the base
// device: making it the drawing target, the main-window region and rectangle
// the layer keeps on it, whether own-buffer windows can draw straight to it,
// and its display mode. The Direct3D back end makes these devices; every
// device its manager lists is one.
#pragma once

#include "core/src/g2d/displaydevice.h"
#include "core/src/g2d/displaydevicemanager.h"

class SwapChainRepository;
class G2DD3D10Device;

class D3D10DisplayDevice : public DisplayDevice {
 public:
  using DisplayDevice::DisplayDevice;

  // Makes the device the current target of drawing.
  virtual void MakeCurrent() = 0;
  // The main-window region (null until the layer creates it; the device
  // deletes it with itself) and the main-window rectangle.
  virtual HRGN GetMainWndRgn() = 0;
  virtual void SetMainWndRgn(HRGN region) = 0;
  virtual void GetMainWndRect(RECT* rect) = 0;
  virtual void SetMainWndRect(const RECT& rect) = 0;
  // Own-buffer windows with WF_DEVICE_SURFACE need no bitmap of their own.
  virtual bool CanDrawDeviceSurface() = 0;
  // The display mode; false (and zeros) when the device has none.
  virtual bool GetDisplayMode(int* width, int* height, int* bitsPerPixel) = 0;
  // The swap chains of the display; null while it has none.
  virtual SwapChainRepository* GetSwapChainRepository() { return nullptr; }
  // The adapter's Direct3D device hands its shared objects over (again after
  // each creation); the display keeps what it needs.
  virtual void TakeDeviceObjects(G2DD3D10Device* device) { (void)device; }
};

// The window layer's view of a device; null for a device of another kind.
inline D3D10DisplayDevice* d3d10_display_device(DisplayDevice* device) {
  return dynamic_cast<D3D10DisplayDevice*>(device);
}

// Whether own-buffer windows with WF_DEVICE_SURFACE can draw straight to the
// device.
inline bool d3d10_can_draw_device_surface(DisplayDevice* device) {
  D3D10DisplayDevice* d3d = d3d10_display_device(device);
  return d3d && d3d->CanDrawDeviceSurface();
}

// The display device at a position of the manager's list, or null.
inline D3D10DisplayDevice* d3d10_display_device(int index) {
  DisplayDeviceManager* manager = display_device_manager();
  return manager && index >= 0 ? d3d10_display_device(manager->GetDevice(static_cast<unsigned>(index))) : nullptr;
}
