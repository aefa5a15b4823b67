// What the executive needs of the shell's debug windows: the
// parameter-editor window. The window module fills the entry when it is
// built; while it is empty no window opens.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/shell_services.h"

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
