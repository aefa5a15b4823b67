// TMemoryPool: fixed-size blocks of sizeof(T) bytes in pages of N blocks,
// each page with a lock-free free list, the pool with one reader/writer lock
// (allocation and release share it; only adding, trimming and flushing pages
// take it alone). Every pool is on one process-wide list through the
// abstract TMemoryPoolBase<0>. TBitBlockPool names the raw size classes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/typename.h"
#include "core/src/libraries/lf/lf.h"
#include "core/src/platform/sys/interlocked.h"

template <int I>
class TMemoryPoolBase;

template <>
class TMemoryPoolBase<0> {
 public:
  TMemoryPoolBase(const TMemoryPoolBase&) = delete;
  TMemoryPoolBase& operator=(const TMemoryPoolBase&) = delete;

  virtual ~TMemoryPoolBase() {
    ListGuard g;
    for (TMemoryPoolBase** p = &s_first; *p; p = &(*p)->m_next) {
      if (*p == this) {
        *p = m_next;
        break;
      }
    }
  }

  // Frees every page.
  virtual void Flush() = 0;
  // Frees every page whose blocks are all free.
  virtual void Trim() = 0;
  virtual int GetAllocatedCount() = 0;
  virtual int GetFreeCount() = 0;
  virtual int GetCapacity() = 0;
  virtual int GetPageCount() = 0;
  virtual int GetMaxPages() = 0;
  virtual int GetBlocksPerPage() = 0;
  virtual std::size_t GetMemoryUsage() = 0;
  virtual int GetBlockSize() = 0;

  // The live pools, newest first. Walk it only while no pool comes or goes.
  static TMemoryPoolBase* GetFirstPool() { return s_first; }
  TMemoryPoolBase* GetNextPool() const { return m_next; }

 protected:
  TMemoryPoolBase() {
    ListGuard g;
    m_next = s_first;
    s_first = this;
  }

 private:
  // Pools made on first use may be constructed on two threads at once, so
  // the list takes a small lock of its own; it is constant-initialised,
  // hence usable from any static constructor.
  class ListGuard {
   public:
    ListGuard() {
      while (s_listLock.exchange(true, std::memory_order_acquire)) plat::sys::YieldProcessor();
    }
    ~ListGuard() { s_listLock.store(false, std::memory_order_release); }
  };

  TMemoryPoolBase* m_next = nullptr;
  static inline TMemoryPoolBase* s_first = nullptr;
  static inline constinit std::atomic<bool> s_listLock{false};
};

namespace tmemorypool_detail {

constexpr std::uint32_t kMarkPool = 0x4c4f4f50;  // "POOL"
constexpr std::uint8_t kFillPool = 0x88;
constexpr std::uint8_t kFillNew = 0x77;
constexpr std::uint8_t kFillDeleted = 0x99;
constexpr int kPageReportThreshold = 100;

struct PoolName {
  char text[256];
};

template <class T, int N, int M>
PoolName MakePoolName() {
  const std::string_view type = ozv::type_name<T>();
  PoolName name;
  std::snprintf(name.text, sizeof name.text, "TMemoryPool<%.*s,%d,%d>", static_cast<int>(type.size()),
                type.data(), N, M);
  return name;
}

// Reports an LFLockAcquire result; the two upgrade refusals are a plain
// failure the caller handles.
inline void ReportAcquireResult(DWORD result) {
  if (result == LF_WAIT_TIMEOUT) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFLockAcquire timed out");
  } else if (result == LF_E_RECURSION) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Recursive locks not allowed");
  } else if (result != 0 && result != LF_E_UPGRADE_PENDING && result != LF_E_UPGRADE_REFUSED) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFLockAcquire failed");
  }
}

}  // namespace tmemorypool_detail

// M only tells instantiations apart.
template <class T, int N, int M>
class TMemoryPool : public TMemoryPoolBase<0> {
  static_assert(N >= 1 && N <= 65535, "blocks per page");
  static_assert(alignof(T) <= 16, "pages are aligned as heap blocks are");

 public:
  TMemoryPool() {
    m_lock = LFLockCreate(1, 0);
    if (!m_lock) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFLockCreate failed");
  }

  ~TMemoryPool() override {
    Flush();
    if (m_lock) LFLockDestroy(m_lock);
  }

  void* Allocate(std::size_t size) {
    if (size != sizeof(T)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TMemoryPool::Allocate: bogus block size");
      // A smaller request still fits; a larger one would run past the block.
      if (size > sizeof(T)) return nullptr;
    }
    if (!Acquire(LF_LOCK_SHARED)) return nullptr;
    bool exclusive = false;
    void* block = nullptr;
    for (;;) {
      block = PopAnyPage();
      if (block) break;
      Page* page = NewPage();
      if (!page) break;
      if (!exclusive) {
        const DWORD r = LFLockAcquire(m_lock, LF_LOCK_UPGRADE, 0, LF_INFINITE, 0);
        if (r == 0) {
          exclusive = true;
        } else {
          // Another thread waits to write: give way rather than deadlock,
          // then look again, as it may have added a page meanwhile.
          tmemorypool_detail::ReportAcquireResult(r);
          Release(false);
          DestroyPage(page);
          if (!Acquire(LF_LOCK_EXCLUSIVE)) return nullptr;
          exclusive = true;
          continue;
        }
      }
      AddPage(page);
      block = LFStackPop(Tail(page)->freeList);
      if (!block) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFStackPop failed");
      } else {
        plat::sys::InterlockedDecrement(&Tail(page)->freeCount);
      }
      break;
    }
    Release(exclusive);
    if (block) Mark(block, tmemorypool_detail::kFillNew, "NEW");
    return block;
  }

  void Deallocate(void* block) {
    if (!block) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "TMemoryPool::Deallocate: attempt to deallocate NULL block");
      return;
    }
    if (!Acquire(LF_LOCK_SHARED)) return;
    // The page is found before the block is marked, so a stray address
    // never has foreign memory overwritten.
    Page* page = PageOf(block);
    if (!page) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "block does not belong to any page");
    } else {
      Mark(block, tmemorypool_detail::kFillDeleted, "DEL");
      if (!LFStackPush(Tail(page)->freeList, block)) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFStackPush failed");
      } else {
        plat::sys::InterlockedIncrement(&Tail(page)->freeCount);
      }
    }
    Release(false);
  }

  void Flush() override {
    const int allocated = GetAllocatedCount();
    if (allocated != 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "%s::Flush: pool still has %d allocated blocks!",
                   TypeName().text, allocated);
    }
    if (!Acquire(LF_LOCK_EXCLUSIVE)) return;
    Page* page = m_pages;
    m_pages = nullptr;
    while (page) {
      Page* next = Tail(page)->next;
      DestroyPage(page);
      page = next;
    }
    StoreCount(m_pageCount, 0);
    Release(true);
  }

  void Trim() override {
    if (!Acquire(LF_LOCK_EXCLUSIVE)) return;
    Page** link = &m_pages;
    while (*link) {
      Page* page = *link;
      if (plat::sys::ReadNoFence(&Tail(page)->freeCount) == N) {
        *link = Tail(page)->next;
        DestroyPage(page);
        StoreCount(m_pageCount, LoadCount(m_pageCount) - 1);
      } else {
        link = &Tail(page)->next;
      }
    }
    Release(true);
  }

  int GetAllocatedCount() override { return GetCapacity() - GetFreeCount(); }

  int GetFreeCount() override {
    if (!Acquire(LF_LOCK_SHARED)) return 0;
    int free = 0;
    for (Page* page = m_pages; page; page = Tail(page)->next) free += plat::sys::ReadNoFence(&Tail(page)->freeCount);
    Release(false);
    return free;
  }

  int GetCapacity() override { return LoadCount(m_pageCount) * N; }
  int GetPageCount() override { return LoadCount(m_pageCount); }
  int GetMaxPages() override { return LoadCount(m_maxPages); }
  int GetBlocksPerPage() override { return N; }
  std::size_t GetMemoryUsage() override { return static_cast<std::size_t>(LoadCount(m_pageCount)) * kPageBytes; }
  int GetBlockSize() override { return static_cast<int>(sizeof(T)); }

 private:
  // N blocks, then this. The block area is rounded up to 8 bytes so the
  // fields stay aligned whatever sizeof(T) is.
  struct PageTail {
    // A word in raw page memory, set before the page is shared and only
    // changed by interlocked calls after.
    volatile LONG freeCount;
    LFStack* freeList;
    unsigned char* next;
  };
  using Page = unsigned char;

  static constexpr std::uint64_t kBlockBytes = static_cast<std::uint64_t>(N) * sizeof(T);
  static constexpr std::uint64_t kTailOffset = (kBlockBytes + 7) & ~std::uint64_t{7};
  static constexpr std::uint64_t kPageBytes = kTailOffset + sizeof(PageTail);

  static PageTail* Tail(Page* page) { return reinterpret_cast<PageTail*>(page + kTailOffset); }

  static int LoadCount(const LONG& v) { return __atomic_load_n(&v, __ATOMIC_RELAXED); }
  static void StoreCount(LONG& v, int value) { __atomic_store_n(&v, value, __ATOMIC_RELAXED); }

  static tmemorypool_detail::PoolName TypeName() { return tmemorypool_detail::MakePoolName<T, N, M>(); }

  bool Acquire(DWORD mode) {
    if (!m_lock) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL lock");
      return false;
    }
    const DWORD r = LFLockAcquire(m_lock, mode, 0, LF_INFINITE, 0);
    tmemorypool_detail::ReportAcquireResult(r);
    return r == 0;
  }

  void Release(bool exclusive) {
    if (!m_lock) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL lock");
      return;
    }
    if (LFLockRelease(m_lock, exclusive ? 1 : 0, 0) != 0) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFLockRelease failed");
  }

  static void Mark(void* block, std::uint8_t fill, const char (&mark)[4]) {
    std::memset(block, fill, sizeof(T));
    if constexpr (sizeof(T) >= 4) std::memcpy(block, mark, 4);
  }

  void* PopAnyPage() {
    for (Page* page = m_pages; page; page = Tail(page)->next) {
      if (void* block = LFStackPop(Tail(page)->freeList)) {
        plat::sys::InterlockedDecrement(&Tail(page)->freeCount);
        return block;
      }
    }
    return nullptr;
  }

  Page* PageOf(const void* block) {
    const auto* b = static_cast<const unsigned char*>(block);
    for (Page* page = m_pages; page; page = Tail(page)->next) {
      if (b < page || b >= page + kBlockBytes) continue;
      // Inside the block area but not at a block start is no block either.
      return static_cast<std::uint64_t>(b - page) % sizeof(T) == 0 ? page : nullptr;
    }
    return nullptr;
  }

  Page* NewPage() {
    void* memory = nullptr;
    if (kPageBytes > MEMORY_MAX_REQUEST ||
        memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(kPageBytes), &memory, 0) != 0 ||
        !memory) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "allocation failed");
      return nullptr;
    }
    Page* page = static_cast<Page*>(memory);
    PageTail* tail = Tail(page);
    tail->freeCount = N;
    tail->freeList = nullptr;
    tail->next = nullptr;
    if (!SetUpPage(page)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "page init failed");
      DestroyPage(page);
      return nullptr;
    }
    return page;
  }

  static bool SetUpPage(Page* page) {
    PageTail* tail = Tail(page);
    if (tail->freeList) {
      while (LFStackPop(tail->freeList)) {
      }
    } else {
      tail->freeList = LFStackCreate(N, N);
      if (!tail->freeList) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFStackCreate failed");
        ::debugr_break();
        return false;
      }
    }
    for (int i = 0; i < N; ++i) {
      Page* block = page + static_cast<std::size_t>(i) * sizeof(T);
      if (!LFStackPush(tail->freeList, block)) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFStackPush failed");
        return false;
      }
      std::memset(block, tmemorypool_detail::kFillPool, sizeof(T));
      if constexpr (sizeof(T) >= 4) std::memcpy(block, &tmemorypool_detail::kMarkPool, 4);
    }
    tail->freeCount = N;
    return true;
  }

  static void DestroyPage(Page* page) {
    PageTail* tail = Tail(page);
    if (tail->freeList && !LFStackDestroy(tail->freeList)) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "LFStackDestroy failed");
    void* memory = page;
    memory_free(&memory);
  }

  // Under the exclusive hold.
  void AddPage(Page* page) {
    Tail(page)->next = m_pages;
    m_pages = page;
    const int count = LoadCount(m_pageCount) + 1;
    StoreCount(m_pageCount, count);
    if (count > LoadCount(m_maxPages)) {
      StoreCount(m_maxPages, count);
      if (count > tmemorypool_detail::kPageReportThreshold && !s_pageReportMade.exchange(true)) {
        OZV_REPORT_F(DEBUGR_LEVEL_ASSERT,
                     "Memory pool has more than 100 pages.\r\nTest:\tFile a bug containing this message "
                     "and describe your settings, aircraft, and position.\r\nDev:\tPlease consider increasing "
                     "the number of blocks per page to lower the page count.\r\nPool:\t%s::Allocate",
                     TypeName().text);
      }
    }
  }

  Page* m_pages = nullptr;
  LFLock* m_lock = nullptr;
  LONG m_pageCount = 0;
  LONG m_maxPages = 0;
  // Once per pool type, not per pool.
  static inline std::atomic<bool> s_pageReportMade{false};
};

// Routes a class's allocation and deletion through its own pool. The pool is
// a function-local static made on first use; static initialisation points
// the class-static pointer at it, and an object made earlier than that takes
// the same path through the accessor. Put it in the class body.
#define OZV_MEMORY_POOL(Class, N, M)                                              \
 public:                                                                          \
  static TMemoryPool<Class, N, M>& GetMemoryPool() { return *MemoryPool(); }      \
  static void* operator new(std::size_t size) noexcept {                          \
    return MemoryPool()->Allocate(size);                                          \
  }                                                                               \
  static void operator delete(void* block) {                                      \
    if (block) MemoryPool()->Deallocate(block);                                   \
  }                                                                               \
                                                                                  \
 private:                                                                         \
  static TMemoryPool<Class, N, M>* MemoryPoolInstance() {                         \
    static TMemoryPool<Class, N, M> s_memoryPool;                                 \
    return &s_memoryPool;                                                         \
  }                                                                               \
  static TMemoryPool<Class, N, M>* MemoryPool() {                                 \
    return s_pMemoryPool ? s_pMemoryPool : MemoryPoolInstance();                  \
  }                                                                               \
  static inline TMemoryPool<Class, N, M>* s_pMemoryPool = MemoryPoolInstance()

// The raw size classes: S bytes in pages of N blocks.
namespace tmemorypool_detail {
struct BitBlockClass {
  int size;
  int blocksPerPage;
};
// There is no class for 2097152 bytes.
constexpr BitBlockClass kBitBlockClasses[] = {
    {64, 1024},   {128, 512},    {256, 512},    {512, 128},    {1024, 256},   {2048, 32},
    {4096, 256},  {8192, 16},    {16384, 128},  {32768, 8},    {65536, 32},   {131072, 8},
    {262144, 8},  {524288, 2},   {1048576, 2},  {4194304, 1}};
constexpr bool IsBitBlockClass(int size, int blocksPerPage) {
  for (const BitBlockClass& c : kBitBlockClasses)
    if (c.size == size && c.blocksPerPage == blocksPerPage) return true;
  return false;
}
}  // namespace tmemorypool_detail

// A block of exactly S bytes with no behaviour of its own; its pool
// (TMemoryPool<TBitBlockPool<S, N>, N, 21>) serves one size class.
template <int S, int N>
struct TBitBlockPool {
  static_assert(tmemorypool_detail::IsBitBlockClass(S, N), "not one of the size classes");
  using Pool = TMemoryPool<TBitBlockPool, N, 21>;

  static Pool& GetMemoryPool() { return *MemoryPool(); }
  static Pool* MemoryPool() { return s_pMemoryPool ? s_pMemoryPool : MemoryPoolInstance(); }

  unsigned char m_bytes[S];

 private:
  static Pool* MemoryPoolInstance() {
    static Pool s_memoryPool;
    return &s_memoryPool;
  }
  static inline Pool* s_pMemoryPool = MemoryPoolInstance();
};
