#include "core/src/scenery/frontend/filehandlecache.h"

#include <atomic>

#include "core/src/api/debugr.h"
#include "core/src/api/window/apimenu.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/platform/com/stream.h"
#include "core/src/scenery/frontend/activelist.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/api/window/paramedit.h"


using Locked = plat::sys::CriticalSectionLock;

FileHandleCache::FileHandleCache(std::uint32_t capacity) : m_cache(capacity) {
  plat::sys::InitializeCriticalSectionAndSpinCount(&m_lock, 100);
}

FileHandleCache::~FileHandleCache() {
  Clear();
  plat::sys::DeleteCriticalSection(&m_lock);
}

IStream* FileHandleCache::Open(const FILE_LIST_ENTRY& entry) {
  Locked hold(&m_lock);
  IStream* out = nullptr;
  const int id = static_cast<int>(entry.file_id);
  if (TLRUCache<int, IStream*>::ItemInfo* item = m_cache.Find(id)) {
    ++m_hits;
    m_cache.Stamp(item);
    IStream* cached = item->m_value;
    if (!cached) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "NULL handle in cache?");
    } else if (cached->AddRef() > 2) {
      // Somebody else reads it: a clone keeps the two positions apart.
      IStream* clone = nullptr;
      if (cached->Clone(&clone) == S_OK && clone) {
        ++m_clones;
        out = clone;
      } else {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "File handle cloning failed");
      }
      cached->Release();
    } else {
      out = cached;
    }
  } else {
    ++m_misses;
    IStream* opened = nullptr;
    if (cache_file_open(&opened, entry.path, TYPE_BGL, OPEN_READ) == 1) {
      if (!opened) {
        OZV_REPORT(DEBUGR_LEVEL_ERROR, "cache_file_open returned NULL stream pointer?");
      } else {
        out = opened;
        if (m_cache.GetCapacity() > 0) {
          opened->AddRef();
          m_cache.Touch(id, opened, nullptr);
        }
      }
    }
  }
  m_publishedHits = m_hits;
  m_publishedMisses = m_misses;
  m_publishedBumped = m_cache.GetEvictionCount() - m_evictionBase;
  return out;
}

void FileHandleCache::Clear() {
  Locked hold(&m_lock);
  for (auto& entry : m_cache.GetMap())
    if (entry.value.m_value) entry.value.m_value->Release();
  m_cache.GetMap().Clear();
}

bool FileHandleCache::SetCapacity(std::uint32_t capacity) {
  Locked hold(&m_lock);
  return m_cache.SetCapacity(capacity);
}

void FileHandleCache::ResetStats() {
  Locked hold(&m_lock);
  m_hits = 0;
  m_misses = 0;
  m_evictionBase = m_cache.GetEvictionCount();
}

FILE_HANDLE_CACHE_STATS FileHandleCache::Stats() {
  Locked hold(&m_lock);
  return {m_publishedHits, m_publishedMisses, m_publishedBumped, m_clones,
          static_cast<std::uint32_t>(m_cache.GetCount()), m_cache.GetCapacity()};
}

void FileHandleCache::CapacityRow(void* self, int write, void* value) {
  auto* cache = static_cast<FileHandleCache*>(self);
  auto* v = static_cast<std::uint32_t*>(value);
  if (!v) return;
  if (write) {
    cache->SetCapacity(*v);
  } else {
    Locked hold(&cache->m_lock);
    *v = cache->m_cache.GetCapacity();
  }
}

void FileHandleCache::ResetButton(void* self, int /*write*/, void* /*value*/) {
  static_cast<FileHandleCache*>(self)->ResetStats();
}

void FileHandleCache::FillPanel(IParamEdit* editor) {
  constexpr DWORD kShown = PARAM_KIND_UINT | PARAM_FLAG_REFRESH | PARAM_FLAG_READ_ONLY;
  editor->AddParam(PARAM_KIND_UINT + PARAM_KIND_CALLBACK, "Capacity", reinterpret_cast<void*>(&CapacityRow), 0, 0,
                   FILE_HANDLE_CACHE_CAPACITY_MAX, 0, FILE_HANDLE_CACHE_CAPACITY_MAX, this);
  editor->AddParam(kShown, "Hits", &m_publishedHits, 0, 0, 4294967295.0, 0, 4294967295.0, nullptr);
  editor->AddParam(kShown, "Misses", &m_publishedMisses, 0, 0, 4294967295.0, 0, 4294967295.0, nullptr);
  editor->AddParam(kShown, "Bumped", &m_publishedBumped, 0, 0, 4294967295.0, 0, 4294967295.0, nullptr);
  editor->AddParam(kShown, "Clones", &m_clones, 0, 0, 4294967295.0, 0, 4294967295.0, nullptr);
  editor->AddParam(PARAM_KIND_BUTTON, "Reset Stats", reinterpret_cast<void*>(&ResetButton), 0, 0, 0, 0, 0, this);
}

FileHandleCache& fe_file_handle_cache() {
  static FileHandleCache cache;
  return cache;
}

namespace {

void OpenPanel() {
  ParamEdit* e = ParamEdit_Open(PARAMEDIT_STYLE_SYSMENU | PARAMEDIT_STYLE_OWNED, "FE File Handle Cache");
  if (!e) return;
  if (!e->GetHWnd()) {
    delete e;
    return;
  }
  fe_file_handle_cache().FillPanel(e);
}

}  // namespace

void fe_file_handle_cache_menu_once() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "FE File Handle Cache", &OpenPanel);
}
