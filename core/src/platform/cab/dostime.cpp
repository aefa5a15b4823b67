#include "core/src/platform/cab/dostime.h"

#include <ctime>

#include "core/src/platform/sys/file.h"

namespace plat::cab {

namespace {

namespace sys = plat::sys;

constexpr long long kTicksPerSecond = 10000000;
constexpr long long kEpochDifference = FILETIME_UNIX_EPOCH_SECONDS;

FILETIME from_ticks(unsigned long long t) {
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

}  // namespace

BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, FILETIME* fileTime) {
  if (!fileTime) return FALSE;
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(1980 + (fatDate >> 9));
  fields.wMonth = static_cast<WORD>((fatDate >> 5) & 0x0F);
  fields.wDay = static_cast<WORD>(fatDate & 0x1F);
  fields.wHour = static_cast<WORD>(fatTime >> 11);
  fields.wMinute = static_cast<WORD>((fatTime >> 5) & 0x3F);
  fields.wSecond = static_cast<WORD>((fatTime & 0x1F) * 2);
  return sys::SystemTimeToFileTime(&fields, fileTime);
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime) {
  if (!localFileTime || !fileTime) return FALSE;
  unsigned long long ticks = (static_cast<unsigned long long>(localFileTime->dwHighDateTime) << 32) |
                             localFileTime->dwLowDateTime;
  long long seconds = static_cast<long long>(ticks / kTicksPerSecond) - kEpochDifference;
  unsigned long long fraction = ticks % kTicksPerSecond;
  // Take the local clock reading apart as if it were UTC, then let the C
  // library find which UTC moment shows that reading locally.
  std::time_t asUtc = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (!gmtime_r(&asUtc, &parts)) return FALSE;
  parts.tm_isdst = -1;
  std::time_t utc = std::mktime(&parts);
  if (utc == static_cast<std::time_t>(-1)) return FALSE;
  long long result = static_cast<long long>(utc) + kEpochDifference;
  if (result < 0) return FALSE;
  *fileTime = from_ticks(static_cast<unsigned long long>(result) * kTicksPerSecond + fraction);
  return TRUE;
}

}  // namespace plat::cab
