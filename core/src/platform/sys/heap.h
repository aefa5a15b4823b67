// Growable heaps in the shape of the system heap calls. Blocks come from the
// C library's allocator, so AddressSanitizer and LeakSanitizer still see each
// one; a heap is a handle that counts what it holds and can be enumerated.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
BOOL HeapDestroy(HANDLE heap);
void* HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
BOOL HeapValidate(HANDLE heap, DWORD flags, const void* block);
HANDLE GetProcessHeap();
// Handles of every heap of the process (the process heap first); returns the
// total, which may exceed `capacity` (only `capacity` are stored).
DWORD GetProcessHeaps(DWORD capacity, HANDLE* heaps);

enum HEAP_INFORMATION_CLASS { HeapCompatibilityInformation = 0 };
// The low-fragmentation mode (value 2) is what the C library's per-thread
// arenas already give, so it is accepted for every heap.
BOOL HeapSetInformation(HANDLE heap, HEAP_INFORMATION_CLASS cls, const void* info, SIZE_T length);

// Test hook: the next `count` allocations of `heap` fail as if exhausted.
void HeapFailNextAllocations(HANDLE heap, int count);

// Test hook: called with each block just before it returns to the heap.
void HeapSetFreeHook(void (*hook)(const void* block));

}  // namespace plat::sys
