// Which file or folder a real path names in the end (after every link):
// its volume and index, as the system's file information gives them.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

struct FILE_IDENTITY {
  ULONGLONG volume;
  ULONGLONG index;
};

// FALSE when the path cannot be read.
BOOL GetFileIdentityW(LPCWSTR realPath, FILE_IDENTITY* identity);

}  // namespace plat::sys
