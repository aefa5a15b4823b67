#include "core/src/api/chain/bkgthreadthunk.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/api/window/paramedit.h"

OZV_DBG_OBJ(0);

namespace {

using namespace plat::sys;

struct ThunkModule {
  CBackgroundProcessingQueue* g_pCBackgroundProcessingQueue = nullptr;
  // Keeps posting, suspending and stopping apart. Null while no thread
  // runs; it points at storage that lives as long as the process, so a
  // poster that read the pointer just before a stop still enters a valid
  // lock (and finds no queue).
  CRITICAL_SECTION* g_pCriticalSection = nullptr;
  CRITICAL_SECTION storage;
  bool storageReady = false;
  char debugRow[256];
};
ThunkModule g_thunk;

CRITICAL_SECTION* thunk_lock() { return __atomic_load_n(&g_thunk.g_pCriticalSection, __ATOMIC_ACQUIRE); }

// Verbose tracing of this file is on (its record at the detailed level).
bool verbose() { return debugr_dbg_obj_level(&s_dbgObj, __FILE__) >= DEBUGR_LEVEL_DETAIL; }

unsigned low32(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

int chain_start_background_thread() {
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "BkgThreadThunk::chain_start_background_thread\n");
  if (thunk_lock() || g_thunk.g_pCBackgroundProcessingQueue) {
    OZV_ASSERT_MSG(false, "This code should never be called more than once.");
    return -1;
  }
  if (!g_thunk.storageReady) {
    InitializeCriticalSectionAndSpinCount(&g_thunk.storage, 100);
    g_thunk.storageReady = true;
  }
  auto* queue = new (std::nothrow) CBackgroundProcessingQueue();
  if (!queue || !queue->IsValid()) {
    delete queue;
    OZV_ASSERT_MSG(false, "Allocation should never fail.");
    return -1;
  }
  CriticalSectionLock lock(&g_thunk.storage);
  g_thunk.g_pCBackgroundProcessingQueue = queue;
  __atomic_store_n(&g_thunk.g_pCriticalSection, &g_thunk.storage, __ATOMIC_RELEASE);
  return 0;
}

int chain_insert_background_thread(BACKGROUND_FUNCTION pfn, void* arg1, void* arg2) {
  if (verbose()) {
    char name[256];
    if (FGetSymbolFromAddress(reinterpret_cast<const void*>(pfn), name, 255, nullptr, false)) {
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "BkgThreadThunk::chain_insert_background_thread Func: %s Arg1: 0x%x Arg2: 0x%x\n",
                name, low32(arg1), low32(arg2));
    } else {
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "BkgThreadThunk::chain_insert_background_thread Func: 0x%x Arg1: 0x%x Arg2: 0x%x\n",
                low32(reinterpret_cast<const void*>(pfn)), low32(arg1), low32(arg2));
    }
  }
  CRITICAL_SECTION* const g_pCriticalSection = thunk_lock();
  OZV_ASSERT(g_pCriticalSection != 0);
  CRITICAL_SECTION* cs = g_pCriticalSection;
  bool added = false;
  bool running = false;
  if (cs) {
    CriticalSectionLock lock(cs);
    if (CBackgroundProcessingQueue* queue = g_thunk.g_pCBackgroundProcessingQueue) {
      running = true;
      added = queue->AddFunction(pfn, arg1, arg2);
    }
  }
  if (!running) {
    OZV_TRACE(DEBUGR_LEVEL_DETAIL, "BkgThreadThunk::chain_insert_background_thread FAILED\n");
    return -1;
  }
  return added ? 0 : -1;
}

void chain_suspend_background_thread() {
  CRITICAL_SECTION* cs = thunk_lock();
  CriticalSectionLock lock(cs);
  CBackgroundProcessingQueue* const g_pCBackgroundProcessingQueue = g_thunk.g_pCBackgroundProcessingQueue;
  OZV_ASSERT(g_pCBackgroundProcessingQueue != NULL);
  if (g_pCBackgroundProcessingQueue) g_pCBackgroundProcessingQueue->Suspend();
}

void chain_resume_background_thread() {
  CRITICAL_SECTION* cs = thunk_lock();
  CriticalSectionLock lock(cs);
  CBackgroundProcessingQueue* const g_pCBackgroundProcessingQueue = g_thunk.g_pCBackgroundProcessingQueue;
  OZV_ASSERT(g_pCBackgroundProcessingQueue != NULL);
  if (g_pCBackgroundProcessingQueue) g_pCBackgroundProcessingQueue->Resume();
}

int chain_stop_background_thread() {
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "BkgThreadThunk::chain_stop_background_thread\n");
  CRITICAL_SECTION* cs = thunk_lock();
  if (!cs) return 0;
  CBackgroundProcessingQueue* queue;
  CriticalSectionLock lock(cs);
  queue = g_thunk.g_pCBackgroundProcessingQueue;
  if (queue) {
    OZV_TRACE(DEBUGR_LEVEL_DETAIL,
              "BkgThreadThunk::message_check: Deleting Background Processing Queue, Number of "
              "pending Entries: %u\n",
              static_cast<unsigned>(queue->GetCount()));
    queue->Stop();
  }
  // Taken out under the lock but destroyed outside it: an entry that posts
  // while the thread is being stopped gets -1 instead of waiting on a lock
  // whose holder waits for that entry.
  g_thunk.g_pCBackgroundProcessingQueue = nullptr;
  __atomic_store_n(&g_thunk.g_pCriticalSection, nullptr, __ATOMIC_RELEASE);
  lock.Unlock();
  delete queue;
  return 0;
}

DWORD chain_background_thread_entry_count() {
  CRITICAL_SECTION* cs = thunk_lock();
  if (!cs) return 0;
  CriticalSectionLock lock(cs);
  return g_thunk.g_pCBackgroundProcessingQueue ? g_thunk.g_pCBackgroundProcessingQueue->GetCount() : 0;
}

const char* chain_background_thread_row_text(int row) {
  CRITICAL_SECTION* cs = thunk_lock();
  CriticalSectionLock lock(cs);
  if (g_thunk.g_pCBackgroundProcessingQueue) {
    g_thunk.g_pCBackgroundProcessingQueue->GetDebugRowText(row, g_thunk.debugRow, sizeof g_thunk.debugRow);
  } else {
    std::snprintf(g_thunk.debugRow, sizeof g_thunk.debugRow, "%02d ---", row);
  }
  return g_thunk.debugRow;
}

namespace {

constexpr int kDebugRows = 20;
constexpr DWORD kWatchedRow = PARAM_FLAG_REFRESH | PARAM_FLAG_READ_ONLY;

void entry_count_row(void*, int write, void* value) {
  if (!write) *static_cast<DWORD*>(value) = chain_background_thread_entry_count();
}

void entry_row(void* data, int write, void* value) {
  if (write) return;
  *static_cast<const char**>(value) =
      chain_background_thread_row_text(static_cast<int>(reinterpret_cast<std::uintptr_t>(data)));
}

}  // namespace

void BackgroundThreadDebugMenu() {
  ParamEdit* e = ParamEdit_Open(PARAMEDIT_STYLE_SYSMENU | PARAMEDIT_STYLE_OWNED, "Chain Background Queue");
  if (!e->GetHWnd()) {
    delete e;
    return;
  }
  e->AddParam(PARAM_KIND_TEXT | PARAM_FLAG_READ_ONLY | PARAM_FLAG_BOLD, "Background Thread", nullptr, 0, 0, 0, 0, 0);
  e->AddParam((PARAM_KIND_UINT + PARAM_KIND_CALLBACK) | kWatchedRow, "Number of Entries",
              reinterpret_cast<void*>(&entry_count_row), 0, 0, g_iMaxNumberOfQueueEntries_c, 0,
              g_iMaxNumberOfQueueEntries_c);
  for (int row = 0; row < kDebugRows; ++row) {
    e->AddParam((PARAM_KIND_TEXT + PARAM_KIND_CALLBACK) | kWatchedRow, "Fn", reinterpret_cast<void*>(&entry_row), 0, 0,
                0, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(row)));
  }
}
