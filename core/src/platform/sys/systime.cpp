#include "core/src/platform/sys/systime.h"

#include <time.h>

namespace plat::sys {
namespace {

constexpr LONGLONG kCountsPerSecond = 1000000000;

LONGLONG monotonic_nanoseconds() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<LONGLONG>(ts.tv_sec) * kCountsPerSecond + ts.tv_nsec;
}

}  // namespace

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(monotonic_nanoseconds()) / 1000000u; }

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = monotonic_nanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = kCountsPerSecond;
  return TRUE;
}

}  // namespace plat::sys
