#include "core/src/api/files/filecache.h"

#include <cstring>

#include "core/src/api/clock.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filepath.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"

OZV_DBG_OBJ(0);

namespace {

struct Cache {
  Cache() { plat::sys::InitializeCriticalSection(&lock); }
  // Re-entrant: an add holds it across its lookup, trim and insert.
  plat::sys::CRITICAL_SECTION lock;
  CachedFile* first = nullptr;
};

// Kept for the run: files are opened by worker threads until the end.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

DWORD now_ms() { return static_cast<DWORD>(clock_milliseconds_get()); }

// The stream's reference count, read the only way COM offers.
ULONG ref_count(IStream* s) {
  s->AddRef();
  return s->Release();
}

void qualify(const char* path, char* out) {
  if (file_path_qualify(out, MAX_PATH, path, 0) != 0) {
    // Unqualifiable names still compare as given.
    std::strncpy(out, path, MAX_PATH - 1);
    out[MAX_PATH - 1] = '\0';
  }
}

int stricmp_ascii(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  for (;; ++a, ++b) {
    const int d = fold(static_cast<unsigned char>(*a)) - fold(static_cast<unsigned char>(*b));
    if (d || !*a) return d;
  }
}

}  // namespace

CachedFile::CachedFile(const char* path, IStream* stream) {
  OZV_ASSERT(path && *path);
  OZV_ASSERT(stream != NULL);
  if (path) qualify(path, m_szPath);
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "CachedFile::CTOR %s, %08X\n", m_szPath, plat::sys::GetCurrentThreadId());
  m_pStream = stream;
  if (m_pStream) m_pStream->AddRef();
  m_dwLastUse = now_ms();
  plat::sys::CriticalSectionLock g(&cache().lock);
  m_pNext = cache().first;
  cache().first = this;
}

CachedFile::~CachedFile() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "CachedFile::DTOR %s, %08X\n", m_szPath, plat::sys::GetCurrentThreadId());
  OZV_ASSERT(m_pStream != NULL);
  if (m_pStream) m_pStream->Release();
  m_pStream = nullptr;
  plat::sys::CriticalSectionLock g(&cache().lock);
  for (CachedFile** link = &cache().first; *link; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      break;
    }
  }
}

bool FileCacheGet(const char* path, IStream** stream) {
  if (stream) *stream = nullptr;
  if (!path) return false;
  char qualified[MAX_PATH];
  qualify(path, qualified);
  plat::sys::CriticalSectionLock g(&cache().lock);
  CachedFile* prev = nullptr;
  for (CachedFile* e = cache().first; e; prev = e, e = e->m_pNext) {
    if (stricmp_ascii(e->m_szPath, qualified) != 0) continue;
    ++e->m_dwHits;
    e->m_dwLastUse = now_ms();
    if (prev) {
      prev->m_pNext = e->m_pNext;
      e->m_pNext = cache().first;
      cache().first = e;
    }
    if (stream) {
      const HRESULT err = e->m_pStream->Clone(stream);
      OZV_ASSERT(SUCCEEDED(err));
    }
    return true;
  }
  return false;
}

bool FileCacheAdd(const char* path, IStream* stream) {
  if (!stream || !path || !*path) {
    OZV_ASSERT_MSG(false, "Bad data passed to FileCacheAdd");
    return false;
  }
  plat::sys::CriticalSectionLock g(&cache().lock);
  if (FileCacheGet(path, nullptr)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "CachedFile::Added on other thread:  %08X\n", plat::sys::GetCurrentThreadId());
    return false;
  }
  FileCacheTrim(now_ms());
  OZV_ASSERT(ref_count(stream) == 1);
  new CachedFile(path, stream);
  OZV_ASSERT(ref_count(stream) == 2);
  return true;
}

void FileCacheTrim(DWORD now) {
  plat::sys::CriticalSectionLock g(&cache().lock);
  int index = 0;
  CachedFile* e = cache().first;
  while (e) {
    CachedFile* next = e->m_pNext;
    ++index;
    const bool stale = now - e->m_dwLastUse > FILE_CACHE_MAX_AGE_MS || index > FILE_CACHE_KEEP;
    if (stale && ref_count(e->m_pStream) == 1) delete e;
    e = next;
  }
}

void FileCacheFlush() {
  plat::sys::CriticalSectionLock g(&cache().lock);
  while (cache().first) delete cache().first;
}

int FileCacheCount() {
  plat::sys::CriticalSectionLock g(&cache().lock);
  int n = 0;
  for (CachedFile* e = cache().first; e; e = e->m_pNext) ++n;
  return n;
}
