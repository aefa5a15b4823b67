// The start-up sequence's module-level values: what Application::InitInstance
// was given and what start-up found out (the application folder, the
// settings file, the caption, the flags). All of it is set and read on the
// main thread.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// The error callback of the application class (ErrorMessageBox): message
// id (0: the text as it is), text, caption, style flags, icon id; the
// button pressed, or 0 when no box was shown.
using ERROR_MESSAGE_CALLBACK = int (*)(UINT messageId, const char* text, const char* caption, UINT style,
                                       UINT iconId);

constexpr int STARTUP_CAPTION_SIZE = 257;  // 256 characters and the terminator

struct STARTUP_STATE {
  HINSTANCE instance = nullptr;
  int showCommand = 0;
  int runFlag = 0;
  ERROR_MESSAGE_CALLBACK errorCallback = nullptr;
  HANDLE instanceEvent = nullptr;
  char appFolder[MAX_PATH] = "";     // ends in a backslash
  char settingsPath[MAX_PATH] = "";  // the per-user .CFG
  char programPath[MAX_PATH] = "";   // the program file, canonical
  char caption[STARTUP_CAPTION_SIZE] = "";
  int uiManagerFlag = 0;       // 1: the front end runs in the UI manager
  int systemsReady = 0;        // between the end of InitSystems and shutdown
  int systemsCreated = 0;      // InitSystems ran; DeinitSystems clears it
  int chainsStarted = 0;       // chain_init ran; shutdown ends them
  int maximizedMode = 0;       // 2 when started maximised
  int fullScreenRequested = 0; // a full-screen request made during start-up
  int handedOver = 0;          // the request went to the running instance
  int hideMenuNormal = 0;
  int hideMenuFullscreen = 1;
  int alwaysHideMenuFullscreen = 0;
  int cursorAutoHide = 1;
  ATOM dialog3dClassAtom = 0;
};

STARTUP_STATE& startup_state();
