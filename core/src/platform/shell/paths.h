// Program paths at the file-system boundary. Inside the program a path uses
// '\' (or '/'), its names are matched without regard to ASCII letter case
// (content is written on case-insensitive systems), a leading separator is
// the file-system root and there are no drive letters. Every file call of
// the program turns its path into a real one here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/src/platform/sys/wintypes.h"

namespace plat::shell {

struct ResolvedPath {
  // The file-system path: '/' separated, absolute for a rooted program path,
  // relative to the current directory otherwise. Names that were found carry
  // their real spelling; the rest stay as written, so a file can be created.
  std::string real;
  // The program path as given, with '\' separators and every name that was
  // found spelt as on disk (same length as the input: only case changes).
  std::string program;
  // True when the whole path names an existing entry.
  bool exists = false;
};

// A drive-letter path ("X:\...") stands for the folder the letter table
// gives it (volume.h). False (and `out` empty) for a null or empty path, a
// drive-letter path whose letter names no folder, or a
// result longer than the system allows. "." names are dropped and ".." takes
// the previous name off, as on the original system (by text, not by link).
bool path_resolve(const char* programPath, ResolvedPath& out);

// The real path alone (empty when the path is refused).
std::string path_real(const char* programPath);

// fopen through the resolver; null (errno EINVAL) for a refused path.
std::FILE* path_fopen(const char* programPath, const char* mode);

// GetFileAttributes: FILE_ATTRIBUTE_* bits, INVALID_FILE_ATTRIBUTES when
// missing. Names beginning with '.' are hidden; a file the user may not write
// is read-only.
DWORD path_attributes(const char* programPath);

// CreateDirectory: one folder whose parent exists. `userWide` gives every
// user of the machine access (before the umask); otherwise only the owner.
BOOL path_create_directory(const char* programPath, bool userWide);
// RemoveDirectory: an empty folder.
BOOL path_remove_directory(const char* programPath);

// Bytes available to the user on the volume holding the path.
bool path_disk_free(const char* programPath, std::uint64_t* bytes);

// The current directory as a program path ("\home\me\ozv").
bool current_directory(std::string& programPath);

// A real path (from the system or the user) in the program's form: '/'
// becomes '\'. False when a name holds a '\', which the program cannot
// express.
bool program_path_from_real(const std::string& real, std::string& programPath);

// Forgets every cached folder listing (tests; the cache also notices
// changes on its own).
void path_cache_clear();

}  // namespace plat::shell
