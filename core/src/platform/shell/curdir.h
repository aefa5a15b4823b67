// The process's current directory, set by program path.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::shell {

// FALSE when the folder does not exist or cannot be entered.
BOOL SetCurrentDirectoryA(const char* programPath);

}  // namespace plat::shell
