// The user's shell folders, located through the XDG base directories.
#pragma once

#include <string>

#include "core/src/platform/sys/wintypes.h"

namespace plat::shell {

constexpr int CSIDL_PERSONAL = 5;          // XDG_DOCUMENTS_DIR
constexpr int CSIDL_MYVIDEO = 14;          // XDG_VIDEOS_DIR
constexpr int CSIDL_APPDATA = 26;          // XDG_CONFIG_HOME
constexpr int CSIDL_LOCAL_APPDATA = 28;    // XDG_DATA_HOME
constexpr int CSIDL_COMMON_APPDATA = 35;   // first writable XDG_DATA_DIRS entry, else XDG_DATA_HOME
constexpr int CSIDL_MYPICTURES = 39;       // XDG_PICTURES_DIR
constexpr int CSIDL_INTERNET_CACHE = 32;   // XDG_CACHE_HOME: the user's caches
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// SHGetFolderPath: the folder as a program path ('\' separated from the
// root) in `path` (MAX_PATH bytes). With CSIDL_FLAG_CREATE a missing folder
// is made. E_INVALIDARG for an unknown folder, E_FAIL when it cannot be had.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, char* path);

// A security descriptor from its text form (ConvertStringSecurityDescriptor's
// role). Descriptors are kept for the run, one per distinct text; null for a
// text that is not a descriptor. On this platform a descriptor decides the
// mode of the folders it creates: every user of the machine, or the owner.
const void* security_descriptor_from_text(const char* sddl);
bool security_descriptor_user_wide(const void* descriptor);
// The current user's identifier in text form.
std::string current_user_sid();

}  // namespace plat::shell
