// The queue behind the "BGChain" thread: plain function calls posted from
// any thread, run one at a time in posting order on that one thread.
#pragma once

#include <atomic>

#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/wintypes.h"

// The posted call; what it returns is not used.
using BACKGROUND_FUNCTION = void (*)(void* arg1, void* arg2);

struct BACKGROUND_QUEUE_ENTRY {
  BACKGROUND_FUNCTION pfn;
  void* arg1;
  void* arg2;
  BACKGROUND_QUEUE_ENTRY* next;
};

constexpr int g_iMaxNumberOfQueueEntries_c = 16384;

class CBackgroundProcessingQueue {
 public:
  // Makes the work semaphore, the queue lock and the thread; a second live
  // queue is reported.
  CBackgroundProcessingQueue();
  // Stops the thread after the entry it is running and drops the others
  // without calling them.
  ~CBackgroundProcessingQueue();
  CBackgroundProcessingQueue(const CBackgroundProcessingQueue&) = delete;
  CBackgroundProcessingQueue& operator=(const CBackgroundProcessingQueue&) = delete;

  // Asks the thread to end after the entry it is running (suspended or
  // not); the destructor waits for it.
  void Stop();

  // False when the semaphore or the thread could not be made.
  bool IsValid() const { return m_hWorkSemaphore && m_hThread; }
  // False (reported) when the queue is full or the entry cannot be had.
  bool AddFunction(BACKGROUND_FUNCTION pfn, void* arg1, void* arg2);
  DWORD GetCount();

  // The thread stops before its next entry until resumed as often as it
  // was suspended; the entry it is running finishes first.
  void Suspend();
  void Resume();

  // The text of row `row` of the debug window: the entry at that position
  // of the queue, or "%02d ---" past its end.
  void GetDebugRowText(int row, char* buffer, int size);

 private:
  struct ExecQueue {
    BACKGROUND_QUEUE_ENTRY* head = nullptr;
    BACKGROUND_QUEUE_ENTRY* tail = nullptr;
    DWORD count = 0;
    plat::sys::CRITICAL_SECTION lock;
    DWORD GetCount() const { return count; }
  };

  static DWORD ThreadProc(void* pParam);
  DWORD Process();

  HANDLE m_hWorkSemaphore = nullptr;
  ExecQueue m_ExecQueue;
  std::atomic<LONG> m_lStop{0};
  HANDLE m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  // Suspension: a count and the event the thread waits on while it is set.
  std::atomic<LONG> m_lSuspend{0};
  HANDLE m_hResume = nullptr;
};
