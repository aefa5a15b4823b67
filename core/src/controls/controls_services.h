// What the rest of the program calls in the controls: start-up, the actions
// registry, key events, the key map and the mouse yoke.
// The controls module fills the table at its start-up and empties it at shutdown; while an
// entry is empty that part is not built or not started, and each caller takes
// the absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class IControlsActions;
struct CONTROL_EVENT;
namespace plat::input {
struct HEADTRACKER_DATA;
}
struct MOUSE_YOKE_STATE;
struct MOUSE_YOKE_DEVICE;

struct ControlsServices {
  // What the application shell needs of controls and input at start-up and
  // shutdown. Filled when they are built into the program; while an entry is
  // null there are no controls to start.
  // module_init_CONTROLS: event, handler and alias tables; chain 8 handler.
  void (*ModuleInitControls)() = nullptr;
  // module_deinit_CONTROLS.
  void (*ModuleDeinitControls)() = nullptr;
  HRESULT (*IControlsActionsNew)(IControlsActions** registry) = nullptr;
  // ControlsEventProc (event, out result, registry or null): the gates,
  // then the registries; the result is 1 when the event arrived processed.
  void (*ControlsEventProc)(CONTROL_EVENT* event, std::uint32_t* result, IControlsActions* registry) = nullptr;
  // controls_get_event_id / controls_get_event_name.
  std::uint32_t (*GetEventId)(const char* name) = nullptr;
  const char* (*GetEventName)(std::uint32_t event_id) = nullptr;
  // Loading and dropping the keyboard maps, as the application shell's
  // start-up and shutdown callbacks call them. Filled when controls are built
  // into the program; while an entry is null there are no maps.
  // controls_startup: loads the main and slew keyboard maps.
  void (*ControlsStartup)() = nullptr;
  // controls_shutdown: saves and destroys both keyboard maps, stops the
  // controllers and the head tracker.
  void (*ControlsShutdown)() = nullptr;
  // joystick_init (the controller count) and joystick_deinit: filled when
  // the game controllers are built; until then there are none.
  std::uint32_t (*JoystickInit)() = nullptr;
  void (*JoystickDeinit)() = nullptr;
  // The head tracker's start and stop: filled when it is built.
  void (*HeadTrackerStart)() = nullptr;
  void (*HeadTrackerStop)() = nullptr;
  // The head tracker's latest sample (the client's NP_GetData): 0 with a
  // sample, non-zero without one. Empty while no accepted head tracker
  // runs: the views then skip head tracking.
  int (*HeadTrackerGetData)(plat::input::HEADTRACKER_DATA* data) = nullptr;
  // Non-zero when the developer key handler took the key message.
  int (*DevKeyHandler)(UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // Menu command 5256: the controls dialog (or, without the dialog kit, a
  // report of its absence).
  void (*ControlsDialogCommand)() = nullptr;
  // The key-mapping dispatcher: not negative when it took the key message.
  int (*KeyMapDispatch)(UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  // The controls' mouse-yoke state, or null without controls.
  MOUSE_YOKE_STATE* (*MouseYokeState)() = nullptr;
  // The joystick device slot of an index, or null when the slot is empty.
  MOUSE_YOKE_DEVICE* (*MouseYokeDevice)(int index) = nullptr;
  // An object entering or leaving slew mode: the controls map's switch to
  // and from its slew mapping, and the mode of every joystick (1 slew, 0
  // normal).
  void (*ControlsMapSetSlew)(int on) = nullptr;
  void (*JoystickModeSet)(int mode) = nullptr;
  // The XInput flag of the controller being read (the free cameras' switch);
  // empty without game controllers: the flag is clear.
  std::uint32_t (*JoystickCameraFlag)() = nullptr;
  // Sets the select state of the built-in key actions (2: the 3-D view,
  // 37: panel transparency); empty without controls.
  void (*SelectStateSet)(std::uint32_t state) = nullptr;
  // force_feedback_play (effect kind, 1 start / 0 stop); kind 8 is the
  // crash. Empty: no force feedback.
  void (*ForceFeedbackPlay)(int kind, int start) = nullptr;
  // The key-hold time of the event being processed, seconds (the radio
  // knobs take bigger steps while a key repeats). Empty: 0.
  float (*KeyHoldTime)() = nullptr;
};
inline ControlsServices g_ControlsServices;
