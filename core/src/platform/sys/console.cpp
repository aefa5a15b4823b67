#include "core/src/platform/sys/console.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace plat::sys {
namespace {

// Handles carry the descriptor, so an output never needs the heap (reports
// still come after the private heap is gone).
HANDLE to_handle(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1); }

int to_fd(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return -1;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(h) - 1);
}

// A reader that went away must not end the process with SIGPIPE: the signal
// is held while writing and a pending one is taken back.
bool write_whole(int fd, const char* text, size_t n) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  bool alreadyPending = false;
  sigset_t pending;
  if (sigpending(&pending) == 0) alreadyPending = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  bool ok = true;
  int err = 0;
  while (n > 0) {
    ssize_t w = ::write(fd, text, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      err = w < 0 ? errno : EIO;
      break;
    }
    text += w;
    n -= static_cast<size_t>(w);
  }
  if (!ok && err == EPIPE && !alreadyPending) {
    timespec zero{0, 0};
    sigtimedwait(&pipe, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!ok) errno = err;
  return ok;
}

}  // namespace

std::atomic<const char*> g_redirect{nullptr};

HANDLE ConsoleOpen() {
  if (const char* path = g_redirect.load()) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? INVALID_HANDLE_VALUE : to_handle(fd);
  }
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? INVALID_HANDLE_VALUE : to_handle(fd);
}

BOOL ConsoleIsTerminal(HANDLE console) {
  int fd = to_fd(console);
  return fd >= 0 && ::isatty(fd) ? TRUE : FALSE;
}

void ConsoleClear(HANDLE console) {
  if (!ConsoleIsTerminal(console)) return;
  static const char kClear[] = "\x1b[2J\x1b[H";
  write_whole(to_fd(console), kClear, sizeof kClear - 1);
}

void ConsoleSetTitle(HANDLE console, const char* title) {
  if (!title || !ConsoleIsTerminal(console)) return;
  char seq[300];
  int n = std::snprintf(seq, sizeof seq, "\x1b]0;%s\x07", title);
  if (n > 0 && n < static_cast<int>(sizeof seq)) write_whole(to_fd(console), seq, static_cast<size_t>(n));
}

BOOL ConsoleWrite(HANDLE console, const char* text, DWORD length) {
  int fd = to_fd(console);
  if (fd < 0) {
    errno = EBADF;
    return FALSE;
  }
  return write_whole(fd, text, length) ? TRUE : FALSE;
}

void ConsoleClose(HANDLE console) {
  int fd = to_fd(console);
  if (fd >= 0) ::close(fd);
}

void ConsoleRedirectForTest(const char* realPath) { g_redirect.store(realPath); }

HANDLE LogFileCreate(const char* realPath) {
  if (!realPath || !*realPath) {
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  int fd = ::open(realPath, O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  return fd < 0 ? INVALID_HANDLE_VALUE : to_handle(fd);
}

BOOL LogFileWrite(HANDLE file, const char* text, DWORD length) {
  int fd = to_fd(file);
  if (fd < 0) {
    errno = EBADF;
    return FALSE;
  }
  return write_whole(fd, text, length) ? TRUE : FALSE;
}

void LogFileClose(HANDLE file) {
  int fd = to_fd(file);
  if (fd >= 0) ::close(fd);
}

int LastErrorNumber() { return errno; }

void SetLastErrorNumber(int number) { errno = number; }

void ErrorNumberText(int number, char* buffer, DWORD size) {
  if (!buffer || size == 0) return;
  // The GNU strerror_r may return a static text instead of filling the buffer.
  char tmp[256];
  const char* t = ::strerror_r(number, tmp, sizeof tmp);
  std::snprintf(buffer, size, "%s", t ? t : "");
}

}  // namespace plat::sys
