// The active scenery file list: every scenery file a request has needed so
// far, with a process-wide file id, a texture folder id and a summary of its
// header, walked in layer order (highest first). Requests on the worker add
// to it as the writer of a gate that prefers writers; every walk holds a read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/scenery/frontend/bglfile.h"

constexpr std::uint32_t FILE_STATUS_EMPTY = 1;
constexpr std::uint32_t FILE_STATUS_IN_LIST = 3;
constexpr std::uint32_t FILE_LIST_GROWTH = 50;

// A rectangle beyond the pole: newer files never take part in the older
// files' rectangle scans.
inline constexpr BGL_BOUNDS BGL_BOUNDS_NEVER = {10003750, 10002750, 2000, 1000};

struct FILE_LIBRARY_ENTRY {
  unsigned char guid[16];
  std::uint32_t offset;  // absolute, in the file
};

struct FILE_LIST_ENTRY {
  std::int32_t layer = 0;
  std::uint32_t file_id = 0;
  std::uint32_t file_status = FILE_STATUS_EMPTY;
  std::int32_t texture_directory_id = 0;
  std::uint32_t file_size = 0;
  char path[256] = {};
  char area_folder[256] = {};
  // The header summary; for newer files `bounds` is BGL_BOUNDS_NEVER and the
  // level masks are those of the cached list.
  BGL_FILE_INFO info;
  std::vector<FILE_LIBRARY_ENTRY> library;
  std::uint32_t magic = 0;
  std::uint32_t stamp = 0;
  std::uint32_t section_count = 0;
};

// The content mask of files a request kind can use (kinds 101 and 102 by
// the requested section type).
std::uint64_t file_contents_from_request_type(std::uint32_t kind, std::uint32_t sectionType);

// Brings in every file of the active areas that a request of this kind may
// need: with `rect` by bounds, else by `cells` (and for kind 101 the level
// mask of the section type).
void update_filelist_common(const BGL_BOUNDS* rect, const PACKED_QMID_PARENTS* cells, std::uint32_t kind,
                            std::uint32_t sectionType, std::uint32_t levelMask);
// 1 when the file is in the list afterwards, 0 when it could not be added.
int add_file_to_list(const char* path, std::int32_t layer, std::uint64_t content,
                     const std::uint32_t levelMasks[BGL_LEVEL_MASK_SLOTS]);
int find_file_in_active_list(const char* path);

void file_list_acquire_read();
void file_list_release_read();
// Holds a read for its life.
class FileListReadLock {
 public:
  FileListReadLock() { file_list_acquire_read(); }
  ~FileListReadLock() { file_list_release_read(); }
  FileListReadLock(const FileListReadLock&) = delete;
  FileListReadLock& operator=(const FileListReadLock&) = delete;
};
// The writer side (the list's own additions; tests).
void file_list_acquire_write();
void file_list_release_write();

// Tests: threads waiting at the gate (writers pending, readers held back).
struct FILE_LIST_GATE_WAITING {
  int writers;
  int readers;
};
FILE_LIST_GATE_WAITING file_list_gate_waiting();

// Under a read: the used slots and the layer order (slot indexes).
std::uint32_t file_list_count();
std::uint32_t file_list_max();
const FILE_LIST_ENTRY& file_list_slot(std::uint32_t slot);
const std::uint32_t* file_list_order();

std::uint32_t fe_get_fileid_from_filename(const char* name);
void fe_get_filename_from_fileid(std::uint32_t id, char* buffer, std::uint32_t size);
// Empties the list; ids keep counting.
void file_list_reset();
