// The LF library: lock-free stacks and queues, writer-preferring
// reader/writer locks, and pools of small lockable headers that share kernel
// wait objects. Objects are opaque handles; every call checks the object's
// tag first, so a destroyed or foreign handle is refused rather than used.
//
// List heads are 16-byte {node, counter} words swapped in one step
// (cmpxchg16b): every successful swap advances the counter, so a head that
// went from A to B and back to A no longer compares equal, and nodes may live
// at any address, in the caller's allocator as well as the process heap.
#pragma once

#include "core/src/platform/sys/wintypes.h"

struct LFStack;
struct LFQueue;
struct LFLock;
struct LFPool;

using LFAllocateFunction = void* (*)(void* context, SIZE_T bytes);
using LFFreeFunction = void (*)(void* context, void* block);
// Returns a system wait result (0 signalled, 258 timed out, ...).
using LFWaitFunction = DWORD (*)(void* context, HANDLE handle, DWORD timeout, BOOL alertable);

// A caller-supplied allocator. Valid when both functions are present and the
// alignment (0 counts as 1) is a power of two.
struct LFAllocator {
  DWORD alignment;
  void* context;
  LFAllocateFunction allocate;
  LFFreeFunction free;
};

constexpr DWORD LF_TAG_STACK = 0x4c665374;  // "LfSt"
constexpr DWORD LF_TAG_QUEUE = 0x4c665175;  // "LfQu"
constexpr DWORD LF_TAG_LOCK = 0x4c664c6b;   // "LfLk"
constexpr DWORD LF_TAG_POOL = 0x4c66506c;   // "LfPl"

// Results besides 0, 8 (no memory) and 87 (invalid parameter).
constexpr DWORD LF_WAIT_TIMEOUT = 258;        // empty queue, would block, timed out
constexpr DWORD LF_E_NOT_HELD = 0xE0000001;   // not held the way the request needs
constexpr DWORD LF_E_UPGRADE_PENDING = 0xE0000002;
constexpr DWORD LF_E_UPGRADE_REFUSED = 0xE0000003;  // exclusive requests are waiting
constexpr DWORD LF_E_RECURSION = 0xE0000004;  // already held exclusively, no recursion

// Acquisition modes; LF_LOCK_TRY added to a mode returns 258 instead of waiting.
constexpr DWORD LF_LOCK_SHARED = 0;
constexpr DWORD LF_LOCK_EXCLUSIVE = 1;
constexpr DWORD LF_LOCK_DOWNGRADE = 2;
constexpr DWORD LF_LOCK_UPGRADE = 3;        // refused while exclusive requests wait
constexpr DWORD LF_LOCK_UPGRADE_FORCE = 4;  // regardless of waiting exclusive requests
constexpr DWORD LF_LOCK_TRY = 8;

constexpr DWORD LF_INFINITE = 0xFFFFFFFFu;

// Stack of non-null pointer-sized values. Nodes per chunk is clamped to
// 16..256 (and to the maximum); a maximum of 0 or less means no limit.
LFStack* LFStackCreate(int nodesPerChunk, int maxNodes);
int LFStackPush(LFStack* stack, void* value);  // 1, or 0 when refused
void* LFStackPop(LFStack* stack);              // null when empty or bad
int LFStackDestroy(LFStack* stack);            // 1

// First-in-first-out queue of 16-byte items.
LFQueue* LFQueueCreateEx(int nodesPerChunk, int maxNodes, void* allocatorContext,
                         DWORD alignment, LFAllocateFunction allocate, LFFreeFunction free);
int LFQueuePut(LFQueue* queue, const void* item);  // 1, or 0 when refused
DWORD LFQueueGet(LFQueue* queue, void* item);      // 0, 258 empty, 87 bad argument
int LFQueueDestroy(LFQueue* queue);                // 1

// Reader/writer lock that prefers writers. With owner tracking the
// exclusive holder is known, which refuses (or, with recursion, allows)
// its own nested requests. The short-hold hint is refused with 87.
LFLock* LFLockCreate(BOOL trackOwner, BOOL allowRecursion);
LFLock* LFLockCreateEx(BOOL trackOwner, BOOL allowRecursion, void* allocatorContext,
                       DWORD alignment, LFAllocateFunction allocate, LFFreeFunction free);
DWORD LFLockAcquire(LFLock* lock, DWORD mode, BOOL shortHold, DWORD timeout, BOOL alertable);
DWORD LFLockAcquireEx(LFLock* lock, DWORD mode, BOOL shortHold, DWORD timeout, BOOL alertable,
                      void* waitContext, LFWaitFunction wait);
DWORD LFLockRelease(LFLock* lock, BOOL exclusive, BOOL yield);
// Non-zero when freed; 87 for a bad handle; 0 when still held or waited on
// (the handle is dead all the same and its record is kept).
DWORD LFLockDestroy(LFLock* lock);

// A lockable header of an LFPool. Pools without owner tracking use only the
// lock word (8 bytes); with tracking all 16 bytes. Callers may embed one
// (8-byte aligned) and initialise it with LFPoolObjectInit.
struct LFPoolObject {
  volatile LONG64 lockWord;
  volatile DWORD owner;
  LONG recursion;
};

LFPool* LFPoolCreate(int headersPerChunk, BOOL trackOwner, BOOL allowRecursion);
LFPoolObject* LFPoolObjectCreate(LFPool* pool);
int LFPoolObjectInit(LFPool* pool, LFPoolObject* header);     // 1, or 0 when refused
int LFPoolObjectDestroy(LFPool* pool, LFPoolObject* header);  // 1, or 0 when not idle
DWORD LFPoolObjectAcquire(LFPool* pool, LFPoolObject* header, DWORD mode, BOOL shortHold,
                          DWORD timeout, BOOL alertable);
DWORD LFPoolObjectLockRelease(LFPool* pool, LFPoolObject* header, BOOL exclusive, BOOL yield);
int LFPoolDestroy(LFPool* pool);  // 1, or 0 for a bad handle

// The create functions in the form that takes an allocator record (null:
// the process heap); null when the record is invalid.
LFStack* lf_stack_create(int nodesPerChunk, int maxNodes, const LFAllocator* allocator);
LFQueue* lf_queue_create(int nodesPerChunk, int maxNodes, const LFAllocator* allocator);
LFLock* lf_lock_create(BOOL trackOwner, BOOL allowRecursion, const LFAllocator* allocator);
LFPool* lf_pool_create(int headersPerChunk, BOOL trackOwner, BOOL allowRecursion,
                       const LFAllocator* allocator);
