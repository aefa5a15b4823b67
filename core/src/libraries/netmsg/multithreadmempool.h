// The pool of reference-counted net message buffers. Every message writer of
// the program grows through it, on any thread: 512-byte blocks are recycled
// through one locked free list, larger ones come from and go back to the
// program heap.
#pragma once

#include <atomic>
#include <cstdint>

// In front of every buffer handed out.
struct NetMemHeader {
  // Block length including this header; kNetMemPoolBlockLength marks a pool block.
  std::uint64_t nLength;
  NetMemHeader* pNext;
  // Plain integer: a buffer is shared within one thread at a time.
  std::int32_t iRefCount;
  std::uint8_t reserved[20];
};
static_assert(sizeof(NetMemHeader) == 40, "buffers sit 40 bytes behind their header");

constexpr std::uint32_t kNetMemBlockData = 512;
constexpr std::uint32_t kNetMemPoolBlockLength = kNetMemBlockData + sizeof(NetMemHeader);
constexpr int kNetMemInitialBlocks = 50;
// Message buffers stay below this; a larger request is refused.
constexpr std::uint32_t kNetMemMaxRequest = 10000000;

class MultiThreadMemPool {
 public:
  constexpr MultiThreadMemPool() = default;

  // A buffer of at least `size` bytes with one reference; null only for a
  // size no buffer can have (reported).
  virtual void* Allocate(std::uint32_t size);
  // Drops one reference; returns the references left (0 when the buffer was
  // released, and for null).
  virtual std::int32_t Deallocate(void* data);
  // Grows *data to the smallest 512 * 2^k holding `required` bytes, keeping
  // the first `used`; returns the capacity. 0 and *data untouched when the
  // request is refused (too large, or more in use than the buffer holds).
  virtual std::uint32_t Reallocate(void** data, std::uint32_t used, std::uint32_t required);

  // Stocks the free list with 50 blocks; true.
  bool Init();
  // Frees the free list. Buffers in use are not tracked; released later,
  // they go straight back to the heap.
  void Finish();

  // Blocks on the free list now.
  std::uint32_t GetFreeCount() const;
  static NetMemHeader* Header(void* data) { return static_cast<NetMemHeader*>(data) - 1; }

 private:
  // Held for a few instructions at a time, so waiters spin (then yield)
  // rather than sleep. Lives for the whole run: a release before Init or
  // after Finish meets a lock too.
  class Lock {
   public:
    void lock();
    void unlock() { m_held.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> m_held{false};
  };

  static NetMemHeader* s_pFirst;
  static bool s_bStarted;
  static Lock s_lock;
};

// The one pool, there from static initialisation on.
extern MultiThreadMemPool* g_pMultiThreadMemPool;
