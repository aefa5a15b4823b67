// Display device and manager doubles: every operation the Direct3D back end
// supplies answers its neutral value (nothing drawn, no image, no video
// memory). Tests derive from them and override what they record.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/displaydevicemanager.h"

namespace ozv_test {

class DisplayDeviceDouble : public D3D10DisplayDevice {
 public:
  DisplayDeviceDouble(int deviceIndex = 0, int adapterIndex = 0, int outputIndex = 0)
      : D3D10DisplayDevice(deviceIndex, adapterIndex, outputIndex) {}

  // What the Direct3D device sets on its own.
  void SetName(const char* name) { m_name = name; }
  void SetMonitor(HMONITOR monitor) { m_hMonitor = monitor; }
  void SetSize(unsigned width, unsigned height) {
    m_width = width;
    m_height = height;
  }
  void SetModeList(bool has) { m_bHasModeList = has; }
  void SetModes(std::vector<DisplayMode> modes) { m_modes = std::move(modes); }
  // The Direct3D device is a hardware device.
  bool hardware = true;
  bool IsHardware() override { return hardware; }

  std::uint64_t GetDedicatedVideoMemory() override { return 0; }
  bool IsValid() override { return true; }
  bool FillRect(const RECT*, std::uint32_t) override { return true; }
  void FlipBegin() override {}
  void FlipEnd(std::uint32_t) override {}
  HRESULT GetFrontBufferImage(unsigned*, unsigned*, unsigned*, std::uint8_t**) override { return E_FAIL; }
  void Present(const RECT*, const RECT*, HWND, int) override {}
  int ReservedQuery1() override { return 0; }
  int ReservedQuery2() override { return 0; }
  void FlushRenderTargetCache() override {}
  void ReloadShaders() override {}
  void PreloadShaders() override {}
  bool ReservedQuery3() override { return false; }
  bool ReservedQuery4() override { return true; }
  int ReservedQuery5() override { return 0; }
  int ReservedQuery6() override { return 0; }
  int InitDevice() override { return 0; }
  void Refresh() override {}
  int ReservedQuery7() override { return 0; }

  void MakeCurrent() override {}
  HRGN GetMainWndRgn() override { return nullptr; }
  void SetMainWndRgn(HRGN) override {}
  void GetMainWndRect(RECT* rect) override { *rect = RECT{}; }
  void SetMainWndRect(const RECT&) override {}
  bool CanDrawDeviceSurface() override { return false; }
  bool GetDisplayMode(int* width, int* height, int* bits) override {
    *width = *height = *bits = 0;
    return false;
  }
};

class DisplayDeviceManagerDouble : public DisplayDeviceManager {
 public:
  int ReservedQuery0() override { return 0; }
  int BuildDeviceList() override { return DISPLAY_BUILD_NO_DEVICE; }
};

}  // namespace ozv_test
