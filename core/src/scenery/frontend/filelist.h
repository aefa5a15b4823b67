// Cached scenery file lists: one stored list per scenery folder (its file
// named by the scenery index directory) with every file's size, time,
// content bits, cells, bounds and level masks. A folder whose listing still
// matches its stored list keeps it without a header being read; otherwise
// the list is rebuilt. Files of volumes and remote folders are copied into
// the local folder the first time they are opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/src/scenery/frontend/bglfile.h"

constexpr std::uint32_t FILELIST_MAGIC = 0x80506174;
constexpr std::uint32_t FILELIST_VERSION = 35;
constexpr std::uint32_t FILELIST_HEADER_SIZE = 160;
constexpr std::uint32_t FILELIST_RECORD_FIXED = 144;
// 144 fixed bytes and two paths of 260 characters, rounded up.
constexpr std::uint32_t FILELIST_RECORD_MAX = 668;
// Set in memory while a file is in the active list; never stored.
constexpr std::uint32_t FILELIST_FLAG_IN_LIST = 2;
constexpr std::uint32_t FILELIST_TYPE_SCENERY = 1;
constexpr std::uint32_t FILELIST_TYPE_ALL = 0;

// Header fields.
constexpr std::uint32_t FL_OFF_MAGIC = 0, FL_OFF_VERSION = 4, FL_OFF_TYPE = 24, FL_OFF_SOURCES = 28,
                        FL_OFF_COUNT = 32, FL_OFF_CONTENT = 36, FL_OFF_CELL_COUNT = 44, FL_OFF_CELLS = 48,
                        FL_OFF_BOUNDS = 80, FL_OFF_LEVELS = 96, FL_OFF_VOLUME = 144;
// Record fields.
constexpr std::uint32_t FLR_OFF_SIZE = 0, FLR_OFF_FLAGS = 4, FLR_OFF_CONTENT = 8, FLR_OFF_FILE_SIZE = 24,
                        FLR_OFF_TIME = 28, FLR_OFF_CELL_COUNT = 40, FLR_OFF_CELLS = 44, FLR_OFF_BOUNDS = 76,
                        FLR_OFF_LEVELS = 92, FLR_OFF_SOURCE = 140, FLR_OFF_PATHS = 144;

constexpr UINT FE_STRING_INSERT_VOLUME = 2949;
constexpr UINT FE_STRING_NOT_ON_REMOTE = 2954;
constexpr UINT FE_STRING_CACHE_DIR_FAILED = 2956;
constexpr UINT FE_STRING_LIST_WRITE_FAILED = 2957;
constexpr UINT FE_STRING_NO_FOLDER = 2958;
constexpr UINT FE_STRING_VOLUME_CAPTION = 2963;
constexpr UINT FE_STRING_VOLUME_PROMPT = 2964;

// A list image: the bytes of filelist.dat. Records are reached through the
// offset table, which a loaded list has had checked against its length.
class FILELIST {
 public:
  std::vector<unsigned char> bytes;

  std::uint32_t Type() const;
  bool HasSources() const;
  std::uint32_t Count() const;
  std::uint64_t Content() const;
  BGL_BOUNDS Bounds() const;
  PACKED_QMID_PARENTS Cells() const;
  void LevelMasks(std::uint32_t out[BGL_LEVEL_MASK_SLOTS]) const;
  std::string Volume() const;
  // The record at a place of the sorted order (null past the count).
  unsigned char* Record(std::uint32_t sorted);
  const unsigned char* Record(std::uint32_t sorted) const;
};

// A record's fields.
const char* filelist_record_path(const unsigned char* record);
const char* filelist_record_source(const unsigned char* record);
std::uint32_t filelist_record_file_size(const unsigned char* record);
std::uint64_t filelist_record_content(const unsigned char* record);

// Checks every offset, size and path terminator of a list image against its
// length; false (with the reason) for a list that cannot be walked safely.
bool filelist_layout_valid(const unsigned char* bytes, std::size_t size, const char** why);
// The load-time check: a walkable layout, magic and version, records, and
// content bits for a list of scenery files.
bool quick_verify_filelist(const unsigned char* bytes, std::size_t size);

// What the configuration takes from a folder's list.
struct FILELIST_TOTALS {
  FILELIST* list = nullptr;
  std::uint64_t content = 0;
  BGL_BOUNDS bounds = {};
  PACKED_QMID_PARENTS cells;
  std::uint32_t level_masks[BGL_LEVEL_MASK_SLOTS] = {};
};

// 1 when the folder has a usable list (`out`, when given, gets it and its
// totals), 0 when the area is to be skipped. `fileType` is TYPE_BGL or
// TYPE_ALL. *fatal is set when the list could not be written.
int generate_local_file_list(const char* localFolder, const char* volumeLabel, const char* remoteFolder,
                             int fileType, FILELIST_TOTALS* out, bool* fatal);
bool directory_file_list_open(const char* folder, FILELIST** out);
void directory_file_list_close_all();
bool find_file_in_cached_lists(const char* name, int fileType, FILELIST** list, unsigned char** record);
// 1 copied, 3 not listed, 4 the copy failed.
int cache_file_load(const char* name, int fileType);
void cache_clean_on_exit();

// Set when a list was rebuilt since the last clear: the facility indexes
// must follow.
bool filelist_scenery_changed();
void filelist_scenery_changed_clear();
// Forgets the last declined volume (the user may be asked again).
void filelist_forget_declined_volume();
// Forgets the volumes declined while lists were built (front-end reset).
void filelist_forget_missing_volumes();
// Tests and the benchmark: how many scenery files had their headers read.
std::uint64_t filelist_headers_read();
