#include "core/src/platform/cab/dostime.h"

#include <ctime>

namespace plat::cab {

namespace {

constexpr long long kTicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr long long kEpochDifference = 11644473600LL;

// Days from 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool leap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

FILETIME from_ticks(unsigned long long t) {
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

}  // namespace

BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, FILETIME* fileTime) {
  if (!fileTime) return FALSE;
  const unsigned day = fatDate & 0x1F, month = (fatDate >> 5) & 0x0F;
  const long long year = 1980 + (fatDate >> 9);
  const unsigned second = (fatTime & 0x1F) * 2, minute = (fatTime >> 5) & 0x3F, hour = fatTime >> 11;
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return FALSE;
  if (day > kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0)) return FALSE;
  if (hour > 23 || minute > 59 || second > 59) return FALSE;
  long long seconds = (days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) +
                      kEpochDifference;
  *fileTime = from_ticks(static_cast<unsigned long long>(seconds * kTicksPerSecond));
  return TRUE;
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
