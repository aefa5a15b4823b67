// The application folder, the user's shell folders where the program keeps
// settings, flights and pictures, and folder creation.
#pragma once

#include <cstdint>
#include <string>

#include "core/src/platform/sys/wintypes.h"

// Kinds of file_shell_path_make.
constexpr int SHELL_FOLDER_DOCUMENTS = 0;
constexpr int SHELL_FOLDER_VIDEOS = 1;
constexpr int SHELL_FOLDER_PICTURES = 2;
constexpr int SHELL_FOLDER_APPDATA = 3;
constexpr int SHELL_FOLDER_COMMON_APPDATA = 4;
constexpr int SHELL_FOLDER_LOCAL_APPDATA = 5;
constexpr int SHELL_FOLDER_APPLICATION = 6;

// Language string of the documents sub-folder.
constexpr UINT IDS_DOCUMENTS_SUBFOLDER = 263;

// File attribute flags of the file API.
constexpr std::uint32_t ATTR_NORMAL = 1;
constexpr std::uint32_t ATTR_READONLY = 2;
constexpr std::uint32_t ATTR_ARCHIVE = 4;
constexpr std::uint32_t ATTR_HIDDEN = 8;
constexpr std::uint32_t ATTR_FOLDER = 0x10;

struct CSIDLPATH {
  char szFolderPath[MAX_PATH];
};

// UTF-8, ending in a backslash; written once at start-up.
extern char szAppPath[MAX_PATH];

int file_app_dir(char* buffer, std::uint32_t size);
const std::string& file_app_dir_string();
int file_app_disk_free_get(const char* name, int type, std::uint64_t* bytes);
// `subFolder` and `name` may be string ids below 0x10000, or null.
int file_shell_path_make(int kind, char* buffer, std::uint32_t size, const char* subFolder, const char* name);
// Modifies `path` (a trailing backslash is removed). 1 when the folder exists
// or was made.
int directory_create_tree(char* path, const SECURITY_ATTRIBUTES* attributes);
void security_attributes_make(SECURITY_ATTRIBUTES* attributes, int mode);

// Tests only: forgets the shell folders found so far.
void file_shell_path_cache_clear();
