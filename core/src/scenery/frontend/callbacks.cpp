#include "core/src/scenery/frontend/callbacks.h"

#include "core/src/api/apimem.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/scenery/frontend/requests.h"

using namespace plat::sys;

namespace {

OZV_DBG_OBJ(0);

struct CALLBACK_ENTRY {
  std::uint32_t request_id;
  FE_CALLBACK pfnCallback;
  void* pData;
};

struct CPriorityCallbackEntry {
  FE_RESET_PRIORITY priority;
  FE_RESET_CALLBACK pfnCallback;
  void* pUserData;
};

class CPriorityCallbacks {
 public:
  bool Add(FE_RESET_PRIORITY priority, FE_RESET_CALLBACK callback, void* userData) {
    if (priority >= 100000) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Requested priority is too large, callback not added.");
      return false;
    }
    if (!callback) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Callback function is NULL");
      return false;
    }
    while (m_map.Find(priority)) ++priority;
    const bool bSuccess = m_map.Add(priority, CPriorityCallbackEntry{priority, callback, userData});
    OZV_ASSERT(bSuccess);
    return bSuccess;
  }
  bool Remove(FE_RESET_CALLBACK callback) {
    if (!callback) {
      OZV_REPORT(DEBUGR_LEVEL_ERROR, "Callback function is NULL");
      return false;
    }
    bool removed = false;
    for (int i = m_map.GetCount() - 1; i >= 0; --i) {
      if (m_map[i].value.pfnCallback == callback) {
        m_map.GetVector().Remove(i);
        removed = true;
      }
    }
    return removed;
  }
  void RunAll() {
    // A copy, so a callback that adds or removes entries does not upset the walk.
    TVector<CPriorityCallbackEntry> entries;
    for (const auto& e : m_map) entries.PushBack(e.value);
    for (const auto& e : entries) e.pfnCallback(e.pUserData);
  }
  FE_RESET_PRIORITY PriorityOf(FE_RESET_CALLBACK callback, int nth) const {
    for (const auto& e : m_map)
      if (e.value.pfnCallback == callback && nth-- == 0) return e.key;
    return -1;
  }
  void Clear() { m_map.Clear(); }

 private:
  TVectorMap<FE_RESET_PRIORITY, CPriorityCallbackEntry> m_map;
};

TVector<CALLBACK_ENTRY> s_queue;
CRITICAL_SECTION s_queueLock;
HANDLE s_completionEvent = nullptr;
CPriorityCallbacks s_resetStart;
CPriorityCallbacks s_resetComplete;
bool s_resetting = false;

// Runs queued completions until the queue is empty or the awaited one has
// run; `id` is cleared once it has. Returns the number run.
std::uint32_t DrainQueue(std::uint32_t& id, bool& leftSignalled) {
  std::uint32_t count = 0;
  leftSignalled = false;
  EnterCriticalSection(&s_queueLock);
  while (!s_queue.IsEmpty()) {
    const CALLBACK_ENTRY entry = s_queue[0];
    s_queue.Remove(0);
    LeaveCriticalSection(&s_queueLock);
    OZV_ASSERT_MSG(entry.pData, "CallBackEntry.pData");
    entry.pfnCallback(entry.pData);
    ++count;
    EnterCriticalSection(&s_queueLock);
    if (id != 0 && entry.request_id == id) {
      id = 0;
      if (!s_queue.IsEmpty()) {
        LeaveCriticalSection(&s_queueLock);
        leftSignalled = true;
        return count;
      }
      break;
    }
  }
  ResetEvent(s_completionEvent);
  LeaveCriticalSection(&s_queueLock);
  return count;
}

void PumpBeforeFrame(DWORD, void*) { callback_process(0); }

}  // namespace

HANDLE fe_completion_event() { return s_completionEvent; }

void fe_callbacks_start() {
  InitializeCriticalSectionAndSpinCount(&s_queueLock, 100);
  s_completionEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  s_queue.Reserve(180);
}

void fe_callbacks_stop() {
  s_queue.Clear();
  s_queue.Compact();
  s_resetStart.Clear();
  s_resetComplete.Clear();
  CloseHandle(s_completionEvent);
  s_completionEvent = nullptr;
  DeleteCriticalSection(&s_queueLock);
}

int callback_add(FE_CALLBACK callback, void* request) {
  // A null record is reported and left alone: there is nothing to run.
  OZV_ASSERT_MSG(request, "prequest != NULL");
  if (!request) return 0;
  if (!callback) {
    // Nobody would free it otherwise.
    void* block = request;
    memory_free(&block);
    return 0;
  }
  EnterCriticalSection(&s_queueLock);
  s_queue.PushBack(CALLBACK_ENTRY{static_cast<FE_REQUEST*>(request)->id, callback, request});
  SetEvent(s_completionEvent);
  LeaveCriticalSection(&s_queueLock);
  return 0;
}

std::uint32_t callback_process(std::uint32_t requestId) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  std::uint32_t count = 0;
  for (;;) {
    if (requestId != 0) WaitForSingleObject(s_completionEvent, INFINITE);
    bool leftSignalled = false;
    count += DrainQueue(requestId, leftSignalled);
    if (requestId == 0) return count;
  }
}

std::uint32_t fe_process_pending_callbacks() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nfe_process_pending_callbacks");
  return callback_process(0);
}

std::uint32_t fe_wait(std::uint32_t request_id) {
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  OZV_ASSERT_MSG(request_id != 0, "request_id");
  // Id 0 names no request: waiting for it would never end.
  if (request_id == 0) return 0;
  return callback_process(request_id);
}

int fe_process_all_requests_impl(DWORD timeoutMs, int singlePass) {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nfe_process_all_requests");
  int cIterations = 0;
  std::uint32_t lastCount = 0;
  for (;;) {
    WaitForSingleObject(fe_all_done_event(), timeoutMs);
    const LONG outstanding = fe_outstanding_count();
    std::uint32_t none = 0;
    bool leftSignalled = false;
    const std::uint32_t processed = DrainQueue(none, leftSignalled);
    bool counted = true;
    if (outstanding == 0) {
      if (processed == 0) return lastCount != 0 ? 1 : 0;
      if (lastCount == 0 || processed < lastCount) {
        lastCount = processed;
        cIterations = 0;
        counted = false;
      } else {
        ++cIterations;
      }
    }
    if (counted && cIterations >= LIKELY_CIRCULAR_DEPENDENCY_COUNT)
      OZV_ASSERT_MSG(false, "cIterations < LIKELY_CIRCULAR_DEPENDENCY_COUNT");
    if (singlePass) return lastCount != 0 ? 1 : 0;
  }
}

void fe_reset() {
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "\nfe_reset_request");
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  if (s_resetting) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "FE_RESET already in progress.");
    return;
  }
  s_resetting = true;
  fe_process_all_requests_impl(500, 0);
  chain_broadcast(CHAIN_MESSAGE, FE_MESSAGE_RESET_BEGIN, nullptr);
  fe_process_all_requests_impl(500, 0);
  s_resetStart.RunAll();
  fe_reset_modules();
  s_resetComplete.RunAll();
  chain_broadcast(CHAIN_MESSAGE, FE_MESSAGE_RESET_END, nullptr);
  s_resetting = false;
}

bool fe_reset_start_callback_add(FE_RESET_PRIORITY priority, FE_RESET_CALLBACK callback, void* userData) {
  return s_resetStart.Add(priority, callback, userData);
}
bool fe_reset_complete_callback_add(FE_RESET_PRIORITY priority, FE_RESET_CALLBACK callback, void* userData) {
  return s_resetComplete.Add(priority, callback, userData);
}
bool fe_reset_start_callback_remove(FE_RESET_CALLBACK callback) { return s_resetStart.Remove(callback); }
bool fe_reset_complete_callback_remove(FE_RESET_CALLBACK callback) { return s_resetComplete.Remove(callback); }
FE_RESET_PRIORITY fe_reset_start_priority_of(FE_RESET_CALLBACK callback, int nth) {
  return s_resetStart.PriorityOf(callback, nth);
}

void fe_register_pump(bool on) {
  if (on)
    chain_insert(36, &PumpBeforeFrame);
  else
    chain_delete(36, &PumpBeforeFrame);
}
