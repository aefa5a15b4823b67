// Message boxes. With no display the box is written to standard error and
// takes the default button that the call site chose, which the line names.
// On a display a box asked for on another thread is shown by the main
// thread, whose message waits serve it (message.h); when the main thread
// does not take it within a second (it may be waiting for the caller
// itself), the calling thread shows it.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::win {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
// The same for a caller that has already written the text to standard
// error: with no display the box's line names only its caption and answer.
int MessageBoxTextShownA(HWND owner, const char* text, const char* caption, UINT type);

// The answer a box of `type` takes when nobody can press a button.
int MessageBoxDefaultAnswer(UINT type);

// Tests and the headless path: every box is answered by `fn` instead of
// being shown (null restores the normal behaviour).
using MessageBoxHook = int (*)(void* ctx, const char* text, const char* caption, UINT type);
void MessageBoxSetHook(MessageBoxHook fn, void* ctx);
// Tests: every box goes through the main thread, hook or display or not.
void MessageBoxMarshalForTest(bool always);

}  // namespace plat::win
