#include "core/src/platform/sys/localtime.h"

#include <locale.h>
#include <time.h>

#include <cstring>

namespace plat::sys {
namespace {

struct tm fields_of(const SYSTEMTIME* time) {
  struct tm fields{};
  if (!time) {
    const time_t now = ::time(nullptr);
    localtime_r(&now, &fields);
    return fields;
  }
  fields.tm_year = time->wYear - 1900;
  fields.tm_mon = time->wMonth - 1;
  fields.tm_mday = time->wDay;
  fields.tm_wday = time->wDayOfWeek;
  fields.tm_hour = time->wHour;
  fields.tm_min = time->wMinute;
  fields.tm_sec = time->wSecond;
  fields.tm_isdst = -1;
  return fields;
}

int format(const char* pattern, const SYSTEMTIME* time, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const struct tm fields = fields_of(time);
  // The user's own conventions, whatever the program's locale is.
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!user) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  const size_t n = user ? strftime_l(buffer, static_cast<size_t>(size), pattern, &fields, user)
                        : strftime(buffer, static_cast<size_t>(size), pattern, &fields);
  if (user) freelocale(user);
  if (n == 0) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<int>(n) + 1;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm fields{};
  localtime_r(&now.tv_sec, &fields);
  out->wYear = static_cast<WORD>(fields.tm_year + 1900);
  out->wMonth = static_cast<WORD>(fields.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
  out->wDay = static_cast<WORD>(fields.tm_mday);
  out->wHour = static_cast<WORD>(fields.tm_hour);
  out->wMinute = static_cast<WORD>(fields.tm_min);
  out->wSecond = static_cast<WORD>(fields.tm_sec);
  out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

int GetDateFormatA(DWORD, DWORD, const SYSTEMTIME* time, const char*, char* buffer, int size) {
  return format("%x", time, buffer, size);
}

int GetTimeFormatA(DWORD, DWORD flags, const SYSTEMTIME* time, const char*, char* buffer, int size) {
  return format((flags & TIME_NOSECONDS) ? "%H:%M" : "%X", time, buffer, size);
}

}  // namespace plat::sys
