// The DOS date and time stamps that cabinet entries carry, turned into
// FILETIMEs as the system's calls do.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::cab {

// FALSE (and the record untouched) for a stamp that names no real moment.
BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, FILETIME* fileTime);
// From the local time zone (with its daylight saving at that moment) to UTC.
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);

}  // namespace plat::cab
