// The XUI window objects of the in-game windows as the main window uses
// them when it passes the keyboard focus on, and the input-method language
// bar of the skinned controls. Filled when those modules start; while a
// slot is empty no XUI window takes the focus and the language bar is left
// alone.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// The window property under which a window carries its XUI window object.
inline constexpr char SIM_XUI_WINDOW_PROP[] = "SimXUIWindow";

// An XUI window object, attached to its window through SIM_XUI_WINDOW_PROP.
class ISimXUIWindow {
 public:
  // 0x40000000: the window never takes the focus.
  virtual std::uint32_t GetFlags() = 0;
  virtual bool CanTakeFocus() = 0;
  virtual void TakeFocus() = 0;

 protected:
  ~ISimXUIWindow() = default;
};
constexpr std::uint32_t SIM_XUI_WINDOW_NOT_FOCUSABLE = 0x40000000;

// ime_language_bar_show (1 shows, 0 hides): the floating input-method
// language bar and its status window.
inline void (*g_pfnImeLanguageBarShow)(int shown) = nullptr;
