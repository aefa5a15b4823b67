// What the executive needs of the shell's menus and debug windows: items
// appended to the debug menu and the parameter-editor window. The menu and
// window modules fill the slots when they are built; while a slot is empty
// the item is not appended and no window opens.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// The "&Debug1" menu, and the item id that asks for the next free callback
// command id.
constexpr UINT MENU_ID_DEBUG1 = 0x100F;
constexpr UINT MENU_ITEM_AUTO_ID = 0x7F00;

struct MENU_ITEM_COMMON {
  UINT parentId;
  UINT itemId;
  const char* text;
  void (*callback)();
};

// menu_append_common: 0, or -1 when the item cannot be appended.
inline int (*g_pfnMenuAppendCommon)(const MENU_ITEM_COMMON* item) = nullptr;

inline int menu_append_common(const MENU_ITEM_COMMON* item) {
  return g_pfnMenuAppendCommon ? g_pfnMenuAppendCommon(item) : -1;
}

// ParamEdit rows: kinds in the low 24 bits, flags above.
constexpr DWORD PARAM_KIND_UINT = 3;
constexpr DWORD PARAM_KIND_DOUBLE = 7;
constexpr DWORD PARAM_KIND_DOUBLE_CALLBACK = 15;
constexpr DWORD PARAM_KIND_BUTTON = 18;
constexpr DWORD PARAM_FLAG_REFRESH = 0x80000000;   // read again every 500 ms
constexpr DWORD PARAM_FLAG_READ_ONLY = 0x40000000;

// Callback rows: (user data, 0 read / 1 write, the value). Buttons are
// called with 1 and no value when pressed.
using PARAM_CALLBACK = void (*)(void* userData, int write, void* value);

class IParamEdit {
 public:
  // A row: the variable, or the callback for callback kinds and buttons.
  virtual void AddParam(DWORD kind, const char* label, void* variableOrCallback, DWORD mask, double minimum,
                        double maximum, double sliderMinimum, double sliderMaximum, void* userData) = 0;

 protected:
  ~IParamEdit() = default;
};

// ParamEdit (title, window style value): a new window, owned by the window
// module; null when none can be made.
inline IParamEdit* (*g_pfnParamEditCreate)(const char* title, int style) = nullptr;
