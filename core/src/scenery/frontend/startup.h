// Front-end start-up and shutdown, the scenery cache folder, alerts and file
// change times.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

constexpr UINT FE_STRING_SCENERY_FOLDER = 266;
constexpr UINT FE_STRING_TEXTURE_FOLDER = 269;
constexpr UINT FE_STRING_CACHE_FOLDER_FAILED = 2933;
constexpr DWORD FE_EVENT_MEDIUM_INSERTED = 0x20019;
constexpr DWORD FE_EVENT_MEDIUM_REMOVED = 0x2001A;
constexpr UINT FE_COMMAND_ALERT = 0x20012;
// An alert answer with this bit ends the program.
constexpr UINT FE_ALERT_END_BIT = 8;

struct FE_ALERT_RECORD {
  std::uint32_t type;
  std::uint32_t second;
  std::uint32_t close_after;
  char text[256];
};

const char* fe_scenery_folder_name();
// True while module_init_FE runs.
bool fe_initialising();
// The scenery and texture sub-folder names from the language strings.
void fe_load_folder_names();
const char* fe_scenery_cache_folder();

void GenerateUserProfilePaths();
// The cache folder below a program data folder: made when missing; an
// alert when it cannot be made. False when it is not there afterwards.
bool fe_make_scenery_cache_folder(const char* dataFolder);

// Puts `insert` where the text's first "%s" stands; every other character,
// '%' included, is kept as it is. Always ends the output; cuts at size - 1.
void fe_alert_format(char* out, std::uint32_t size, const char* text, const char* insert, const char* insert2 = nullptr);
UINT fe_alert(UINT stringId, const char* text, UINT alertType);
UINT fe_alert_ex(UINT stringId, const char* first, const char* second);
void fe_alert_sync(UINT stringId, const char* text);

// FILETIME of the last write (100 ns since 1601), 0 when it cannot be had.
std::uint64_t GetFileChangeTime(const char* path, int kind);

// The chain handlers, for tests.
void fe_media_handler(DWORD code, void* data);
void fe_message_handler(DWORD code, void* data);
