#include "core/src/platform/sys/heap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat::sys {
namespace {

struct Heap {
  std::atomic<int> failNext{0};
  Heap* next = nullptr;
};

// Nothing here may use operator new: it is built on these heaps.
struct HeapState {
  std::mutex lock;
  Heap* created = nullptr;  // intrusive list, newest first
  DWORD count = 0;
  Heap process;
};

// Built on first use: the first allocation runs during static start-up.
HeapState& state() {
  static HeapState* s = new (std::malloc(sizeof(HeapState))) HeapState();
  return *s;
}

Heap* from(HANDLE h) { return static_cast<Heap*>(h); }

std::atomic<void (*)(const void*)> g_freeHook{nullptr};

// A small per-thread cache of released blocks up to 4 KiB plus overhead. The
// C library's own cache stops at about 1 KiB, just below the size of a tagged
// 1 KiB block. Sanitizer builds hand every block straight back so that
// AddressSanitizer sees each use after release.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kThreadCache = false;
#else
constexpr bool kThreadCache = true;
#endif
constexpr std::size_t kCacheMaxBytes = 4160;
constexpr int kCacheClasses = kCacheMaxBytes / 16 + 1;
constexpr unsigned char kCachePerClass = 64;
constexpr std::size_t kCacheTotalBytes = 1 << 20;

struct ThreadCache {
  // Released blocks are linked through their first bytes.
  void* head[kCacheClasses];
  unsigned char count[kCacheClasses];
  std::size_t bytes;
  bool dead;
  ~ThreadCache() {
    dead = true;
    for (int c = 0; c < kCacheClasses; ++c) {
      while (head[c]) {
        void* b = head[c];
        std::memcpy(&head[c], b, sizeof(void*));
        std::free(b);
      }
    }
  }
};
thread_local ThreadCache t_cache;

void* cache_take(std::size_t bytes) {
  if (!kThreadCache || bytes > kCacheMaxBytes || t_cache.dead) return nullptr;
  const std::size_t c = (bytes + 15) / 16;
  void* b = t_cache.head[c];
  if (!b) return nullptr;
  std::memcpy(&t_cache.head[c], b, sizeof(void*));
  --t_cache.count[c];
  t_cache.bytes -= 16 * c;
  return b;
}

bool cache_put(void* block) {
  if (!kThreadCache || t_cache.dead) return false;
  // Every block in class c holds at least 16 * c bytes.
  const std::size_t usable = malloc_usable_size(block);
  if (usable > kCacheMaxBytes) return false;
  const std::size_t c = usable / 16;
  if (t_cache.count[c] >= kCachePerClass || t_cache.bytes + 16 * c > kCacheTotalBytes) return false;
  std::memcpy(block, &t_cache.head[c], sizeof(void*));
  t_cache.head[c] = block;
  ++t_cache.count[c];
  t_cache.bytes += 16 * c;
  return true;
}

}  // namespace

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  void* mem = std::malloc(sizeof(Heap));
  if (!mem) return nullptr;
  Heap* h = new (mem) Heap();
  HeapState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  h->next = s.created;
  s.created = h;
  ++s.count;
  return h;
}

BOOL HeapDestroy(HANDLE heap) {
  if (!heap || heap == &state().process) return FALSE;
  HeapState& s = state();
  {
    std::lock_guard<std::mutex> g(s.lock);
    Heap** link = &s.created;
    while (*link && *link != from(heap)) link = &(*link)->next;
    if (!*link) return FALSE;
    *link = from(heap)->next;
    --s.count;
  }
  from(heap)->~Heap();
  std::free(heap);
  return TRUE;
}

void* HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (!heap) return nullptr;
  std::atomic<int>& fail = from(heap)->failNext;
  int n = fail.load(std::memory_order_relaxed);
  while (n > 0) {
    if (fail.compare_exchange_weak(n, n - 1)) return nullptr;
  }
  if (bytes == 0) bytes = 1;
  if (void* b = cache_take(bytes)) {
    if (flags & HEAP_ZERO_MEMORY) std::memset(b, 0, bytes);
    return b;
  }
  return (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes) : std::malloc(bytes);
}

BOOL HeapFree(HANDLE, DWORD, void* block) {
  if (!block) return TRUE;
  if (auto hook = g_freeHook.load(std::memory_order_relaxed)) hook(block);
  if (!cache_put(block)) std::free(block);
  return TRUE;
}

BOOL HeapValidate(HANDLE heap, DWORD, const void*) { return heap ? TRUE : FALSE; }

HANDLE GetProcessHeap() { return &state().process; }

DWORD GetProcessHeaps(DWORD capacity, HANDLE* heaps) {
  HeapState& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD total = s.count + 1;
  if (capacity > 0 && heaps) heaps[0] = &s.process;
  DWORD i = 1;
  for (Heap* h = s.created; h && i < capacity; h = h->next) heaps[i++] = h;
  return total;
}

BOOL HeapSetInformation(HANDLE heap, HEAP_INFORMATION_CLASS, const void*, SIZE_T) {
  return heap ? TRUE : FALSE;
}

void HeapFailNextAllocations(HANDLE heap, int count) {
  if (heap) from(heap)->failNext.store(count);
}

void HeapSetFreeHook(void (*hook)(const void* block)) { g_freeHook.store(hook); }

}  // namespace plat::sys
