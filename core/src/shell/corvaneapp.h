// The application class: the process's entry into the program. It marks
// the running instance, hands start-up, the message loop and shutdown to
// the application object, and owns ErrorMessageBox, through which every
// start-up check reports its failure.
#pragma once

#include "core/src/shell/application_iface.h"

// Name of the instance event, which is also the main window's class.
inline constexpr char INSTANCE_EVENT_NAME[] = "VADORIZ";

class CCorvaneApp {
 public:
  // Takes the instance event; it stays null when another instance holds
  // it. `application` gives the application object (made on first use).
  explicit CCorvaneApp(IApplication* (*application)());
  ~CCorvaneApp();
  CCorvaneApp(const CCorvaneApp&) = delete;
  CCorvaneApp& operator=(const CCorvaneApp&) = delete;

  // Non-zero to run, 0 to end.
  int InitInstance(int showCommand);
  // The process's exit code.
  int Run();
  int ExitInstance();

  HANDLE InstanceEvent() const { return m_hInstanceEvent; }
  int StartupResult() const { return m_nStartupResult; }
  // The main window the wrapper is attached to; null when none is.
  HWND MainWindow() const { return m_hMainWnd; }

 private:
  IApplication* (*m_getApplication)();
  HANDLE m_hInstanceEvent = nullptr;
  int m_nStartupResult = 0;
  HINSTANCE m_hInstance = nullptr;
  HWND m_hMainWnd = nullptr;
};

// The start-up message box: message id 0 shows `text` as it is; another id
// names a string (run-time registered strings first, then the language
// table) used as a format with `text` as its argument. An empty caption
// gives the system's default title. The box runs on a thread of its own
// and the caller waits for it. The button pressed, or 0 when no box was
// shown.
int ErrorMessageBox(UINT messageId, const char* text, const char* caption, UINT style, UINT iconId);

// The calling thread's current message (the message loop peeks into it).
MSG* corvane_current_message();
