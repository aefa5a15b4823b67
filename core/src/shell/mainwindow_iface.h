// What the core needs of the main window, which the application shell
// builds. Until the shell creates it the pointer stays null and callers take
// their no-window path.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

// The main window's window class.
inline constexpr char MAIN_WINDOW_CLASS[] = "VADORIZ";

// Sent to the main window by the assertion reporter: wParam 0 before an
// assertion box is shown (lParam points to the box's parameters), wParam 1
// before the process ends after Abort.
constexpr UINT WM_L_PANIC = WM_USER + 0x70;

// Posted to the main window to reset the display devices after a settings
// change.
constexpr UINT WM_L_D3D_RESET = WM_USER + 0x6F;

// The full-screen command.
constexpr UINT IDM_FULLSCREEN = 0x1501;

// The box parameters that come with WM_L_PANIC (wParam 0).
struct PANIC_BOX_PARAMS {
  HWND owner;
  const char* text;
  const char* caption;
  UINT type;
};

// The main window object. The window belongs to the primary thread, which
// creates it and runs its messages.
class IMainWindow {
 public:
  virtual bool IsFullScreen() = 0;
  virtual HWND GetHWnd() = 0;
  // The window's message switch; `handled` tells whether it took the message.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) = 0;
  // What the window layer reads; a window that does not say is windowed,
  // idle, inactive and in no UI mode.
  virtual bool IsSwitchingScreenMode() { return false; }
  virtual bool IsAppActive() { return false; }
  // MDA mode: 0 none, 1 modeless, 2 dialog.
  virtual int GetMDAMode() { return 0; }
  // True while the user moves or sizes the window.
  virtual bool UserSizeMove() { return false; }
  // What the application C API uses: the visible flag (set once the window
  // has been shown), hiding it, and switching the screen mode.
  virtual bool IsVisible() { return false; }
  virtual void Hide() {}
  virtual void FullScreenOn() {}
  virtual void FullScreenOff() {}
  // What the display devices read: the rectangle the window keeps for itself
  // (windowed), whether it is iconic or parked off screen, and whether it is
  // busy (sizing in full screen).
  virtual void GetShellRect(RECT* rect) const { *rect = RECT{}; }
  virtual bool IsMinimizedOrEmpty() { return false; }
  virtual bool IsBusy() { return false; }
  // The cursor of a device window for a hit-test code; false when the window
  // set none.
  virtual bool SetDeviceWindowCursor(int /*hitTest*/) { return false; }

 protected:
  ~IMainWindow() = default;
};

// Set by the main window's procedure on the window's first message and
// cleared when the window is destroyed; null while there is no main window.
inline IMainWindow* g_pMainWindow = nullptr;
// The main window object's window, or null while there is none.
inline HWND main_window_hwnd() { return g_pMainWindow ? g_pMainWindow->GetHWnd() : nullptr; }
