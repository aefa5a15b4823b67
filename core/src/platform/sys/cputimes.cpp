#include "core/src/platform/sys/cputimes.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/processor.h"
#include "core/src/platform/sys/thread_sys.h"

namespace plat::sys {

namespace {

FILETIME filetime_of(ULONGLONG units) {
  return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFFu), static_cast<DWORD>(units >> 32)};
}

void put(FILETIME* out, ULONGLONG units) {
  if (out) *out = filetime_of(units);
}

ULONGLONG ticks_to_units(ULONGLONG ticks) {
  const long hz = ::sysconf(_SC_CLK_TCK);
  return hz > 0 ? ticks * (10000000ull / static_cast<ULONGLONG>(hz)) : 0;
}

ULONGLONG timeval_to_units(const timeval& tv) {
  return static_cast<ULONGLONG>(tv.tv_sec) * 10000000ull + static_cast<ULONGLONG>(tv.tv_usec) * 10ull;
}

bool read_small_file(const char* path, std::string* out) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char buffer[4096];
  out->clear();
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out->size() < 1u << 20) out->append(buffer, n);
  std::fclose(f);
  return true;
}

// Boot time in seconds since the Unix epoch ("btime" of /proc/stat).
bool boot_time(ULONGLONG* seconds) {
  std::string text;
  if (!read_small_file("/proc/stat", &text)) return false;
  const size_t at = text.find("\nbtime ");
  if (at == std::string::npos) return false;
  *seconds = std::strtoull(text.c_str() + at + 7, nullptr, 10);
  return true;
}

// utime, stime and starttime (clock ticks) of a /proc stat line; the
// command name in parentheses may hold blanks, so fields count from its end.
bool stat_fields(const std::string& text, ULONGLONG* utime, ULONGLONG* stime, ULONGLONG* start) {
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  const char* p = text.c_str() + close + 1;
  // Fields after the name start at 3 (state); utime 14, stime 15, starttime 22.
  ULONGLONG values[23] = {};
  int field = 3;
  while (*p && field <= 22) {
    while (*p == ' ') ++p;
    if (!*p) break;
    char* end = nullptr;
    values[field] = std::strtoull(p, &end, 10);
    if (end == p) {  // the state letter
      while (*p && *p != ' ') ++p;
    } else {
      p = end;
    }
    ++field;
  }
  if (field <= 22) return false;
  *utime = values[14];
  *stime = values[15];
  *start = values[22];
  return true;
}

ULONGLONG creation_units(ULONGLONG startTicks) {
  ULONGLONG boot = 0;
  if (!boot_time(&boot)) return 0;
  return FILETIME_UNIX_EPOCH + boot * 10000000ull + ticks_to_units(startTicks);
}

}  // namespace

BOOL GetSystemTimes(FILETIME* idle, FILETIME* kernel, FILETIME* user) {
  std::string text;
  if (!read_small_file("/proc/stat", &text) || text.compare(0, 4, "cpu ") != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // user nice system idle iowait irq softirq steal
  ULONGLONG v[8] = {};
  const char* p = text.c_str() + 4;
  for (ULONGLONG& x : v) {
    char* end = nullptr;
    x = std::strtoull(p, &end, 10);
    p = end;
  }
  const ULONGLONG idleTicks = v[3] + v[4];
  put(idle, ticks_to_units(idleTicks));
  put(kernel, ticks_to_units(v[2] + v[5] + v[6] + idleTicks));
  put(user, ticks_to_units(v[0] + v[1]));
  return TRUE;
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  std::string text;
  ULONGLONG ut = 0, st = 0, start = 0;
  put(creation, read_small_file("/proc/self/stat", &text) && stat_fields(text, &ut, &st, &start)
                    ? creation_units(start)
                    : 0);
  put(exit, 0);
  put(kernel, timeval_to_units(usage.ru_stime));
  put(user, timeval_to_units(usage.ru_utime));
  return TRUE;
}

BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
  const bool self = thread == GetCurrentThread();
  // The process's pseudo handle is no thread object to look into.
  const DWORD tid = self ? GetCurrentThreadId() : (thread == GetCurrentProcess() ? 0 : GetThreadId(thread));
  if (tid == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%u/stat", static_cast<unsigned>(tid));
  std::string text;
  ULONGLONG ut = 0, st = 0, start = 0;
  const bool haveStat = read_small_file(path, &text) && stat_fields(text, &ut, &st, &start);
  if (!haveStat && !self) {
    SetLastError(ERROR_INVALID_HANDLE);  // the thread has ended
    return FALSE;
  }
  put(creation, haveStat ? creation_units(start) : 0);
  put(exit, 0);
  rusage usage{};
  if (self && ::getrusage(RUSAGE_THREAD, &usage) == 0) {
    // Finer than the clock ticks of /proc.
    put(kernel, timeval_to_units(usage.ru_stime));
    put(user, timeval_to_units(usage.ru_utime));
  } else {
    put(kernel, ticks_to_units(st));
    put(user, ticks_to_units(ut));
  }
  return TRUE;
}

}  // namespace plat::sys
