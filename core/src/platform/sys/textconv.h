// Text conversion and message formatting in the shape of the system calls.
// The ANSI code page is UTF-8 (65001), so narrow text is UTF-8 and wide text
// UTF-16; conversions do not depend on the user's locale.
#pragma once

#include <cstdarg>

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Always 65001.
UINT GetACP();

// Lengths of -1 mean "up to and including the terminator". With a
// destination length of 0 the result is the length needed; a destination
// too small gives 0. Bad UTF-8 bytes and lone surrogates become U+FFFD.
// Only CP_ACP and CP_UTF8 are known; others give 0.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst, int dstLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefault);

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;

using HLOCAL = void*;

// The message-format subset the program uses: inserts %1 to %99, each with
// an optional printf type between exclamation marks (d i o u x X c s S p,
// with h, l, ll or I64; "s" by default), and %% %n %t %0 %. %! "% ". Only
// formats given as strings (FORMAT_MESSAGE_FROM_STRING) and arguments as a
// va_list. With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` receives a block
// to release with LocalFree. Returns the characters written without the
// terminator; 0 on failure (including an empty result).
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments);
HLOCAL LocalFree(HLOCAL block);

}  // namespace plat::sys
