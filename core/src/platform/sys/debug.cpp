#include "core/src/platform/sys/debug.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat::sys {

void OutputDebugStringA(const char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  // One write per text keeps lines of different threads whole.
  while (n > 0) {
    ssize_t w = ::write(STDERR_FILENO, text, n);
    if (w <= 0) break;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

BOOL IsDebuggerPresent() {
  int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return FALSE;
  buf[n] = 0;
  const char* p = std::strstr(buf, "TracerPid:");
  if (!p) return FALSE;
  p += 10;
  while (*p == ' ' || *p == '\t') ++p;
  return (*p >= '1' && *p <= '9') ? TRUE : FALSE;
}

void DebugBreak() {
  if (IsDebuggerPresent()) std::raise(SIGTRAP);
}

namespace {

// The kernel's ids of the calling thread and of the process, asked once:
// ownership, primary-thread and main-thread checks on hot paths (pool
// locks, configuration reads, every message-loop pass) would otherwise make
// a system call each time. A forked copy has new ids, so the child forgets
// them (fork's handler here, _Fork's caller itself).
thread_local DWORD t_threadId = 0;
std::atomic<DWORD> g_processId{0};
void forget_ids() {
  t_threadId = 0;
  g_processId.store(0, std::memory_order_relaxed);
}
[[maybe_unused]] const int s_forgetInChild = ::pthread_atfork(nullptr, nullptr, forget_ids);

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
  return t_threadId;
}

DWORD GetCurrentProcessId() {
  DWORD id = g_processId.load(std::memory_order_relaxed);
  if (id == 0) {
    id = static_cast<DWORD>(::getpid());
    g_processId.store(id, std::memory_order_relaxed);
  }
  return id;
}

void ForgetIdsInForkedCopy() { forget_ids(); }

void ExitProcessNow(UINT code) { ::_exit(static_cast<int>(code)); }

}  // namespace plat::sys
