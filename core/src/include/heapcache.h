// THeapCache<0>: keeps freed heap blocks for reuse. A request takes the
// smallest cached block that is large enough (blocks are never split or
// merged), else a new block from the private heap. Every block is preceded
// by its 32-bit size; callers may rely on 4-byte alignment only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/sys/sync.h"

template <int I>
class THeapCache;

template <>
class THeapCache<0> {
 public:
  THeapCache() : m_inUse(5, TVector<int>::GROWTH_DOUBLING), m_free(5, TVector<int>::GROWTH_DOUBLING) {
    plat::sys::InitializeCriticalSectionAndSpinCount(&m_lock, 100);
  }

  THeapCache(const THeapCache&) = delete;
  THeapCache& operator=(const THeapCache&) = delete;

  virtual ~THeapCache() {
    plat::sys::CriticalSectionLock lock(&m_lock);
    if (m_inUse.GetCount() != 0)
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Heap cache still has allocated blocks at destruction time");
    for (int i = 0; i < m_inUse.GetCount(); ++i) FreeEntry(m_inUse[i].key);
    m_inUse.GetVector().Reallocate(0);
    ReleaseFreeList();
    lock.Unlock();
    plat::sys::DeleteCriticalSection(&m_lock);
  }

  // A block of at least `size` bytes; null for 0 or when the heap gives none.
  void* Allocate(std::uint32_t size) {
    if (size == 0) return nullptr;
    plat::sys::CriticalSectionLock lock(&m_lock);
    CacheEntry* entry = nullptr;
    const int index = FindFreeBlock(size);
    if (index >= 0) {
      entry = m_free[index];
      m_free.Remove(index);
    } else {
      lock.Unlock();
      void* block = nullptr;
      const std::uint64_t total = std::uint64_t{size} + sizeof(CacheEntry);
      if (total > MEMORY_MAX_REQUEST ||
          memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(total), &block, 0) != 0 || !block) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Heap allocation failed");
        return nullptr;
      }
      entry = static_cast<CacheEntry*>(block);
      entry->size = size;
      lock.Lock();
    }
    m_inUse.Add(entry, entry);
    return entry->bytes();
  }

  void Free(void* block) {
    plat::sys::CriticalSectionLock lock(&m_lock);
    // Computed on the integer so that a null or stray pointer is only looked up.
    auto* entry = reinterpret_cast<CacheEntry*>(reinterpret_cast<std::uintptr_t>(block) - sizeof(CacheEntry));
    if (!m_inUse.Find(entry)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to release memory block that is not in the cache");
      return;
    }
    m_inUse.Remove(entry);
    if (m_free.GetCount() >= m_maxFree) {
      const int victim = std::rand() % m_maxFree;
      FreeEntry(m_free[victim]);
      m_free.Remove(victim);
    }
    const int index = FindFreeBlock(entry->size);
    if (index >= 0) {
      m_free.Insert(index, entry);
    } else {
      m_free.PushBack(entry);
    }
  }

  // Returns every cached block to the heap; blocks in use stay in use.
  void Flush() {
    plat::sys::CriticalSectionLock lock(&m_lock);
    ReleaseFreeList();
  }

  // The most blocks the cache keeps (at least 1); past it, Free evicts one
  // cached block at random.
  void SetMaxFreeCount(int count) { m_maxFree = count < 1 ? 1 : count; }

 private:
  struct CacheEntry {
    std::uint32_t size;
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this) + sizeof(CacheEntry); }
  };
  static_assert(sizeof(CacheEntry) == 4);

  // The first cached block of at least `size` bytes, or -1.
  int FindFreeBlock(std::uint32_t size) const {
    int lo = 0;
    int hi = m_free.GetCount();
    int found = -1;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (m_free[mid]->size < size) {
        lo = mid + 1;
      } else {
        hi = mid;
        found = mid;
      }
    }
    return found;
  }

  static void FreeEntry(CacheEntry* entry) { memory_free_ptr(entry); }

  void ReleaseFreeList() {
    for (int i = 0; i < m_free.GetCount(); ++i) FreeEntry(m_free[i]);
    m_free.Reallocate(0);
  }

  plat::sys::CRITICAL_SECTION m_lock;
  TVectorMap<CacheEntry*, CacheEntry*> m_inUse;
  TVector<CacheEntry*> m_free;
  int m_maxFree = 2147483647;
};
