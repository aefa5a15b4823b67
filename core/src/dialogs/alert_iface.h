// The alert boxes of the legacy dialogs as the loading screen uses them:
// the modeless box with a progress bar and the modal box. The dialogs fill
// the entries when built; while they are empty no box is shown (the modal box
// answers its first button).
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/platform/sys/wintypes.h"

class IAlertBox {
 public:
  virtual HWND GetWindow() = 0;
  virtual void SetProgressMax(int maximum) = 0;
  // Ignored above the maximum or when unchanged.
  virtual void SetProgressPos(int position) = 0;
  virtual void SetMessage(const char* text) = 0;
  // Repaints at once.
  virtual void Repaint() = 0;
  // Destroys the box.
  virtual void Destroy() = 0;

 protected:
  ~IAlertBox() = default;
};

inline IAlertBox* ReVirezCreateModeless(const char* message, int progressMaximum, int buttons) {
  return g_DialogsServices.ReVirezCreateModeless
             ? g_DialogsServices.ReVirezCreateModeless(message, progressMaximum, buttons)
             : nullptr;
}

inline int VeVovoZuduv(const char* message, int kind) {
  OZV_ASSERT(message && *message);
  return g_DialogsServices.VeVovoZuduv ? g_DialogsServices.VeVovoZuduv(message, kind) : 1;
}
