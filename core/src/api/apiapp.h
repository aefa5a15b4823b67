// The application as a whole, for every subsystem: the main window's
// handles, the exit request, commands to the main window, the wait cursor,
// full-screen switching, the local time and the application's callbacks
// (among them the event procedure that program events reach). Main thread
// only, except application_is_exiting and the two posting calls.
#pragma once

#include <atomic>

#include "core/src/platform/sys/wintypes.h"

// Program event the exit command becomes, and the command itself.
constexpr UINT APPLICATION_COMMAND_EXIT = 4362;

using APPLICATION_STARTUP = void (*)(int value);
using APPLICATION_SHUTDOWN = void (*)();
using APPLICATION_FRAME = void (*)();
using APPLICATION_EVENT_PROC = int (*)(DWORD code, UINT_PTR userData, DWORD source);

struct APPLICATION_CALLBACKS {
  APPLICATION_STARTUP StartUp;      // once, with 1, at the end of start-up
  APPLICATION_SHUTDOWN Shutdown;    // when the main window closes
  APPLICATION_FRAME Frame;          // every frame
  APPLICATION_EVENT_PROC EventProc; // every program event
};

struct LOCAL_TIME {
  WORD year;
  WORD month;
  WORD day;
  WORD hour;
  WORD minute;
  WORD second;
};

// Set once exit has been asked for; never cleared. Read from any thread;
// set through application_exit_begin.
extern std::atomic<LONG> ExitInProgress;

int SafeEventProcSource(DWORD code, UINT_PTR userData, DWORD source);
int SafeEventProc(DWORD code, UINT_PTR userData);

int application_callbacks_set(const APPLICATION_CALLBACKS* callbacks);
// The stored record (the shell calls StartUp and the frame function).
const APPLICATION_CALLBACKS* application_callbacks_get();
// Clears the frame function and the event procedure (the main window does
// so when it closes).
void application_callbacks_stop();

void application_main_window_set(HWND window);
void application_instance_set(HINSTANCE instance);
void application_handles_get(HWND* window, HINSTANCE* instance);

int application_exit(int flag);
int application_abort();
int application_is_exiting();
// Marks the exit as in progress; nonzero only for the call that set it, so
// the one-time work of the exit runs once whichever thread gets there first.
int application_exit_begin();
int application_post_command(UINT command, LPARAM parameter);
int application_send_command(UINT command, LPARAM parameter);
int application_post_command_ex(UINT command, LPARAM parameter, BYTE highByte);
void application_input_enable(int flag);
int application_input_is_enabled();
int application_is_continuous_mode();
int application_fullscreen_set(int fullScreen);
void application_main_window_resize();
void application_show_wait(int show);
// While set, the main window's cursor handling leaves the cursor alone.
bool application_wait_cursor_shown();
// The main window's cursor is hidden by the message loop's auto-hide.
bool application_cursor_auto_hidden();
int local_time_get(LOCAL_TIME* time);

struct EXCEPTION_POINTERS;
using APPLICATION_EXCEPTION_FILTER = LONG (*)(DWORD code, EXCEPTION_POINTERS* pointers);
// The shell's exception filter once it has given it (null before).
APPLICATION_EXCEPTION_FILTER application_exception_filter_get();
void application_exception_filter_set(APPLICATION_EXCEPTION_FILTER filter);

int application_initialize_early();
int application_deinitialize_late();
