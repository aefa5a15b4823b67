// Waitable objects and critical sections in the shape of the system's:
// counting semaphores, events, waits with timeouts, recursive critical
// sections with a spin count, and Sleep.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_IO_COMPLETION = 0xC0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Null when the counts are out of range (initial 0..maximum, maximum >= 1).
// Names and security attributes are not supported: pass null.
HANDLE CreateSemaphoreA(void* attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// FALSE (count unchanged) when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// An auto-reset event hands each signal to exactly one thread; when threads
// are already waiting it goes to the one that has waited longest, so a
// thread that signals and then waits again cannot take its own signal back.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a handle that is not a
// waitable object (semaphores, events, threads of thread_sys.h). An
// alertable wait runs the calls queued to the thread (apc.h) and then ends
// with WAIT_IO_COMPLETION.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);

// Closes a semaphore, event, thread (thread_sys.h), file or mapping handle
// (file.h); FALSE for anything else.
BOOL CloseHandle(HANDLE handle);

// 0 gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// Recursive, as the system's are. The storage holds the lock itself, so
// initialising one never allocates.
struct CRITICAL_SECTION {
  alignas(8) unsigned char opaque[48];
  DWORD spinCount;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

// Holds a critical section for the rest of a scope. A null section is held
// by nobody (for locks that may not exist yet). Unlock and Lock step out
// and back in around a call that must not run under the lock.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section) { Lock(); }
  ~CriticalSectionLock() { Unlock(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Lock() {
    if (m_section && !m_held) {
      EnterCriticalSection(m_section);
      m_held = true;
    }
  }
  void Unlock() {
    if (m_held) {
      m_held = false;
      LeaveCriticalSection(m_section);
    }
  }

 private:
  CRITICAL_SECTION* m_section;
  bool m_held = false;
};

}  // namespace plat::sys
