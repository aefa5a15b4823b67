#include "core/src/platform/sys/heap.h"

#include <atomic>
#include <cstdlib>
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
  return (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}

BOOL HeapFree(HANDLE, DWORD, void* block) {
  if (auto hook = g_freeHook.load(std::memory_order_relaxed)) hook(block);
  std::free(block);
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
