#include "core/src/platform/sys/fileid.h"

#include <sys/stat.h>

#include <string>

#include "core/src/platform/sys/textconv.h"

namespace plat::sys {

BOOL GetFileIdentityW(LPCWSTR realPath, FILE_IDENTITY* identity) {
  if (!realPath || !identity) return FALSE;
  const int n = WideCharToMultiByte(CP_UTF8, 0, realPath, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return FALSE;
  std::string path(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, realPath, -1, path.data(), n, nullptr, nullptr);
  path.resize(static_cast<std::size_t>(n - 1));
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FALSE;
  identity->volume = static_cast<ULONGLONG>(st.st_dev);
  identity->index = static_cast<ULONGLONG>(st.st_ino);
  return TRUE;
}

}  // namespace plat::sys
