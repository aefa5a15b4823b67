// The local calendar time and its text in the user's locale, in the shape
// of the system's calls.
#pragma once

#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/wintypes.h"

constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;

namespace plat::sys {

void GetLocalTime(SYSTEMTIME* out);
// The date (short form) or the time of `time` (null: now) as the user's
// locale (LC_TIME, LANG) writes it. The characters written with the
// terminator, 0 when the buffer is too small.
int GetDateFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* time, const char* format, char* buffer, int size);
int GetTimeFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* time, const char* format, char* buffer, int size);

}  // namespace plat::sys
