// Named items of a container package: plain values of an entry's section,
// files and folders of the package (with per-entry variants and one level of
// folder alias) and a few computed texts. Seven ATC items live per user in a
// state file beside the user's settings, so the package is never changed for
// them. Main thread only.
#pragma once

#include <cstddef>

// Rows of ITEM_LOOKUP.
constexpr int ITEM_CONFIG_FILE = 0;
constexpr int ITEM_FOLDER = 1;
constexpr int ITEM_TITLE = 2;
constexpr int ITEM_SIM = 3;
constexpr int ITEM_MODEL_DIR = 4;
constexpr int ITEM_MODEL_CFG = 5;
constexpr int ITEM_PANEL_DIR = 6;
constexpr int ITEM_PANEL_CFG = 7;
constexpr int ITEM_SOUND_DIR = 8;
constexpr int ITEM_SOUND_CFG = 9;
constexpr int ITEM_TEXTURE_DIR = 10;
constexpr int ITEM_TEXTURE_CFG = 11;
constexpr int ITEM_SECTION = 16;
constexpr int ITEM_ATC_ID = 17;
constexpr int ITEM_ATC_ID_ENABLE = 18;
constexpr int ITEM_ATC_TYPE = 21;
constexpr int ITEM_ATC_MODEL = 22;
constexpr int ITEM_ATC_AIRLINE = 23;
constexpr int ITEM_ATC_PARKING_CODES = 27;
constexpr int ITEM_STATE_FILE = 33;
constexpr int ITEM_COUNT = 43;

struct ITEM_LOOKUP_ROW {
  const char* key;     // null: no key
  int fileType;        // TYPE_NONE, TYPE_CONFIG, TYPE_AIR, TYPE_TXT or TYPE_FOLDER
  const char* subDir;  // default sub-folder, or null
};
extern const ITEM_LOOKUP_ROW ITEM_LOOKUP[ITEM_COUNT];

// The item's text of entry `n` of the package `folder` into `out` (empty when
// there is none). `keyIndex` 0 reads the key name, else "key.index".
void config_key_get(const char* root, const char* folder, int n, int item, int keyIndex, char* out,
                    std::size_t outSize);
// Writes the item's key into section Varnel.n of the per-user state file
// (ATC items) or of the package's configuration file. False on failure
// ("Error writing to file"); a read-only file is refused, never made
// writable.
bool config_key_set(const char* root, const char* folder, int n, int item, const char* value);
// The item's path exists (folders must be folders).
bool key_valid(const char* root, const char* folder, int n, int item);
// "Sim", "aircraft" or null for a package folder.
const char* container_cfg_name_get(const char* folder);
// The per-user state file of a package folder (without extension); empty
// when the folder is absolute or climbs out with "..".
void container_state_file_path_get(char* out, std::size_t outSize, const char* folder);
// Tests only: forgets the two one-entry caches.
void config_keys_cache_clear();
