#include "core/src/platform/shell/curdir.h"

#include <unistd.h>

#include <string>

#include "core/src/platform/shell/paths.h"

namespace plat::shell {

BOOL SetCurrentDirectoryA(const char* programPath) {
  if (!programPath || !*programPath) return FALSE;
  const std::string real = path_real(programPath);
  if (real.empty() || ::chdir(real.c_str()) != 0) return FALSE;
  // Relative names resolve against the new folder from now on.
  path_cache_clear();
  return TRUE;
}

}  // namespace plat::shell
