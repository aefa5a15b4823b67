// The clipboard, plain text only. On a display it is the desktop's clipboard;
// with no display the program keeps its own, which the same process (and its
// tests) can read back.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::win {

// One opener at a time, as on the system: FALSE while another thread holds it.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open.
BOOL EmptyClipboard();
// Replaces the contents by a UTF-8 text; only while open.
BOOL SetClipboardText(const char* text);
// Copies the text into `buffer` (cut, never splitting a UTF-8 sequence) and
// returns the full length, so a second call can size the buffer. Needs no
// opening.
DWORD GetClipboardText(char* buffer, DWORD size);

}  // namespace plat::win
