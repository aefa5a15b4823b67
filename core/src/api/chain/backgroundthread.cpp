#include "core/src/api/chain/backgroundthread.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/thread_sys.h"

OZV_DBG_OBJ(0);

namespace {

using namespace plat::sys;

struct BackgroundModule {
  // The one live queue; a second one is a programming error.
  CBackgroundProcessingQueue* g_pCBackgroundProcessingQueueDebug = nullptr;
};
BackgroundModule g_module;

// Verbose tracing of this file is on (its record at the detailed level).
bool verbose() { return debugr_dbg_obj_level(&s_dbgObj, __FILE__) >= DEBUGR_LEVEL_DETAIL; }

unsigned low32(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// The function's symbol name, or its address when it has none.
void function_name(BACKGROUND_FUNCTION pfn, char* buffer, int size) {
  if (!FGetSymbolFromAddress(reinterpret_cast<const void*>(pfn), buffer, size - 1, nullptr, false))
    std::snprintf(buffer, static_cast<size_t>(size), "%08X", low32(reinterpret_cast<const void*>(pfn)));
}

}  // namespace

CBackgroundProcessingQueue::CBackgroundProcessingQueue() {
  OZV_ASSERT(g_module.g_pCBackgroundProcessingQueueDebug == NULL);
  g_module.g_pCBackgroundProcessingQueueDebug = this;
  m_hWorkSemaphore = CreateSemaphoreA(nullptr, 0, 0x7fffffff, nullptr);
  InitializeCriticalSectionAndSpinCount(&m_ExecQueue.lock, 100);
  m_hResume = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  if (!m_hWorkSemaphore || !m_hResume) return;
  // 1024 bytes of initial commit: the default reserve applies here.
  m_hThread = CreateThread(nullptr, 1024, &CBackgroundProcessingQueue::ThreadProc, this, 0,
                           &m_dwThreadId);
}

void CBackgroundProcessingQueue::Stop() {
  if (InterlockedExchange(&m_lStop, 1) != 0 || !m_hThread) return;
  // A suspended thread must see the stop too.
  SetEvent(m_hResume);
  ReleaseSemaphore(m_hWorkSemaphore, 1, nullptr);
}

CBackgroundProcessingQueue::~CBackgroundProcessingQueue() {
  Stop();
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  for (BACKGROUND_QUEUE_ENTRY* e = m_ExecQueue.head; e;) {
    BACKGROUND_QUEUE_ENTRY* next = e->next;
    delete e;
    e = next;
  }
  m_ExecQueue.head = m_ExecQueue.tail = nullptr;
  m_ExecQueue.count = 0;
  DeleteCriticalSection(&m_ExecQueue.lock);
  if (m_hResume) CloseHandle(m_hResume);
  if (m_hWorkSemaphore) CloseHandle(m_hWorkSemaphore);
  if (g_module.g_pCBackgroundProcessingQueueDebug == this)
    g_module.g_pCBackgroundProcessingQueueDebug = nullptr;
}

bool CBackgroundProcessingQueue::AddFunction(BACKGROUND_FUNCTION pfn, void* arg1, void* arg2) {
  DWORD count;
  {
    CriticalSectionLock lock(&m_ExecQueue.lock);
    count = m_ExecQueue.GetCount();
  }
  if (count >= static_cast<DWORD>(g_iMaxNumberOfQueueEntries_c - 1000)) {
    // Reported on every post from here on: the thread is falling behind.
    OZV_ASSERT(m_ExecQueue.GetCount() < g_iMaxNumberOfQueueEntries_c - 1000);
    if (count >= static_cast<DWORD>(g_iMaxNumberOfQueueEntries_c)) {
      OZV_ASSERT(m_ExecQueue.GetCount() < g_iMaxNumberOfQueueEntries_c);
      return false;
    }
  }
  auto* entry = new (std::nothrow) BACKGROUND_QUEUE_ENTRY{pfn, arg1, arg2, nullptr};
  if (!entry) {
    OZV_ASSERT_MSG(false, "Unable to add the background queue entry");
    return false;
  }
  {
    CriticalSectionLock lock(&m_ExecQueue.lock);
    (m_ExecQueue.tail ? m_ExecQueue.tail->next : m_ExecQueue.head) = entry;
    m_ExecQueue.tail = entry;
    ++m_ExecQueue.count;
  }
  ReleaseSemaphore(m_hWorkSemaphore, 1, nullptr);
  return true;
}

DWORD CBackgroundProcessingQueue::GetCount() {
  CriticalSectionLock lock(&m_ExecQueue.lock);
  return m_ExecQueue.GetCount();
}

void CBackgroundProcessingQueue::Suspend() {
  CriticalSectionLock lock(&m_ExecQueue.lock);
  if (InterlockedIncrement(&m_lSuspend) == 1) ResetEvent(m_hResume);
}

void CBackgroundProcessingQueue::Resume() {
  CriticalSectionLock lock(&m_ExecQueue.lock);
  if (ReadAcquire(&m_lSuspend) == 0) return;
  if (InterlockedDecrement(&m_lSuspend) == 0) SetEvent(m_hResume);
}

void CBackgroundProcessingQueue::GetDebugRowText(int row, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  BACKGROUND_QUEUE_ENTRY copy{};
  bool found = false;
  {
    CriticalSectionLock lock(&m_ExecQueue.lock);
    BACKGROUND_QUEUE_ENTRY* e = m_ExecQueue.head;
    for (int i = 0; e && i < row; ++i) e = e->next;
    if (e && row >= 0) {
      copy = *e;
      found = true;
    }
  }
  if (!found) {
    std::snprintf(buffer, static_cast<size_t>(size), "%02d ---", row);
    return;
  }
  function_name(copy.pfn, buffer, size);
  const size_t length = std::strlen(buffer);
  if (length <= 228) {
    std::snprintf(buffer + length, static_cast<size_t>(size) - length, " (0x%08X, 0x%08X)",
                  low32(copy.arg1), low32(copy.arg2));
  }
}

DWORD CBackgroundProcessingQueue::ThreadProc(void* pParam) {
  thread_name_set("BGChain");
  OZV_ASSERT(pParam != NULL);
  if (!pParam) return 0;
  return static_cast<CBackgroundProcessingQueue*>(pParam)->Process();
}

DWORD CBackgroundProcessingQueue::Process() {
  for (;;) {
    const DWORD wait = WaitForSingleObjectEx(m_hWorkSemaphore, INFINITE, TRUE);
    if (wait == WAIT_IO_COMPLETION) continue;
    if (wait != WAIT_OBJECT_0) {
      OZV_ASSERT(0);
      return 0;
    }
    if (ReadAcquire(&m_lStop)) return 1;
    // Suspension takes hold here, between entries, so a suspended thread
    // never sits on a lock that the suspending thread may need.
    while (ReadAcquire(&m_lSuspend) > 0 && !ReadAcquire(&m_lStop))
      WaitForSingleObject(m_hResume, INFINITE);
    if (ReadAcquire(&m_lStop)) return 1;
    Sleep(0);

    BACKGROUND_QUEUE_ENTRY* entry;
    {
      CriticalSectionLock lock(&m_ExecQueue.lock);
      OZV_ASSERT(m_ExecQueue.GetCount() > 0);
      entry = m_ExecQueue.head;
      if (entry) {
        m_ExecQueue.head = entry->next;
        if (!m_ExecQueue.head) m_ExecQueue.tail = nullptr;
        --m_ExecQueue.count;
      }
    }
    if (!entry) continue;

    const bool trace = verbose();
    char name[256] = {};
    if (trace) {
      function_name(entry->pfn, name, sizeof name);
      OZV_TRACE(DEBUGR_LEVEL_DETAIL, "Background executing: %s\n", name);
    }
    entry->pfn(entry->arg1, entry->arg2);
    if (trace) OZV_TRACE(DEBUGR_LEVEL_DETAIL, "Background finished:  %s\n", name);
    delete entry;
  }
}
