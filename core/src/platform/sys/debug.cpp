#include "core/src/platform/sys/debug.h"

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

// The kernel's id of the calling thread, asked once per thread: ownership
// and primary-thread checks on hot paths (pool locks, configuration reads)
// would otherwise make a system call each time. A forked copy runs on a new
// id, so the child forgets it (fork's handler here, _Fork's caller itself).
thread_local DWORD t_threadId = 0;
void forget_thread_id() { t_threadId = 0; }
[[maybe_unused]] const int s_forgetInChild = ::pthread_atfork(nullptr, nullptr, forget_thread_id);

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
  return t_threadId;
}

void ForgetCurrentThreadId() { forget_thread_id(); }

void ExitProcessNow(UINT code) { ::_exit(static_cast<int>(code)); }

}  // namespace plat::sys
