#include "core/src/api/text/safeformat.h"

#include <cstring>

bool format_is_safe(const char* format, const char* kinds, int maxArguments) {
  if (!format || !kinds) return false;
  int arguments = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !std::strchr(kinds, *p)) return false;
    if (++arguments > maxArguments) return false;
  }
  return true;
}
