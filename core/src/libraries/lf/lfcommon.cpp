#include "core/src/libraries/lf/lfcommon.h"

#include <cstring>

#include "core/src/platform/sys/heap.h"

namespace lf_detail {
namespace {

// The process heap promises only this much.
constexpr std::size_t kProcessHeapAlignment = 8;
constexpr std::size_t kMaxAlignment = 64;

std::size_t wanted_alignment(std::size_t bytes) {
  std::size_t a = 1;
  while (a < bytes && a < kMaxAlignment) a <<= 1;
  return a;
}

void* raw_alloc(const LFAllocator* allocator, std::size_t bytes) {
  if (allocator) return allocator->allocate(allocator->context, bytes);
  return plat::sys::HeapAlloc(plat::sys::GetProcessHeap(), 0, bytes);
}

}  // namespace

bool allocator_valid(const LFAllocator* allocator) {
  if (!allocator) return true;
  if (!allocator->allocate || !allocator->free) return false;
  const DWORD a = allocator->alignment;
  return (a & (a - 1)) == 0;
}

void* aligned_alloc(const LFAllocator* allocator, std::size_t bytes, void** raw) {
  const std::size_t want = wanted_alignment(bytes);
  std::size_t have = kProcessHeapAlignment;
  if (allocator) have = allocator->alignment ? allocator->alignment : 1;
  if (have >= want) {
    *raw = raw_alloc(allocator, bytes);
    return *raw;
  }
  *raw = raw_alloc(allocator, bytes + want - 1);
  if (!*raw) return nullptr;
  const auto p = reinterpret_cast<UINT_PTR>(*raw);
  return reinterpret_cast<void*>((p + want - 1) & ~static_cast<UINT_PTR>(want - 1));
}

void aligned_free(const LFAllocator* allocator, void* raw) {
  if (!raw) return;
  if (allocator) {
    allocator->free(allocator->context, raw);
    return;
  }
  plat::sys::HeapFree(plat::sys::GetProcessHeap(), 0, raw);
}

void* record_alloc(const LFAllocator* allocator, std::size_t bytes, void** raw, LFAllocator** copy) {
  *copy = nullptr;
  const std::size_t total = bytes + (allocator ? sizeof(LFAllocator) : 0);
  void* record = aligned_alloc(allocator, total, raw);
  if (!record) return nullptr;
  std::memset(record, 0, total);
  if (allocator) {
    *copy = reinterpret_cast<LFAllocator*>(static_cast<char*>(record) + bytes);
    **copy = *allocator;
  }
  return record;
}

void* chunk_alloc(const LFAllocator* allocator, HeadWord* chunks, std::size_t nodeSize, int count) {
  const std::size_t nodesBytes = nodeSize * static_cast<std::size_t>(count);
  void* raw = nullptr;
  void* chunk = aligned_alloc(allocator, nodesBytes + sizeof(ChunkTrailer), &raw);
  if (!chunk) return nullptr;
  auto* trailer = reinterpret_cast<ChunkTrailer*>(static_cast<char*>(chunk) + nodesBytes);
  trailer->raw = raw;
  list_push(chunks, trailer, offsetof(ChunkTrailer, next));
  return chunk;
}

void chunks_free_all(const LFAllocator* allocator, HeadWord* chunks) {
  auto* trailer = static_cast<ChunkTrailer*>(list_pop(chunks, offsetof(ChunkTrailer, next)));
  while (trailer) {
    auto* next = static_cast<ChunkTrailer*>(list_pop(chunks, offsetof(ChunkTrailer, next)));
    aligned_free(allocator, trailer->raw);
    trailer = next;
  }
}

int clamp_per_chunk(int perChunk) {
  if (perChunk < 16) return 16;
  if (perChunk > 256) return 256;
  return perChunk;
}

int nodes_reserve(volatile LONG* left, int chunk) {
  for (;;) {
    const LONG have = plat::sys::ReadAcquire(left);
    if (have == -1) return chunk;
    if (have <= 0) return 0;
    const LONG take = have < chunk ? have : chunk;
    if (plat::sys::InterlockedCompareExchange(left, have - take, have) == have) return take;
  }
}

}  // namespace lf_detail
