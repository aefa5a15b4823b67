// The reporter's text outputs: the process's console and log files, plus the
// text of a system error number.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

// The console is the terminal the process runs in (/dev/tty) when it can be
// opened, else standard output. INVALID_HANDLE_VALUE when neither is there.
HANDLE ConsoleOpen();
// True when the console is a terminal (screen control codes are understood).
BOOL ConsoleIsTerminal(HANDLE console);
// Clears the screen and puts the cursor home; nothing unless a terminal.
void ConsoleClear(HANDLE console);
// The terminal's window title; nothing unless a terminal.
void ConsoleSetTitle(HANDLE console, const char* title);
// FALSE with the error number set when the text could not be written whole.
BOOL ConsoleWrite(HANDLE console, const char* text, DWORD length);
void ConsoleClose(HANDLE console);
// Tests: consoles opened from now on write to this file instead (null
// restores the terminal). The path must stay valid while set.
void ConsoleRedirectForTest(const char* realPath);

// Creates (replacing any existing file) a log file at a real path, for
// reading and writing. INVALID_HANDLE_VALUE with the error number set on
// failure.
HANDLE LogFileCreate(const char* realPath);
// One write per text, so texts of different threads never interleave inside.
BOOL LogFileWrite(HANDLE file, const char* text, DWORD length);
void LogFileClose(HANDLE file);

// The error number of the calling thread's last failed system call.
int LastErrorNumber();
void SetLastErrorNumber(int number);
// The system's text for an error number.
void ErrorNumberText(int number, char* buffer, DWORD size);

}  // namespace plat::sys
