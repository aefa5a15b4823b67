#include "core/src/api/apimem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/heap.h"
#include "core/src/platform/win/msgbox.h"

const std::uint64_t g_MemBlockHeaderTag = 0xDEADBEEFEFBEADDEull;
const std::uint64_t g_MemBlockFooterTag = 0xBAADCAFEFECAADBAull;

namespace {

OZV_DBG_OBJ(0);

constexpr SIZE_T kInitialHeapSize = 0x800000;
constexpr std::uint32_t kOverhead = 32;
constexpr int kHandleMax = 64;

// Module state. Plain zero-initialised data: the first allocation happens
// during static start-up, before any constructor of ours could run.
struct MemState {
  HANDLE heap;
  int created;
  int users;
};
MemState g_mem;

[[noreturn]] void out_of_memory(std::uint64_t bytes) {
  // Formatted on the stack: this path must not allocate.
  char text[256];
  std::snprintf(text, sizeof text,
                "Memory allocator failed to allocate %d bytes.\nFind a developer or make sure you "
                "have a debugger attached before pressing OK!",
                static_cast<int>(bytes));
  plat::win::MessageBoxA(nullptr, text, "Find a developer!", plat::win::MB_OK | plat::win::MB_ICONERROR);
  OZV_REPORT(DEBUGR_LEVEL_ASSERT,
             "Out of memory. If _MEM_TRACK is defined, Qz dumped a memory allocation summary to memdump.txt.");
  plat::sys::ExitProcessNow(1);
}

unsigned char* heap_block(std::uint64_t total, int zero) {
  return static_cast<unsigned char*>(
      plat::sys::HeapAlloc(g_mem.heap, zero ? plat::sys::HEAP_ZERO_MEMORY : 0, static_cast<SIZE_T>(total)));
}

void* tag_block(unsigned char* block, std::uint32_t size, int zero) {
  LeStore<std::uint64_t>(block, g_MemBlockHeaderTag);
  LeStore<std::uint64_t>(block + 8, size);
  LeStore<std::uint64_t>(block + 16 + size, g_MemBlockFooterTag);
  if (!zero) std::memset(block + 16, MEMORY_FILL_NEW, size);
  return block + 16;
}

}  // namespace

int heap_enable_low_fragmentation(HANDLE heap) {
  ULONG mode = 2;
  if (plat::sys::HeapSetInformation(heap, plat::sys::HeapCompatibilityInformation, &mode, sizeof mode)) return 0;
  char text[384];
  std::snprintf(text, sizeof text,
                "***** Low Fragmentation Heap Disabled *****\r\nLow fragmentation heap (LFH) is disabled when "
                "the game is started in the debugger.\r\nTo debug with the LFH enabled, only attach the "
                "debugger after the game is started.\r\nError code: %u\r\nError message: %s\r\n",
                0u, "the heap refused the low-fragmentation mode");
  plat::sys::OutputDebugStringA(text);
  return -1;
}

int memory_heap_create() {
  if (!g_mem.created) {
    g_mem.heap = plat::sys::HeapCreate(0, kInitialHeapSize, 0);
    heap_enable_low_fragmentation(g_mem.heap);
    heap_enable_low_fragmentation(plat::sys::GetProcessHeap());
    // The C library's heap is the process heap here: asking twice is harmless.
    heap_enable_low_fragmentation(plat::sys::GetProcessHeap());
    g_mem.created = 1;
  }
  // The debug run-time's allocation and leak-report hooks have no
  // counterpart here; LeakSanitizer reports leaks in the sanitizer build.
  ++g_mem.users;
  return 0;
}

void memory_heap_destroy() {
  if (g_mem.users > 0) --g_mem.users;
  if (g_mem.users != 0) return;
  memory_validate();
  if (g_mem.heap && plat::sys::HeapDestroy(g_mem.heap)) g_mem.heap = nullptr;
  g_mem.created = 0;
}

HANDLE memory_heap_handle() { return g_mem.heap; }

int memory_alloc_new(int kind, std::uint32_t size, void** out, int zero) {
  if (!g_mem.created) memory_heap_create();
  *out = nullptr;
  // Header, footer and slack must fit the 32-bit block size; a larger request
  // would wrap to a tiny block, so it fails like an exhausted heap instead.
  const std::uint64_t total = static_cast<std::uint64_t>(size) + kOverhead;
  unsigned char* block = size <= MEMORY_MAX_REQUEST ? heap_block(total, zero) : nullptr;
  if (!block) {
    if (kind == MEMORY_KIND_RETURN_FAILURE) return -1;
    if (size <= MEMORY_MAX_REQUEST) block = heap_block(total, zero);
    if (!block) out_of_memory(total);
  }
  *out = tag_block(block, size, zero);
  return 0;
}

int memory_alloc(int kind, std::uint32_t size, void** out, int zero) {
  return memory_alloc_new(kind, size, out, zero);
}

int memory_realloc(int kind, std::uint32_t size, void** inout) {
  if (!g_mem.created) memory_heap_create();
  if (*inout == nullptr) return memory_alloc_new(kind, size, inout, 0);
  void* fresh = nullptr;
  if (memory_alloc_new(kind, size, &fresh, 0) != 0) return -1;
  auto* prevHeader = reinterpret_cast<MemBlockHeader*>(static_cast<unsigned char*>(*inout) - 16);
  OZV_ASSERT(prevHeader->m_tag == g_MemBlockHeaderTag);
  // With a damaged header the length is unknown: nothing beyond it is read.
  std::uint64_t copy = 0;
  if (prevHeader->m_tag == g_MemBlockHeaderTag) {
    auto* prevFooter = reinterpret_cast<MemBlockFooter*>(static_cast<unsigned char*>(*inout) + prevHeader->length);
    OZV_ASSERT(prevFooter->m_tag == g_MemBlockFooterTag);
    copy = prevHeader->length < size ? prevHeader->length : size;
  }
  std::memcpy(fresh, *inout, static_cast<size_t>(copy));
  memory_free(inout);
  *inout = fresh;
  return 0;
}

int memory_free(void** inout) {
  if (!inout || !*inout) return 0;
  auto* header = reinterpret_cast<MemBlockHeader*>(static_cast<unsigned char*>(*inout) - 16);
  OZV_ASSERT(header->m_tag == g_MemBlockHeaderTag);
  // With a damaged header the length is unknown, so the block is released
  // without the footer check and the fill rather than writing past it.
  if (header->m_tag == g_MemBlockHeaderTag) {
    auto* footer = reinterpret_cast<MemBlockFooter*>(static_cast<unsigned char*>(*inout) + header->length);
    OZV_ASSERT(footer->m_tag == g_MemBlockFooterTag);
    std::memset(header, MEMORY_FILL_FREED, static_cast<size_t>(header->length + 24));
  }
  void* block = header;
  plat::sys::HeapFree(g_mem.heap, 0, block);
  *inout = nullptr;
  return 0;
}

int memory_set(void* ptr, int value, std::size_t count) {
  OZV_ASSERT(ptr);
  if (ptr) std::memset(ptr, value, count);
  return 0;
}

int memory_copy(void* dest, const void* src, std::size_t count) {
  OZV_ASSERT(dest);
  OZV_ASSERT(src);
  if (dest && src) std::memmove(dest, src, count);
  return 0;
}

int memory_validate() {
  HANDLE heaps[kHandleMax];
  DWORD count = plat::sys::GetProcessHeaps(kHandleMax, heaps);
  if (count > static_cast<DWORD>(kHandleMax)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "HANDLE_MAX is too small");
    return 1;
  }
  int ok = 1;
  for (DWORD i = 0; i < count; ++i) {
    if (!plat::sys::HeapValidate(heaps[i], 0, nullptr)) {
      s_dbgObj.level += DBG_OBJ_FORCE;
      OZV_TRACE(DEBUGR_LEVEL_TRACE, "%.8X: FAIL ", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(heaps[i])));
      s_dbgObj.level -= DBG_OBJ_FORCE;
      ok = 0;
    }
  }
  s_dbgObj.level += DBG_OBJ_FORCE;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\n");
  s_dbgObj.level -= DBG_OBJ_FORCE;
  return ok;
}

void record_swap(void* a, void* b) {
  constexpr std::uint32_t kRecord = 136;
  void* tmp = nullptr;
  memory_alloc_new(MEMORY_KIND_DEFAULT, kRecord, &tmp, 0);
  std::memcpy(tmp, a, kRecord);
  std::memcpy(a, b, kRecord);
  std::memcpy(b, tmp, kRecord);
  memory_free(&tmp);
}

void memory_sort(void* array, std::size_t count, std::size_t elementSize, MEMORY_COMPARE compare) {
  // The caller's comparator goes straight to the sort: no shared slot, so
  // sorts on several threads may overlap.
  std::qsort(array, count, elementSize, compare);
}

// ---- Global new and delete: objects share the heap and its block format.

namespace {

void* new_block(std::size_t size) {
  void* p = nullptr;
  // A size_t request beyond the 32-bit block size is out of memory, never a
  // truncated small block.
  if (size > MEMORY_MAX_REQUEST) out_of_memory(static_cast<std::uint64_t>(size) + kOverhead);
  memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(size), &p, 0);
  return p;
}

// Blocks are 16-byte aligned; a stricter alignment takes a larger block and
// keeps the block's own pointer just below the aligned one.
void* new_aligned(std::size_t size, std::align_val_t al) {
  const std::size_t align = static_cast<std::size_t>(al);
  if (align <= 16) return new_block(size);
  if (size > MEMORY_MAX_REQUEST - align) out_of_memory(static_cast<std::uint64_t>(size) + align + kOverhead);
  unsigned char* raw = static_cast<unsigned char*>(new_block(size + align));
  std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + align - 1) & ~(align - 1);
  std::memcpy(reinterpret_cast<void*>(p - sizeof(void*)), &raw, sizeof raw);
  return reinterpret_cast<void*>(p);
}

void delete_aligned(void* p, std::align_val_t al) {
  if (!p) return;
  if (static_cast<std::size_t>(al) > 16) {
    void* raw;
    std::memcpy(&raw, static_cast<unsigned char*>(p) - sizeof(void*), sizeof raw);
    p = raw;
  }
  memory_free(&p);
}

}  // namespace

void* operator new(std::size_t size) { return new_block(size); }
void* operator new[](std::size_t size) { return new_block(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return new_block(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return new_block(size); }
void* operator new(std::size_t size, std::align_val_t al) { return new_aligned(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return new_aligned(size, al); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return new_aligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return new_aligned(size, al);
}

void operator delete(void* p) noexcept { memory_free(&p); }
void operator delete[](void* p) noexcept { memory_free(&p); }
void operator delete(void* p, std::size_t) noexcept { memory_free(&p); }
void operator delete[](void* p, std::size_t) noexcept { memory_free(&p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { memory_free(&p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { memory_free(&p); }
void operator delete(void* p, std::align_val_t al) noexcept { delete_aligned(p, al); }
void operator delete[](void* p, std::align_val_t al) noexcept { delete_aligned(p, al); }
void operator delete(void* p, std::size_t, std::align_val_t al) noexcept { delete_aligned(p, al); }
void operator delete[](void* p, std::size_t, std::align_val_t al) noexcept { delete_aligned(p, al); }
void operator delete(void* p, std::align_val_t al, const std::nothrow_t&) noexcept { delete_aligned(p, al); }
void operator delete[](void* p, std::align_val_t al, const std::nothrow_t&) noexcept { delete_aligned(p, al); }
