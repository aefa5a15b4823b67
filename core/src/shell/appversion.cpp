#include "core/src/shell/appversion.h"

#include <cstdlib>

#ifndef OZV_VERSION_TEXT
#define OZV_VERSION_TEXT "0.0.0.0"
#endif

const char* app_version_text() { return OZV_VERSION_TEXT; }

DWORD app_build_number() {
  const char* p = OZV_VERSION_TEXT;
  for (int dots = 0; *p && dots < 2; ++p)
    if (*p == '.') ++dots;
  return static_cast<DWORD>(std::strtoul(p, nullptr, 10));
}
