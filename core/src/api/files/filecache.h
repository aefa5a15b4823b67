// The file cache: a few recently loaded file contents (streams) kept alive,
// so a second open of the same file within minutes is served from memory.
// Callers only ever get clones with their own positions.
#pragma once

#include "core/src/platform/com/stream.h"

// An entry may be dropped when it is older than this or stands past the
// first entries of the list, and only while the cache holds its stream's
// only reference.
constexpr DWORD FILE_CACHE_MAX_AGE_MS = 300000;
constexpr int FILE_CACHE_KEEP = 5;

class CachedFile {
 public:
  // Adds the cache's reference to `stream` and puts the entry first.
  CachedFile(const char* path, IStream* stream);
  // Releases the stream and unlinks the entry.
  ~CachedFile();
  CachedFile(const CachedFile&) = delete;
  CachedFile& operator=(const CachedFile&) = delete;

  CachedFile* m_pNext = nullptr;
  DWORD m_dwHits = 0;
  DWORD m_dwLastUse = 0;
  IStream* m_pStream = nullptr;
  char m_szPath[MAX_PATH] = {};
};

// True when added; false for bad arguments or when another thread added
// the path first. The caller must hold the stream's only reference.
bool FileCacheAdd(const char* path, IStream* stream);
// True when the path is cached; `stream` (optional) receives a clone.
bool FileCacheGet(const char* path, IStream** stream);
void FileCacheTrim(DWORD now);
// Shutdown: destroys every entry whoever else holds its stream.
void FileCacheFlush();
// Entries in the cache (tests and debug windows).
int FileCacheCount();
