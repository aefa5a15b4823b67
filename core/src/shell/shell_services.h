// The shell's links: what the shell calls in the modules around it (the menu
// bar, the mouse layer, the child windows, the crash handler, the debug menu,
// the exit steps) and what they call in the shell. Each module fills the
// entries it provides as it starts (the shell its own in ApplicationInit, the
// menu bar and the mouse layer theirs when they are linked); while an entry is
// empty that part is not built or not started, and each caller takes the
// absent path its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/fault.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/platform/win/winuser.h"

class ChildWindow;
class IParamEdit;

struct ShellServices {
  // The step before the splash window: FALSE when start-up cannot go on (for
  // example when the settings file cannot be written).
  BOOL (*PreSplashInit)() = nullptr;
  // RunSim: one pass of the frame loop, for callers that must show a frame
  // while they hold the mouse (a window drag). Empty until the message loop
  // fills it; the caller then goes on without a frame.
  int (*RunSim)() = nullptr;
  // What the exception guard hands on to the crash handler and its report
  // writer. Both are filled when those parts are built into the program;
  // until then each entry is null and the guard leaves the fault to the
  // system.
  // The crash handler's outer filter: decides whether a fault that was not
  // skipped is handled (EXCEPTION_EXECUTE_HANDLER) or passed on.
  LONG (*OuterExceptionFilter)(EXCEPTION_POINTERS* pointers) = nullptr;
  // The mini-dump writer: records the comment, then writes the dump of the
  // fault with the program's build number.
  void (*WriteMiniDump)(const char* comment, DWORD code, EXCEPTION_POINTERS* pointers, DWORD buildNumber) = nullptr;
  // ParamEdit (title, window style value): a new window, owned by the window
  // module; null when none can be made.
  IParamEdit* (*ParamEditCreate)(const char* title, int style) = nullptr;
  // Entries of modules that fill them at their start; empty until then.
  void (*AddonLaunchShutdown)() = nullptr;
  void (*SceneryObjectsRelease)() = nullptr;
  void (*DisplayDeviceManagerDestroy)() = nullptr;
  void (*ComUninitialize)() = nullptr;
  // The application's state text that assertion boxes show (written by the
  // shell's exception guard); null until the shell provides it.
  void (*FormatSimStateText)(char* buffer, int capacity) = nullptr;
  // Modal UI on the main window and the application's table of modeless
  // dialogs, for dialogs built below the shell. Empty until the shell fills
  // them: modal UI then begins and ends unannounced, and a modeless dialog is
  // shown and hidden without being listed.
  void (*MainWindowBeginUI)() = nullptr;
  void (*MainWindowEndUI)() = nullptr;
  void (*DialogShowModeless)(HWND dialog, int show) = nullptr;
  // The XUI main menu's keyboard handling, the message loop's first
  // pre-translator. Filled when the menu bar is built; empty until then.
  // Non-zero when the menu bar took the message.
  int (*MenuBarPreTranslate)(MSG* message) = nullptr;
  // An entry for the menu module's item states (menu_attribute_set: command id,
  // flags 1 checked, 2 greyed), for callers that take the no-menu path while
  // it is empty.
  int (*MenuAttributeSet)(UINT command, UINT flags) = nullptr;
  // What the loop reads of the main window object and of the mouse
  // rectangles that has no home yet. Empty entries: no idle update, no drag.
  void (*MainWindowIdleUpdate)() = nullptr;
  // True while a mouse-rectangle drag holds the capture or an auto-repeat runs.
  bool (*MouseRectRepeatActive)() = nullptr;
  // ---- entries other parts of the shell fill ---------------------------------
  // performance_bucket_get (use stored speed): the machine's class 1 to 5, 0
  // when not classified. Empty: class 0, the values in use.
  int (*PerformanceBucketGet)(int useStoredSpeed) = nullptr;
  // Creates the XUI main menu's host window.
  void (*XuiMainMenuHostCreate)() = nullptr;
  // ---- mouse module -----------------------------------------------------------
  // The repeat step run on WM_L_MOUSEREPEAT.
  void (*MouseRepeatStep)() = nullptr;
  // Sets the cursor for a hit-test code; true when it set one.
  bool (*MouseSetCursorForHitTest)(int hitTest) = nullptr;
  // The monochrome wait cursor of full screen, or null.
  HCURSOR (*MouseMonoWaitCursor)() = nullptr;
  // application_error_message (message number, kind).
  void (*ApplicationErrorMessage)(int message, int kind) = nullptr;
  // ---- message loop -------------------------------------------------------------
  // The device and session notifications registered at start; empty when the
  // entry points were not found.
  void (*DeviceNotificationUnregister)() = nullptr;
  void (*SessionNotificationUnregister)() = nullptr;
  // ---- child windows ---------------------------------------------------------
  // The window's cursor rule (ChildWindow::OnSetCursor of the mouse
  // rectangles); non-zero when it set a cursor.
  BOOL (*ChildCursorRule)(ChildWindow* child, WPARAM wParam, LPARAM lParam) = nullptr;
  // ChildShadowWindow::CreateChildShadowWindow (child, client point,
  // hit-test code): 0 when it cannot be made.
  int (*ChildShadowCreate)(HWND child, POINT point, int hitTest) = nullptr;
  // ---- the end of the process ----------------------------------------------------
  // Ends the process at once with the exit code in place of the system's
  // immediate exit; tests put their own in. Empty: the system's.
  void (*ShellProcessEnd)(UINT exitCode) = nullptr;
  // What the controls' built-in key actions use of the executive, the
  // start-up mode flags, the exit prompt setting and the loading screen.
  std::uint32_t (*FrameCounter)() = nullptr;
  // The executive's 18 Hz tick count since start. Empty: 0.
  std::uint32_t (*TickCount)() = nullptr;
  int (*PauseRequestGet)() = nullptr;
  void (*PauseRequestSet)(int request) = nullptr;
  // The window pause flag: set while the front end asks for a missing
  // volume, cleared afterwards.
  void (*WindowPauseSet)(int on) = nullptr;
  // The sound switch the executive turns into the sound master, and the
  // stored [SOUND] SOUND setting (2 stays 2).
  int (*SoundSwitchGet)() = nullptr;
  void (*SoundSwitchSet)(int on) = nullptr;
  int (*SoundSettingGet)() = nullptr;
  void (*SoundSettingSet)(int value) = nullptr;
  // The start-up mode flags: the program runs with the UI manager's panels;
  // the model viewer.
  int (*UserInterfaceMode)() = nullptr;
  int (*ModelViewerMode)() = nullptr;
  // [USERINTERFACE] PROMPT_ON_EXIT as read at start-up.
  int (*PromptOnExit)() = nullptr;
  // CLoadingDialog::RequestState with no dialog.
  int (*LoadingRequestState)(int state) = nullptr;
  // What the views' render step asks: whether the main window can be drawn
  // with frames running continuously, and the loading state requested now.
  bool (*MainWindowRendersContinuously)() = nullptr;
  int (*LoadingRequestedStateGet)() = nullptr;
  // The loading state shown now, and the loading module's hold flag (while
  // set, modules request no loading state), as the terrain engine reads them.
  int (*LoadingDisplayedStateGet)() = nullptr;
  int (*LoadingHoldGet)() = nullptr;
  // The program-wide display variables of the value tooltips (ids 1 to 18)
  // in a unit: 0, or -1 for another id. Empty: none can be read.
  int (*EnvironmentVarGet)(int id, int unit, double* out) = nullptr;
};
inline ShellServices g_ShellServices;
