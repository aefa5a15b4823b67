// LFPool: small lockable headers that lock like LFLock but keep no kernel
// objects of their own. A header that has waiters borrows a wait block
// (semaphore and event) from its pool, named by an index in its lock word;
// the last waiter to leave gives it back. Thousands of headers thus cost only
// as many kernel objects as there are headers being waited on at once.
#include <cstring>

#include "core/src/libraries/lf/lfcommon.h"
#include "core/src/libraries/lf/lfrwlock.h"

namespace {

using namespace lf_detail;

// Header lock word: shared holders 0-14, upgrade pending 15, held
// exclusively 16, exclusive waiters 17-31, shared waiters 32-46, short-hold
// hint 47, initialised in place 48, attached wait block 49-63.
struct HeaderLayout {
  static constexpr ULONGLONG kShhOne = 1ull;
  static constexpr ULONGLONG kShhMask = 0x7FFFull;
  static constexpr ULONGLONG kUpgrade = 1ull << 15;
  static constexpr ULONGLONG kExclusive = 1ull << 16;
  static constexpr ULONGLONG kExwOne = 1ull << 17;
  static constexpr ULONGLONG kExwMask = 0x7FFFull << 17;
  static constexpr ULONGLONG kShwOne = 1ull << 32;
  static constexpr ULONGLONG kShwMask = 0x7FFFull << 32;
  static constexpr ULONGLONG kHint = 1ull << 47;
  static constexpr ULONGLONG kInPlace = 1ull << 48;
  static constexpr int kIndexShift = 49;
  static constexpr ULONGLONG kIndexMask = 0x7FFFull << 49;
};

constexpr LONG kNoOwner = -1;
constexpr LONG kOwnerRecursion = 1;

constexpr LONG kSemaphoreMaximum = 0x7fffffff;
constexpr ULONGLONG kInlineEntries = 32;
// Used-entry count that marks the table as exhausted for good; also the
// size of the largest table, as the index field has 15 bits.
constexpr ULONGLONG kExhausted = 0x8000;
constexpr int kGrowthSlots = 15;

struct WaitBlock {
  HANDLE semaphore;
  HANDLE event;
  DWORD index;
  volatile LONG64 link;
  void* raw;
};

}  // namespace

struct LFPool {
  HeadWord freeBlocks;
  HeadWord table;  // node: the table of wait blocks; count: entries used
  HeadWord freeHeaders;
  HeadWord chunks;
  LONG ownerMode;
  LONG headersPerChunk;
  WaitBlock** grown[kGrowthSlots];  // slot i: the table that replaced one of 2^i entries
  void* grownRaw[kGrowthSlots];
  WaitBlock* inlineTable[kInlineEntries];
  volatile DWORD tag;
  void* raw;
  LFAllocator* allocator;
};

namespace {

LFPool* checked(LFPool* p) { return p && tag_is(&p->tag, LF_TAG_POOL) ? p : nullptr; }

bool tracking(const LFPool* p) { return p->ownerMode != kNoOwner; }
std::size_t header_size(const LFPool* p) { return tracking(p) ? 16 : 8; }

WaitBlock* entry_read(WaitBlock** table, ULONGLONG i) {
  return reinterpret_cast<WaitBlock*>(
      plat::sys::ReadAcquire64(reinterpret_cast<volatile LONG64*>(&table[i])));
}

bool entry_claim(WaitBlock** table, ULONGLONG i, WaitBlock* block) {
  return plat::sys::InterlockedCompareExchange64(reinterpret_cast<volatile LONG64*>(&table[i]),
                                                 reinterpret_cast<LONG64>(block), 0) == 0;
}

int log2_of(ULONGLONG v) {
  int n = 0;
  while (v > 1) {
    v >>= 1;
    ++n;
  }
  return n;
}

ULONGLONG table_capacity(const LFPool* p, const WaitBlock* const* table) {
  for (int i = 0; i < kGrowthSlots; ++i)
    if (p->grown[i] == table) return 2ull << i;
  return kInlineEntries;
}

WaitBlock* block_at(LFPool* p, ULONGLONG index) {
  if (index == 0) return nullptr;
  const HeadValue t = head_read(&p->table);
  return entry_read(reinterpret_cast<WaitBlock**>(t.node), index);
}

void block_close(const LFAllocator* a, WaitBlock* b) {
  if (b->semaphore) plat::sys::CloseHandle(b->semaphore);
  if (b->event) plat::sys::CloseHandle(b->event);
  aligned_free(a, b->raw);
}

// After any failure the pool makes no more wait blocks.
void table_exhaust(LFPool* p) {
  for (;;) {
    const HeadValue t = head_read(&p->table);
    if (t.count == kExhausted || word_swap(&p->table, t, {t.node, kExhausted})) return;
  }
}

WaitBlock* block_create(LFPool* p) {
  void* raw = nullptr;
  auto* b = static_cast<WaitBlock*>(aligned_alloc(p->allocator, sizeof(WaitBlock), &raw));
  if (!b) {
    table_exhaust(p);
    return nullptr;
  }
  std::memset(static_cast<void*>(b), 0, sizeof *b);
  b->raw = raw;
  b->semaphore = plat::sys::CreateSemaphoreA(nullptr, 0, kSemaphoreMaximum, nullptr);
  b->event = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!b->semaphore || !b->event) {
    block_close(p->allocator, b);
    table_exhaust(p);
    return nullptr;
  }
  for (;;) {
    const HeadValue t = head_read(&p->table);
    const ULONGLONG c = t.count;
    if (c >= kExhausted) break;
    auto** table = reinterpret_cast<WaitBlock**>(t.node);
    if (c < kInlineEntries || (c & (c - 1)) != 0) {
      b->index = static_cast<DWORD>(c);
      if (entry_claim(table, c, b)) {
        if (!word_swap(&p->table, t, {t.node, c + 1}))
          plat::sys::OutputDebugStringA("Failed to swap tables via CASLock!\r\n");
        return b;
      }
      // Another thread filled entry c: help it advance the count.
      word_swap(&p->table, t, {t.node, c + 1});
      continue;
    }
    // Full: double it. The old table stays, other threads may still read it.
    void* tableRaw = nullptr;
    auto** bigger = static_cast<WaitBlock**>(aligned_alloc(p->allocator, 2 * c * sizeof(WaitBlock*), &tableRaw));
    if (!bigger) break;
    for (ULONGLONG i = 0; i < c; ++i) bigger[i] = entry_read(table, i);
    std::memset(static_cast<void*>(&bigger[c]), 0, c * sizeof(WaitBlock*));
    b->index = static_cast<DWORD>(c);
    bigger[c] = b;
    if (word_swap(&p->table, t, {reinterpret_cast<UINT_PTR>(bigger), c + 1})) {
      p->grown[log2_of(c)] = bigger;
      p->grownRaw[log2_of(c)] = tableRaw;
      return b;
    }
    aligned_free(p->allocator, tableRaw);
  }
  block_close(p->allocator, b);
  table_exhaust(p);
  return nullptr;
}

WaitBlock* block_get(LFPool* p) {
  if (void* b = list_pop(&p->freeBlocks, offsetof(WaitBlock, link))) return static_cast<WaitBlock*>(b);
  return block_create(p);
}

void block_put(LFPool* p, WaitBlock* b) { list_push(&p->freeBlocks, b, offsetof(WaitBlock, link)); }

using L = HeaderLayout;

ULONGLONG index_of(ULONGLONG w) { return (w & L::kIndexMask) >> L::kIndexShift; }

class HeaderSite {
 public:
  HeaderSite(LFPool* pool, LFPoolObject* header) : m_pool(pool), m_header(header) {}
  ~HeaderSite() { give_back(0); }
  HeaderSite(const HeaderSite&) = delete;
  HeaderSite& operator=(const HeaderSite&) = delete;

  volatile LONG64* word() const { return &m_header->lockWord; }
  bool tracked() const { return tracking(m_pool); }
  bool recursive() const { return m_pool->ownerMode == kOwnerRecursion; }
  DWORD owner() const { return __atomic_load_n(&m_header->owner, __ATOMIC_RELAXED); }
  void set_owner(DWORD id) {
    if (tracked()) __atomic_store_n(&m_header->owner, id, __ATOMIC_RELAXED);
  }
  LONG& recursion() { return m_header->recursion; }

  // A registration on a header without a wait block brings one along.
  bool attach(ULONGLONG w, ULONGLONG& n) {
    if (index_of(w) != 0) return true;
    if (!m_spare) m_spare = block_get(m_pool);
    if (!m_spare) return false;
    n |= static_cast<ULONGLONG>(m_spare->index) << L::kIndexShift;
    return true;
  }
  void attached(ULONGLONG n) {
    m_bound = block_at(m_pool, index_of(n));
    if (m_spare == m_bound) m_spare = nullptr;
    give_back(0);
  }
  void detach(ULONGLONG w) {
    if (WaitBlock* b = block_at(m_pool, index_of(w))) block_put(m_pool, b);
  }
  DWORD give_back(DWORD result) {
    if (m_spare) block_put(m_pool, m_spare);
    m_spare = nullptr;
    return result;
  }

  HANDLE semaphore() const { return m_bound->semaphore; }
  HANDLE event() const { return m_bound->event; }
  void release_shared(ULONGLONG n, LONG count) {
    if (WaitBlock* b = block_at(m_pool, index_of(n))) plat::sys::ReleaseSemaphore(b->semaphore, count, nullptr);
  }
  void signal_exclusive(ULONGLONG n) {
    if (WaitBlock* b = block_at(m_pool, index_of(n))) plat::sys::SetEvent(b->event);
  }
  DWORD wait(HANDLE h, DWORD ms, BOOL alertable) { return plat::sys::WaitForSingleObjectEx(h, ms, alertable); }

 private:
  LFPool* m_pool;
  LFPoolObject* m_header;
  WaitBlock* m_spare = nullptr;
  WaitBlock* m_bound = nullptr;
};

bool aligned_to(const void* p, UINT_PTR alignment) {
  return (reinterpret_cast<UINT_PTR>(p) & (alignment - 1)) == 0;
}

void header_reset(const LFPool* p, LFPoolObject* h, ULONGLONG word) {
  plat::sys::WriteRelease64(&h->lockWord, static_cast<LONG64>(word));
  if (tracking(p)) {
    __atomic_store_n(&h->owner, 0u, __ATOMIC_RELAXED);
    h->recursion = 0;
  }
}

}  // namespace

LFPool* lf_pool_create(int headersPerChunk, BOOL trackOwner, BOOL allowRecursion,
                       const LFAllocator* allocator) {
  if (!allocator_valid(allocator)) return nullptr;
  void* raw = nullptr;
  LFAllocator* copy = nullptr;
  auto* p = static_cast<LFPool*>(record_alloc(allocator, sizeof(LFPool), &raw, &copy));
  if (!p) return nullptr;
  p->raw = raw;
  p->allocator = copy;
  if (!trackOwner && !allowRecursion) {
    p->ownerMode = kNoOwner;
  } else {
    p->ownerMode = allowRecursion ? kOwnerRecursion : 0;
  }
  p->headersPerChunk = clamp_per_chunk(headersPerChunk);
  // Entry 0 is never used: index 0 in a header means "no wait block".
  p->table.node = reinterpret_cast<LONG64>(p->inlineTable);
  p->table.count = 1;
  tag_set(&p->tag, LF_TAG_POOL);
  return p;
}

LFPool* LFPoolCreate(int headersPerChunk, BOOL trackOwner, BOOL allowRecursion) {
  return lf_pool_create(headersPerChunk, trackOwner, allowRecursion, nullptr);
}

LFPoolObject* LFPoolObjectCreate(LFPool* pool) {
  LFPool* p = checked(pool);
  if (!p) return nullptr;
  auto* h = static_cast<LFPoolObject*>(list_pop(&p->freeHeaders, 0));
  if (!h) {
    const std::size_t size = header_size(p);
    auto* chunk = static_cast<char*>(chunk_alloc(p->allocator, &p->chunks, size, p->headersPerChunk));
    if (!chunk) return nullptr;
    for (int i = p->headersPerChunk - 1; i > 0; --i) list_push(&p->freeHeaders, chunk + i * size, 0);
    h = reinterpret_cast<LFPoolObject*>(chunk);
  }
  header_reset(p, h, 0);
  return h;
}

int LFPoolObjectInit(LFPool* pool, LFPoolObject* header) {
  LFPool* p = checked(pool);
  if (!p || !header || !aligned_to(header, 8)) return 0;
  header_reset(p, header, L::kInPlace);
  return 1;
}

int LFPoolObjectDestroy(LFPool* pool, LFPoolObject* header) {
  LFPool* p = checked(pool);
  if (!p || !header || !aligned_to(header, tracking(p) ? 16 : 8)) return 0;
  // Only an idle header made by the pool goes back; one initialised in place
  // belongs to its caller's object.
  const auto w = static_cast<ULONGLONG>(plat::sys::ReadAcquire64(&header->lockWord));
  if (w & ~L::kHint) return 0;
  list_push(&p->freeHeaders, header, 0);
  return 1;
}

DWORD LFPoolObjectAcquire(LFPool* pool, LFPoolObject* header, DWORD mode, BOOL shortHold,
                          DWORD timeout, BOOL alertable) {
  LFPool* p = checked(pool);
  // The lock word is a 64-bit atomic: 8-byte alignment is the least it needs.
  if (!p || !header || !aligned_to(header, 8) || shortHold) return ERROR_INVALID_PARAMETER;
  HeaderSite site(p, header);
  return RwLock<HeaderLayout, HeaderSite>(site).acquire(mode, timeout, alertable);
}

DWORD LFPoolObjectLockRelease(LFPool* pool, LFPoolObject* header, BOOL exclusive, BOOL yield) {
  LFPool* p = checked(pool);
  if (!p || !header || !aligned_to(header, 8)) return ERROR_INVALID_PARAMETER;
  HeaderSite site(p, header);
  return RwLock<HeaderLayout, HeaderSite>(site).release(exclusive, yield);
}

int LFPoolDestroy(LFPool* pool) {
  if (!pool || !tag_clear(&pool->tag, LF_TAG_POOL)) return 0;
  LFAllocator allocator{};
  const LFAllocator* a = nullptr;
  if (pool->allocator) {
    allocator = *pool->allocator;
    a = &allocator;
  }
  const HeadValue t = head_read(&pool->table);
  auto** table = reinterpret_cast<WaitBlock**>(t.node);
  const ULONGLONG capacity = table_capacity(pool, table);
  for (ULONGLONG i = 1; i < capacity; ++i)
    if (WaitBlock* b = entry_read(table, i)) block_close(a, b);
  for (int i = 0; i < kGrowthSlots; ++i) aligned_free(a, pool->grownRaw[i]);
  chunks_free_all(a, &pool->chunks);
  aligned_free(a, pool->raw);
  return 1;
}

