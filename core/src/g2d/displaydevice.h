// One display device: an output (monitor connection) of a graphics adapter.
// The base keeps the device's place, name, rectangle, device window, the
// application windows drawn through it and a few flags, and does the window
// bookkeeping, window hand-over, the XUI notifications and the clipped fill;
// the Direct3D device that derives from it does initialisation, refresh,
// presentation and mode changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/g2d/displaysettings.h"
#include "core/src/platform/sys/wintypes.h"

struct AWIND;
struct IMAGE;
class IG2D;
class ISimXUIDevice;

// A window drawn through a device. Two entries are the same window when their
// handles match and, when both carry a composition handle, those match too.
struct DisplayDeviceWindow {
  HWND hWnd = nullptr;
  HWND hWndComp = nullptr;
  std::string title;

  bool operator==(const DisplayDeviceWindow& other) const {
    if (hWnd != other.hWnd) return false;
    return !hWndComp || !other.hWndComp || hWndComp == other.hWndComp;
  }
};

// Window record events the device sends through the record's service function.
constexpr std::uint32_t DISPLAY_DEVICE_EVENT_OWNER_CHANGED = 6;
constexpr std::uint32_t DISPLAY_DEVICE_EVENT_XUI_RESET = 7;

class DisplayDevice {
 public:
  DisplayDevice(int deviceIndex, int adapterIndex, int outputIndex);
  DisplayDevice(const DisplayDevice&) = delete;
  DisplayDevice& operator=(const DisplayDevice&) = delete;

  // The operations in their order; the abstract ones belong to the Direct3D
  // device.
  virtual int ReservedQuery0() { return 0; }
  virtual int GetAdapterIndex() { return m_adapterIndex; }
  // The monitor's rectangle; all zeros when the monitor cannot be read.
  virtual void GetMonitorRect(RECT* rect);
  virtual void GetMonitorPixelDensity(int* x, int* y);
  virtual void GetMonitorPhysicalSize(int* width, int* height);
  virtual int GetBezelSize() { return m_bezelSize; }
  // {0, 0, width, height} of the device rectangle.
  virtual void GetDeviceClientRect(RECT* rect);
  virtual HWND GetDeviceWindow() { return m_hDeviceWindow; }
  virtual bool IsDirty() { return m_bDirty; }
  virtual void GetModeSize(int* width, int* height);
  virtual const char* GetName() { return m_name.c_str(); }
  virtual unsigned GetHeight() { return m_height; }
  virtual IG2D* GetIG2D() { return m_pG2D; }
  virtual int GetOutputIndex() { return m_outputIndex; }
  virtual int GetMaxPerfBucket() { return 6; }
  virtual int GetDeviceIndex() { return m_deviceIndex; }
  virtual std::uint64_t GetDedicatedVideoMemory() = 0;
  virtual unsigned GetWidth() { return m_width; }
  virtual ISimXUIDevice* GetXUIDevice() { return m_pXUIDevice.load(); }
  virtual bool IsValid() = 0;
  virtual bool IsDeviceLost() { return m_bDeviceLost; }
  virtual bool IsUsingFallbackAdapter() { return m_bFallback; }
  virtual bool HasModeList() { return m_bHasModeList; }
  virtual void AddWindow(HWND hwnd);
  virtual void TakeWindowOwnership(AWIND* window);
  virtual void ReleaseRegion();
  virtual HRGN GetRegion();
  virtual bool InvalidateForFullScreen();
  virtual void SetDirtyRect(const RECT* rect);
  virtual void SetDirty(bool dirty) { m_bDirty = dirty; }
  virtual void UpdateDeviceRect();
  // Fills a rectangle clipped to the device; false when nothing is left of it.
  virtual bool Fill(int x, int y, int width, int height, std::uint32_t colour);
  // Null fills the whole device.
  virtual bool FillRect(const RECT* rect, std::uint32_t colour) = 0;
  virtual void FlipBegin() = 0;
  // The OR of the window flags of the windows drawn in the frame.
  virtual void FlipEnd(std::uint32_t presentedFlags) = 0;
  // RGB rows top-down, 3 bytes a pixel, in a block made with new[] that the
  // caller frees with delete[].
  virtual HRESULT GetFrontBufferImage(unsigned* width, unsigned* height, unsigned* size,
                                      std::uint8_t** image) = 0;
  virtual void Present(const RECT* source, const RECT* dest, HWND window, int flags) = 0;
  virtual bool SetPanic(bool panic);
  virtual void SetUsingFallbackAdapter(bool fallback) { m_bFallback = fallback; }
  virtual int SetXUIDevice(ISimXUIDevice* device);
  virtual int ReservedQuery1() = 0;
  virtual int ReservedQuery2() = 0;
  virtual void FlushRenderTargetCache() = 0;
  virtual void ReloadShaders() = 0;
  virtual void PreloadShaders() = 0;
  virtual ~DisplayDevice();
  virtual bool ReservedQuery3() = 0;
  virtual bool ReservedQuery4() = 0;
  virtual void DetachWindows();
  virtual void RemoveWindow(HWND hwnd);
  virtual int ReservedQuery5() = 0;
  virtual int ReservedQuery6() = 0;
  virtual int InitDevice() = 0;
  virtual void Refresh() = 0;
  virtual int UpdatePendingModeChange() { return 0; }
  virtual int ApplyPendingModeChange();
  virtual int ReservedQuery7() = 0;
  virtual bool IsHardware() { return false; }
  virtual void OnSettingsChanged() {}

  void NotifyXUIWindows();
  void ResetXUIDevice();

  // What the manager and tests read of the bookkeeping.
  const std::vector<DisplayDeviceWindow>& GetWindows() const { return m_windows; }
  const std::vector<DisplayDeviceWindow>& GetAppliedWindows() const { return m_appliedWindows; }
  HMONITOR GetMonitor() const { return m_hMonitor; }
  const RECT& GetDeviceRect() const { return m_rcDevice; }
  const RECT& GetDirtyRect() const { return m_rcDirty; }
  bool IsPanic() const { return m_bPanic; }

  // The display settings: the modes the back end enumerated and the chosen
  // full-screen mode, mip bias, options and bezel size.
  const std::vector<DisplayMode>& GetModes() const { return m_modes; }
  const char* GetModeText() const { return m_modeText.c_str(); }
  void SetModeText(const char* text) { m_modeText = text ? text : ""; }
  int GetMipBias() const { return m_mipBias; }
  void SetMipBias(int mipBias) { m_mipBias = mipBias; }
  std::uint64_t GetOptions() const { return m_options; }
  void SetOptions(std::uint64_t options) { m_options = options; }
  void SetBezelSize(int bezelSize) { m_bezelSize = bezelSize; }

  // The manager binds the device to a window and to its adapter's G2D device.
  void SetDeviceWindow(HWND hwnd) { m_hDeviceWindow = hwnd; }
  void ClearDeviceRect() { m_rcDevice = RECT{}; }
  void SetG2D(IG2D* device) { m_pG2D = device; }

 protected:
  std::vector<DisplayMode> m_modes;
  std::vector<DisplayDeviceWindow> m_windows;
  std::vector<DisplayDeviceWindow> m_appliedWindows;
  std::string m_name;
  std::string m_modeText;  // "1024x720x32"
  int m_deviceIndex;
  int m_adapterIndex;
  int m_outputIndex;
  HMONITOR m_hMonitor = nullptr;
  HWND m_hDeviceWindow = nullptr;
  RECT m_rcDevice{};
  RECT m_rcDirty{};
  HRGN m_hRedirectRegion = nullptr;
  bool m_bPanic = false;
  bool m_bHasModeList = false;
  bool m_bDeviceLost = false;
  bool m_bDirty = true;
  bool m_bFallback = false;
  unsigned m_width = 0;
  unsigned m_height = 0;
  unsigned m_modeWidth = 0;
  unsigned m_modeHeight = 0;
  unsigned m_modeBits = 0;
  int m_mipBias = 4;
  int m_bezelSize = 0;
  std::atomic<ISimXUIDevice*> m_pXUIDevice{nullptr};
  IG2D* m_pG2D = nullptr;  // the manager owns it
  std::uint64_t m_options = 0;
};

// The window surface helpers of the shell's window drawing: 0 on success, -1
// for a window without a usable device, else what the G2D device answers.
int SetCurrentDevice(AWIND* window);
int LockSurface(AWIND* window, IMAGE* surface);
int UnlockSurface(AWIND* window);
