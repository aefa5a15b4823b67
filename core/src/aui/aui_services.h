// What the rest of the program calls in the UI kit: the animator and the UI
// manager.
// The UI kit fills the table at its start-up and empties it at shutdown; while an
// entry is empty that part is not built or not started, and each caller takes
// the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

struct ACANIMATOR_CAMERA;
class CACAnimator;

struct AuiServices {
  // A preview window as a child of `parent`; null when it cannot be made.
  CACAnimator* (*ACAnimatorCreate)(HWND parent, const ACANIMATOR_CAMERA* camera) = nullptr;
  // The UI manager's look at every message before the message loop translates
  // and dispatches it. Filled when the UI manager starts; empty until then.
  // UIManagerImpl::preTranslateMessage (window, message, wParam, parameter
  // with mouse coordinates in the main window's client area): non-zero when
  // the UI manager used the message.
  int (*UIManagerPreTranslateMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // What the application shell needs of the UI manager beyond what the window
  // layer uses: the screen-mode notice and the hit test of "VEROZ" windows.
  // Filled when the UI manager is built into the program; while an entry is
  // null there is no UI manager to tell.
  // UIManagerImpl::notifyWindowChange: the screen mode changes.
  void (*UIManagerNotifyWindowChange)() = nullptr;
  // UIManagerImpl::hitTest (screen point): true where the UI manager has an
  // element.
  bool (*UIManagerHitTest)(POINT point) = nullptr;
  // Making and ending the UI manager, as the start-up callback (panel UI) and
  // the shutdown callback do. Filled when the UI manager is built into the
  // program; while an entry is null there is no UI manager.
  // UIManager::create: creates the singleton when absent (flight set-up,
  // panel registry), creates the kit, loads the panels and inserts its chain
  // handlers. False when there is none afterwards.
  bool (*UIManagerCreate)() = nullptr;
  // Destroys it; its destructor removes its chain handlers.
  void (*UIManagerDestroy)() = nullptr;
  // What the controls' built-in key actions use: the pause menu, the exit
  // confirmation panel and the panel host's pass-through flag.
  // togglePauseMenu; showing and hiding it; whether it shows.
  void (*TogglePauseMenu)() = nullptr;
  void (*ShowPauseMenu)() = nullptr;
  void (*HidePauseMenu)() = nullptr;
  // The confirmation panel (text and button string ids); on confirmation
  // the panel calls `confirmed`.
  void (*Confirm)(unsigned text, unsigned yes, unsigned no, void (*confirmed)()) = nullptr;
  // The panel host's pass-through flag: key events reach the handlers
  // although panels are shown.
  int (*PassThrough)() = nullptr;
  // What the views ask: whether the UI manager exists, and whether it shows
  // a screen over the flight (false: none) with that screen's blend switch
  // and blend value.
  bool (*UIManagerExists)() = nullptr;
  bool (*UIManagerFlightScreen)(bool* blendOn, float* blend) = nullptr;
  // The UI manager's flight setup: when it is in state 2 with a marked
  // flight point, moves to the last marked point when that is within the
  // point count and answers true (also when it is not); false otherwise.
  bool (*FlightSetupGoToMarkedPoint)() = nullptr;
  // The lessons panel's next-lesson override (1 on, 0 off).
  void (*LessonNextOverrideSet)(int on) = nullptr;
};
inline AuiServices g_AuiServices;
