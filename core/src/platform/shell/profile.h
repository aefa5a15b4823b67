// Private-profile (INI) files in the shape of the system's calls. Files are
// UTF-8 (a leading byte-order mark is skipped and kept), section and key
// names match without regard to ASCII letter case, numbers are read the
// same whatever the user's locale. Paths are program paths ('\' or '/',
// names matched without case). A write replaces the file atomically
// (temporary file, flush to disk, rename) and is refused when the file may
// not be written (errno EACCES): a read-only file is never replaced.
#pragma once

#include <string>

#include "core/src/platform/sys/wintypes.h"

namespace plat::shell {

// The value of `key` in `section`, surrounding blanks and one pair of
// matching quotes removed; `defaultValue` (trailing blanks removed) when the
// file, section or key is missing. A null section lists the file's section
// names and a null key the section's key names, each ended by a zero and the
// list by a second zero. Returns the characters stored without the final
// zero: size - 1 when a value was cut, size - 2 when a list was cut.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);

// The value read as a decimal (or 0x hexadecimal) integer, with an optional
// sign; a value that does not start with a number gives 0; a missing key gives
// `defaultValue`.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Every line of the section as "key=value" (blank lines and ';' comments left
// out), each ended by a zero and the list by a second zero. Returns the
// characters stored without the final zero (size - 2 when cut).
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets `key` to `value` (the first occurrence; added at the end of the
// section, or a new section at the end of the file). A null value removes the
// key, a null key the whole section. The file is created when missing (its
// folder must exist). FALSE with errno set on failure; the file is then
// unchanged.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The real path of `name` inside the program's folder of the user's
// configuration ($XDG_CONFIG_HOME, else ~/.config, then "ozv"); the folder is
// created (owner only) when `create` is set. False when no home is known or
// the folder cannot be made.
bool profile_user_config_path(const char* name, bool create, std::string& realPath);

}  // namespace plat::shell
