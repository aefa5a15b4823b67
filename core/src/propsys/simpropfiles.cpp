#include "core/src/propsys/simpropfiles.h"

#include "core/src/api/files/vfs.h"

bool SimFileExists(const char* path) {
  return path && *path && file_get_attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool SimFolderExists(const char* path) {
  if (!path || !*path) return false;
  const DWORD attributes = file_get_attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
