// The display device manager: owns every display device (one per output of
// an adapter) and every G2D device (one per working adapter), builds that
// list once, binds the application's windows to the devices, keeps a device
// window over each secondary monitor in full screen, and answers the look-ups
// by index, name, device window, window placement and screen rectangle. The
// Direct3D manager derives from it and enumerates the adapters.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/g2d/displaydevice.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/platform/sys/wintypes.h"

class IG2D;

// Build results.
constexpr int DISPLAY_BUILD_NO_DEVICE = 0x20001;
constexpr int DISPLAY_BUILD_SKIPPED = 0x40002;
constexpr int DISPLAY_BUILD_FAILED = -1;

// The graphics start-up failure code that application start-up raises.
constexpr int DISPLAY_FATAL_STARTUP = 1;

class DisplayDeviceManager {
 public:
  DisplayDeviceManager() = default;
  DisplayDeviceManager(const DisplayDeviceManager&) = delete;
  DisplayDeviceManager& operator=(const DisplayDeviceManager&) = delete;

  // The manager; asserts that it exists.
  static DisplayDeviceManager* Instance();

  virtual DisplayDevice* GetDevice(unsigned index);
  virtual const std::vector<D3D10DisplayDevice*>* GetAdapterDisplayDevices(unsigned index);
  virtual HWND GetDeviceWindow(unsigned uAdapter);
  virtual int ReservedQuery0() = 0;
  virtual unsigned GetDeviceCount() { return static_cast<unsigned>(m_devCtnr.size()); }
  // Null for an index outside the list.
  virtual IG2D* GetG2DDevice(unsigned index);
  virtual unsigned GetG2DDeviceCount() { return static_cast<unsigned>(m_g2dDevices.size()); }
  virtual int BuildDevices();
  virtual void ForgetDevices();
  virtual void GetDeviceClientRect(unsigned uAdapter, RECT* rect);
  virtual DisplayDevice* GetDeviceFromDeviceWindow(HWND hwnd);
  virtual DisplayDevice* GetDeviceFromWindowPlacement(HWND hwnd);
  virtual DisplayDevice* GetDeviceFromScreenRect(const RECT& rect);
  virtual HRESULT GetFrontBufferImage(HWND hwnd, unsigned* width, unsigned* height, unsigned* size,
                                      std::uint8_t** image);
  virtual int GetMaxPerfBucket();
  // The class of the windows the manager puts over secondary monitors.
  virtual const char* GetDeviceWindowClassName();
  virtual std::uint64_t GetMinDedicatedVideoMemory();
  virtual int RefreshDevices();
  virtual void PreloadShaders();
  virtual void Shutdown();
  virtual void Initialize();
  virtual bool CanRebuildDevices() { return true; }
  virtual void AddDevice(DisplayDevice* device) { m_devCtnr.push_back(device); }
  virtual void AddG2DDevice(IG2D* device) { m_g2dDevices.push_back(device); }
  virtual ~DisplayDeviceManager() = default;
  virtual int BuildDeviceList() = 0;
  virtual void RemoveDevices();

  // True: do not build.
  bool PreBuildDevices();
  int ValidateDevices(int hr, bool bMarkOthersFallback);
  int PostBuildDevices(int hr);
  void RefreshDeviceWindows(std::vector<HWND>* toDestroy);
  int InternalRefreshDevices();
  unsigned GetMinNumSkinMatrices();
  DisplayDevice* GetDeviceByName(const char* name);
  void OnDeviceWindowDestroyed(HWND hwnd);
  static LRESULT DeviceWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  DisplayDevice* GetMainDevice() const { return m_pMainDevice; }
  bool IsFullScreen() const { return m_bFullScreen; }
  bool IsInBuildDeviceList() const { return m_bInBuildDisplayDeviceList; }
  bool AreDevicesBuilt() const { return m_bDevicesBuilt; }

 protected:
  std::vector<DisplayDevice*> m_devCtnr;
  // The G2D base devices, through their interface.
  std::vector<IG2D*> m_g2dDevices;
  DisplayDevice* m_pMainDevice = nullptr;
  bool m_bFullScreen = false;
  bool m_bDoForgetDevices = false;
  bool m_bInBuildDisplayDeviceList = false;
  bool m_bDoRefreshDevices = false;
  bool m_bDevicesBuilt = false;
};

// The manager; null until the G2D start-up creates it and after it is
// destroyed.
inline DisplayDeviceManager* g_pDisplayDeviceManager = nullptr;
inline DisplayDeviceManager* display_device_manager() { return g_pDisplayDeviceManager; }

// Asserts that the manager exists; its RefreshDevices, 0 without it.
int display_devices_refresh();

// The G2D start-up calls these once it made the manager and before it
// destroys it: they fill and empty the device entries of the shell's table.
void display_devices_services_fill();
void display_devices_services_clear();
