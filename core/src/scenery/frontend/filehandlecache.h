// Open streams of recently read scenery files by file id, so a cell request
// seeks and reads instead of opening files again. A stream still used by an
// earlier caller is handed out as a clone: no two readers share a position.
#pragma once

#include <cstdint>

#include "core/src/include/tlrucache.h"
#include "core/src/platform/sys/sync.h"

struct IStream;
struct FILE_LIST_ENTRY;
class IParamEdit;

constexpr std::uint32_t FILE_HANDLE_CACHE_CAPACITY = 150;
constexpr std::uint32_t FILE_HANDLE_CACHE_CAPACITY_MAX = 256;

struct FILE_HANDLE_CACHE_STATS {
  std::uint32_t hits;
  std::uint32_t misses;
  std::uint32_t bumped;
  std::uint32_t clones;
  std::uint32_t cached;
  std::uint32_t capacity;
};

class FileHandleCache {
 public:
  explicit FileHandleCache(std::uint32_t capacity = FILE_HANDLE_CACHE_CAPACITY);
  ~FileHandleCache();
  FileHandleCache(const FileHandleCache&) = delete;
  FileHandleCache& operator=(const FileHandleCache&) = delete;

  // A stream the caller holds one reference on, or null.
  IStream* Open(const FILE_LIST_ENTRY& entry);
  void Clear();
  bool SetCapacity(std::uint32_t capacity);
  // Hits, misses and bumped back to 0; clones stay.
  void ResetStats();
  // The published copies (as of the last Open), clones and the sizes.
  FILE_HANDLE_CACHE_STATS Stats();
  // The rows of the debug panel.
  void FillPanel(IParamEdit* editor);

 private:
  static void CapacityRow(void* self, int write, void* value);
  static void ResetButton(void* self, int write, void* value);

  plat::sys::CRITICAL_SECTION m_lock;
  TLRUCache<int, IStream*> m_cache;
  std::uint32_t m_hits = 0;
  std::uint32_t m_misses = 0;
  std::uint32_t m_clones = 0;
  std::uint32_t m_evictionBase = 0;  // bumped = evictions - base
  std::uint32_t m_publishedHits = 0;
  std::uint32_t m_publishedMisses = 0;
  std::uint32_t m_publishedBumped = 0;
};

// The front end's cache (made at first use, capacity 150).
FileHandleCache& fe_file_handle_cache();
// Once per run: the debug menu item "FE File Handle Cache" that opens the
// cache's panel.
void fe_file_handle_cache_menu_once();
