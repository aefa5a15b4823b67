// The scenery configuration: Scenery.CFG of the program data folder (kept
// up to date from the master copy beside the program, or replaced by the
// scenery library's NewScenery.CFG) turned into the ordered table of scenery
// areas, the remote-device table and the flatten polygons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/scenery/frontend/bglfile.h"

class FILELIST;

constexpr std::uint32_t SCENERY_AREA_KIND_AREA = 1;
constexpr std::uint32_t SCENERY_AREA_KIND_CACHE = 2;
constexpr std::int32_t SCENERY_LAYER_DEFAULT = 999;
constexpr std::uint32_t SCENERY_SECTION_NAMES_MAX = 19900;

// Message ids of the configuration.
constexpr UINT FE_STRING_CONFIG_MISSING = 9;
constexpr UINT FE_STRING_CONFIG_PROGRESS = 2838;
constexpr UINT FE_STRING_CONFIG_OPEN_FAILED = 2926;
constexpr UINT FE_STRING_CONFIG_READ_FAILED = 2928;
constexpr UINT FE_STRING_NO_AREAS = 2930;
constexpr UINT FE_STRING_NAMES_TOO_LONG = 2931;
constexpr UINT FE_STRING_CONFIG_COPY_FAILED = 2932;
constexpr UINT FE_STRING_TEXTURE_ID = 2934;
constexpr UINT FE_STRING_LOCAL_AND_REMOTE = 2935;
constexpr UINT FE_STRING_CACHE_NEEDS_BOTH = 2936;
constexpr UINT FE_STRING_BAD_REMOTE = 2937;
constexpr UINT FE_STRING_REMOTE_MISSING = 2938;
constexpr UINT FE_STRING_LOCAL_MISSING = 2939;
constexpr UINT FE_STRING_DEVICE_TOO_LONG = 2940;
constexpr UINT FE_STRING_DEVICE_NO_BRACKET = 2941;
constexpr UINT FE_STRING_NO_FOLDER_GIVEN = 2942;
constexpr UINT FE_STRING_EXCLUDE_PIECES = 2943;
constexpr UINT FE_STRING_EXCLUDE_BAD_PIECE = 2944;  // 2944-2947 for pieces 1-4
constexpr UINT FE_STRING_EXCLUDE_CATEGORY = 2948;
constexpr UINT FE_STRING_FLATTEN_PIECES = 2959;
constexpr UINT FE_STRING_FLATTEN_ALTITUDE = 2960;
constexpr UINT FE_STRING_FLATTEN_LATITUDE = 2961;
constexpr UINT FE_STRING_FLATTEN_LONGITUDE = 2962;
constexpr UINT FE_STRING_FLATTEN_ALTITUDE_RANGE = 2965;
constexpr UINT FE_STRING_FLATTEN_TOO_LARGE = 2966;

struct SCENERY_AREA {
  std::uint32_t kind = 0;
  std::int32_t layer = SCENERY_LAYER_DEFAULT;
  FILELIST* file_list = nullptr;
  std::uint64_t content = 0;
  BGL_BOUNDS bounds = {};
  PACKED_QMID_PARENTS cells;
  std::uint32_t level_masks[BGL_LEVEL_MASK_SLOTS] = {};
  char device[16] = {};
  char local[256] = {};
  char remote[256] = {};
};

#pragma pack(push, 4)
struct FLATTEN_RECORD {
  std::int32_t altitude;  // metres, 16.16
  std::int32_t north;
  std::int32_t south;
  std::uint32_t east;
  std::uint32_t west;
  std::uint32_t corners[8];  // latitude (32-bit angle), longitude
};
#pragma pack(pop)
static_assert(sizeof(FLATTEN_RECORD) == 52);

struct REMOTE_DEVICE {
  char root[256];
  char label[256];
};

// The paths of NewScenery, Scenery, OldScenery, the master and the status
// file below the given folders (defaults: the program data folder and the
// program's folder).
void make_scenery_config_paths(const char* dataFolder = nullptr, const char* appFolder = nullptr);
const char* scenery_config_path();

void process_scenery_config_file();
bool CheckForNewOrChangedConfigFile(std::uint64_t* configTime);
void build_remote_device_list();
std::uint32_t remote_device_find_by_label(const char* label, char* root, std::uint32_t rootSize);
void remote_device_read_labels();
bool directory_exists(const char* path);
void release_scenery_config();

// The tables, read after processing.
const std::vector<SCENERY_AREA>& scenery_areas();
const std::vector<FLATTEN_RECORD>& scenery_flattens();
std::vector<REMOTE_DEVICE> scenery_remote_devices();

// The parts of a section's processing, for tests.
void area_exclusion(const SCENERY_AREA& area, const char* section);
void area_flaten(const char* section);
