// Pieces every LF object is built from: tags, 16-byte list heads, allocator
// records, aligned allocation and node chunks. Internal to the library.
#pragma once

#include <cstddef>

#include "core/src/libraries/lf/lf.h"
#include "core/src/platform/sys/interlocked.h"

namespace lf_detail {

// A list head: the first node's address and a counter that every
// successful swap advances. Nodes are never freed while their object
// lives, so reading a stale node's link is harmless: the swap then fails.
struct alignas(16) HeadWord {
  volatile LONG64 node;   // low word; 0 for an empty list
  volatile LONG64 count;
};

struct HeadValue {
  UINT_PTR node;
  ULONGLONG count;
};

// Counter first: if a swap later succeeds with this counter, nothing changed
// in between, so the node read after it is the current one.
inline HeadValue head_read(const HeadWord* h) {
  HeadValue v;
  v.count = static_cast<ULONGLONG>(plat::sys::ReadAcquire64(&h->count));
  v.node = static_cast<UINT_PTR>(plat::sys::ReadAcquire64(&h->node));
  return v;
}

// Replaces `seen` by `node` with the counter advanced.
inline bool head_swap(HeadWord* h, HeadValue seen, UINT_PTR node) {
  LONG64 comparand[2] = {static_cast<LONG64>(seen.node), static_cast<LONG64>(seen.count)};
  return plat::sys::InterlockedCompareExchange128(&h->node, static_cast<LONG64>(seen.count + 1),
                                                  static_cast<LONG64>(node), comparand) != 0;
}

// Replaces `seen` by `next` as it stands (for words that are not lists).
inline bool word_swap(HeadWord* h, HeadValue seen, HeadValue next) {
  LONG64 comparand[2] = {static_cast<LONG64>(seen.node), static_cast<LONG64>(seen.count)};
  return plat::sys::InterlockedCompareExchange128(&h->node, static_cast<LONG64>(next.count),
                                                  static_cast<LONG64>(next.node), comparand) != 0;
}

inline volatile LONG64* link_of(UINT_PTR node, std::size_t linkOffset) {
  return reinterpret_cast<volatile LONG64*>(node + linkOffset);
}

// A list threaded through a link word `linkOffset` bytes into each node.
inline void list_push(HeadWord* head, void* node, std::size_t linkOffset) {
  const auto n = reinterpret_cast<UINT_PTR>(node);
  for (;;) {
    const HeadValue h = head_read(head);
    plat::sys::WriteNoFence64(link_of(n, linkOffset), static_cast<LONG64>(h.node));
    if (head_swap(head, h, n)) return;
  }
}

inline void* list_pop(HeadWord* head, std::size_t linkOffset) {
  for (;;) {
    const HeadValue h = head_read(head);
    if (!h.node) return nullptr;
    const auto next = static_cast<UINT_PTR>(plat::sys::ReadNoFence64(link_of(h.node, linkOffset)));
    if (head_swap(head, h, next)) return reinterpret_cast<void*>(h.node);
  }
}

// The tag of a live record, read without tearing.
inline bool tag_is(const volatile DWORD* tag, DWORD expected) {
  return __atomic_load_n(tag, __ATOMIC_ACQUIRE) == expected;
}
// Set last by create: the release store publishes everything written
// before it to whoever reads the tag with acquire.
inline void tag_set(volatile DWORD* tag, DWORD value) {
  __atomic_store_n(tag, value, __ATOMIC_RELEASE);
}
// Cleared first by destroy; true when it held `expected`.
inline bool tag_clear(volatile DWORD* tag, DWORD expected) {
  return __atomic_exchange_n(tag, 0u, __ATOMIC_SEQ_CST) == expected;
}

// Validates a caller's allocator record (null is the process heap).
bool allocator_valid(const LFAllocator* allocator);

// A block of `bytes` aligned to the smallest power of two at least `bytes`,
// at most 64, from the allocator (null: the process heap, alignment 8).
// `*raw` receives what must be given to aligned_free.
void* aligned_alloc(const LFAllocator* allocator, std::size_t bytes, void** raw);
void aligned_free(const LFAllocator* allocator, void* raw);

// A record of `bytes` with, when an allocator is given, a copy of it behind
// the record. Returns the record; `*copy` points at the copy or is null.
void* record_alloc(const LFAllocator* allocator, std::size_t bytes, void** raw, LFAllocator** copy);

// Node chunks end in a trailer {next chunk, raw pointer} kept on the
// object's chunk list until destroy.
struct ChunkTrailer {
  volatile LONG64 next;
  void* raw;
};

// Allocates `count` nodes of `nodeSize` bytes plus the trailer and pushes the
// trailer on `chunks`. The nodes are uninitialised.
void* chunk_alloc(const LFAllocator* allocator, HeadWord* chunks, std::size_t nodeSize, int count);
void chunks_free_all(const LFAllocator* allocator, HeadWord* chunks);

int clamp_per_chunk(int perChunk);

// Takes up to `chunk` nodes from `left` (-1: no limit); 0 when none remain.
int nodes_reserve(volatile LONG* left, int chunk);

}  // namespace lf_detail
