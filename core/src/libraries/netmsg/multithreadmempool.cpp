#include "core/src/libraries/netmsg/multithreadmempool.h"

#include <cstring>
#include <mutex>
#include <thread>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

NetMemHeader* MultiThreadMemPool::s_pFirst = nullptr;
bool MultiThreadMemPool::s_bStarted = false;
constinit MultiThreadMemPool::Lock MultiThreadMemPool::s_lock;

void MultiThreadMemPool::Lock::lock() {
  for (int spins = 0; m_held.exchange(true, std::memory_order_acquire); ++spins) {
    while (m_held.load(std::memory_order_relaxed)) {
      if (++spins > 64) std::this_thread::yield();
    }
  }
}

namespace {

// Constant-initialised: modules that start before the multiplayer module
// already find the pool.
constinit MultiThreadMemPool s_pool;

// The heap's own header, footer and slack must still fit in 32 bits.
constexpr std::uint32_t kLargestData = MEMORY_MAX_REQUEST - sizeof(NetMemHeader);

NetMemHeader* NewHeapBlock(std::uint32_t dataBytes) {
  void* block = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, dataBytes + sizeof(NetMemHeader), &block, 1);
  auto* header = static_cast<NetMemHeader*>(block);
  header->nLength = dataBytes + sizeof(NetMemHeader);
  header->pNext = nullptr;
  header->iRefCount = 0;
  return header;
}

}  // namespace

MultiThreadMemPool* g_pMultiThreadMemPool = &s_pool;

void* MultiThreadMemPool::Allocate(std::uint32_t size) {
  NetMemHeader* header = nullptr;
  if (size <= kNetMemBlockData) {
    std::lock_guard<Lock> guard(s_lock);
    header = s_pFirst;
    if (header) s_pFirst = header->pNext;
  }
  if (!header) {
    if (size > kLargestData) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "net buffer of %u bytes refused", size);
      return nullptr;
    }
    header = NewHeapBlock(size < kNetMemBlockData ? kNetMemBlockData : size);
  }
  header->pNext = nullptr;
  header->iRefCount = 1;
  return header + 1;
}

std::int32_t MultiThreadMemPool::Deallocate(void* data) {
  if (!data) return 0;
  NetMemHeader* pNetMemHeader = Header(data);
  const std::int32_t left = --pNetMemHeader->iRefCount;
  if (left > 0) return left;
  OZV_ASSERT(pNetMemHeader->iRefCount == 0);
  if (left < 0) {
    // Released once too often: the block is already on the free list or
    // with another owner; putting it there again would hand it out twice.
    pNetMemHeader->iRefCount = 0;
    return 0;
  }
  if (pNetMemHeader->nLength == kNetMemPoolBlockLength) {
    std::lock_guard<Lock> guard(s_lock);
    if (s_bStarted) {
      pNetMemHeader->pNext = s_pFirst;
      s_pFirst = pNetMemHeader;
      return 0;
    }
  }
  // Larger blocks, and pool blocks while the pool is not started (nothing
  // would ever free them from the list).
  void* block = pNetMemHeader;
  memory_free(&block);
  return 0;
}

std::uint32_t MultiThreadMemPool::Reallocate(void** data, std::uint32_t used, std::uint32_t required) {
  const std::uint32_t nNewReqSize = required;
  OZV_ASSERT_MSG(nNewReqSize < kNetMemMaxRequest, "nNewReqSize < 10000000");
  // Doubling past 2^31 would never end; the writer fails its append instead.
  if (nNewReqSize >= kNetMemMaxRequest) return 0;
  const std::uint64_t oldCapacity = *data ? Header(*data)->nLength - sizeof(NetMemHeader) : 0;
  if (used > oldCapacity || used > required) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "net buffer: %u bytes in use do not fit (capacity %u, asked %u)", used,
                 static_cast<std::uint32_t>(oldCapacity), required);
    return 0;
  }
  std::uint32_t capacity = kNetMemBlockData;
  while (capacity < required) capacity *= 2;
  void* grown = Allocate(capacity);
  if (used) std::memcpy(grown, *data, used);
  Deallocate(*data);
  *data = grown;
  return capacity;
}

bool MultiThreadMemPool::Init() {
  {
    std::lock_guard<Lock> guard(s_lock);
    OZV_ASSERT(s_pFirst == NULL);
    if (s_bStarted) return true;
  }
  // The heap is called outside the lock; the stock joins the list at once.
  NetMemHeader* first = nullptr;
  NetMemHeader* last = nullptr;
  for (int i = 0; i < kNetMemInitialBlocks; ++i) {
    NetMemHeader* header = NewHeapBlock(kNetMemBlockData);
    header->pNext = first;
    first = header;
    if (!last) last = header;
  }
  std::lock_guard<Lock> guard(s_lock);
  last->pNext = s_pFirst;
  s_pFirst = first;
  s_bStarted = true;
  return true;
}

void MultiThreadMemPool::Finish() {
  NetMemHeader* list = nullptr;
  {
    std::lock_guard<Lock> guard(s_lock);
    OZV_ASSERT(s_pFirst != NULL);
    list = s_pFirst;
    s_pFirst = nullptr;
    s_bStarted = false;
  }
  while (list) {
    void* block = list;
    list = list->pNext;
    memory_free(&block);
  }
}

std::uint32_t MultiThreadMemPool::GetFreeCount() const {
  std::lock_guard<Lock> guard(s_lock);
  std::uint32_t n = 0;
  for (const NetMemHeader* h = s_pFirst; h; h = h->pNext) ++n;
  return n;
}
