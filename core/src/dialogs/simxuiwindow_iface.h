// The XUI integration's in-game window: what the menu host windows need
// (the plain XUI window a host wraps: its window, its window record, its XUI
// root element sized to the client area, and the way to make one) and what
// the main window needs when it passes the keyboard focus on. The XUI
// integration fills the entry when it starts; while it is empty no menu host
// window can be made and the menus have no host.
#pragma once

#include <cstdint>

#include "core/src/dialogs/dialogs_services.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"
#include "xuipc/tools/xui_menu_iface.h"

struct AWIND;

// The window property under which a window carries its XUI window object.
inline constexpr char SIM_XUI_WINDOW_PROP[] = "SimXUIWindow";
constexpr std::uint32_t SIM_XUI_WINDOW_NOT_FOCUSABLE = 0x40000000;

// SimXUIWindow_Create mask bit: the parameters name a parent window.
constexpr DWORD SIMXUI_CREATE_PARENT = 0x20;
constexpr DWORD SIMXUI_CREATE_MENU_HOST_MASK = 63;

struct SIMXUI_CREATE_PARAMS {
  DWORD dwMask;
  const char* szTitle;
  HWND hwndParent;  // null: the main window
  DWORD dwWindowFlags;  // of the window record
  DWORD dwLayer;
};

class ISimXUIWindow {
 public:
  virtual HWND GetHWND() = 0;
  virtual AWIND* GetWindowRecord() = 0;
  virtual HXUIOBJ GetRootElement() = 0;
  // Closes the window and frees the object.
  virtual void Destroy() = 0;
  // SIM_XUI_WINDOW_NOT_FOCUSABLE: the window never takes the focus.
  virtual std::uint32_t GetFlags() = 0;
  virtual bool CanTakeFocus() = 0;
  virtual void TakeFocus() = 0;

 protected:
  ~ISimXUIWindow() = default;
};
