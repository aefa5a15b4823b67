// The application object as the application class drives it: start-up,
// shutdown, the message loop and the main window. The start-up sequence
// implements it (Application).
#pragma once

#include "core/src/platform/win/winuser.h"
#include "core/src/shell/startupstate.h"

// The calling thread's current message, which the message loop peeks into.
using CURRENT_MESSAGE_CALLBACK = MSG* (*)();

class IApplication {
 public:
  // 1 when started, 0 to end the process.
  virtual int InitInstance(HINSTANCE instance, int showCommand, int runFlag, ERROR_MESSAGE_CALLBACK errorCallback,
                           HANDLE instanceEvent) = 0;
  virtual int ExitInstance() = 0;
  virtual int Run(CURRENT_MESSAGE_CALLBACK currentMessage) = 0;
  // The main window, or null when `flag` is non-zero.
  virtual HWND GetMainWindow(int flag) = 0;

 protected:
  ~IApplication() = default;
};
