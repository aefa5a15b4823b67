// The private heap: every dynamic block of the program, tagged at both ends
// and filled with recognisable bytes when handed out and when released.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

// Packed: the footer follows the caller's bytes and is often unaligned.
struct __attribute__((packed)) MemBlockHeader {
  std::uint64_t m_tag;
  std::uint64_t length;
};

struct __attribute__((packed)) MemBlockFooter {
  std::uint64_t m_tag;
};

extern const std::uint64_t g_MemBlockHeaderTag;  // bytes DE AD BE EF EF BE AD DE
extern const std::uint64_t g_MemBlockFooterTag;  // bytes BA AD CA FE FE CA AD BA

// Allocation kinds. Kind 4 alone returns -1 on failure; every other kind
// ends the process when the heap is exhausted.
constexpr int MEMORY_KIND_DEFAULT = 1;
constexpr int MEMORY_KIND_RETURN_FAILURE = 4;

// Largest request: header, footer and slack must still fit in 32 bits.
constexpr std::uint32_t MEMORY_MAX_REQUEST = 0xFFFFFFDFu;

constexpr std::uint8_t MEMORY_FILL_NEW = 0xCC;
constexpr std::uint8_t MEMORY_FILL_FREED = 0xCD;

int memory_alloc_new(int kind, std::uint32_t size, void** out, int zero);
int memory_alloc(int kind, std::uint32_t size, void** out, int zero);
int memory_realloc(int kind, std::uint32_t size, void** inout);
int memory_free(void** inout);
int memory_set(void* ptr, int value, std::size_t count);
int memory_copy(void* dest, const void* src, std::size_t count);
int memory_validate();
int memory_heap_create();
// The matching teardown at program exit: the heap goes when its last user does.
void memory_heap_destroy();
// The private heap's handle (null before the first allocation).
HANDLE memory_heap_handle();

void record_swap(void* a, void* b);
using MEMORY_COMPARE = int (*)(const void*, const void*);
void memory_sort(void* array, std::size_t count, std::size_t elementSize, MEMORY_COMPARE compare);

// Asks the system to keep `heap` in its low-fragmentation mode; 0 or -1.
int heap_enable_low_fragmentation(HANDLE heap);

// Typed convenience over memory_free for any pointer type.
template <typename T>
inline int memory_free_ptr(T*& p) {
  void* v = const_cast<void*>(static_cast<const void*>(p));
  int r = memory_free(&v);
  p = static_cast<T*>(v);
  return r;
}
