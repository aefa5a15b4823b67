// The program's own name and version.
#pragma once

#include "core/src/platform/sys/wintypes.h"

inline constexpr char APP_SHORT_NAME[] = "Ozv";

// The four-part version, "major.minor.build.revision".
const char* app_version_text();
// The build number: the third part of the version.
DWORD app_build_number();
