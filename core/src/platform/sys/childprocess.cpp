#include "core/src/platform/sys/childprocess.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <poll.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"

#if defined(__SANITIZE_ADDRESS__)
#define OZV_CHILD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OZV_CHILD_ASAN 1
#endif
#endif
#if defined(OZV_CHILD_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(__SANITIZE_THREAD__)
#define OZV_CHILD_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OZV_CHILD_TSAN 1
#endif
#endif
#if defined(OZV_CHILD_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

extern char** environ;

namespace plat::sys {

namespace {

void sleep_ms(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

std::int64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for `pid` by polling, which only uses async-signal-safe calls.
DWORD wait_child(pid_t pid, DWORD timeoutMs, int* status) {
  const std::int64_t start = now_ms();
  for (;;) {
    const pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid) return WAIT_OBJECT_0;
    if (r < 0 && errno != EINTR) return WAIT_FAILED;
    if (timeoutMs != INFINITE && now_ms() - start >= static_cast<std::int64_t>(timeoutMs)) return WAIT_TIMEOUT;
    sleep_ms(5);
  }
}

// A held robust mutex must stay mapped: the system finds it through the
// holder's robust list when the holder dies. Each descriptor is mapped once
// and unmapped when it is closed.
struct MappedMutex {
  int fd = -1;
  pthread_mutex_t* view = nullptr;
};
MappedMutex g_mutexViews[16];
std::mutex g_mutexViewsLock;

pthread_mutex_t* map_mutex(int mutex) {
  std::lock_guard<std::mutex> guard(g_mutexViewsLock);
  MappedMutex* free = nullptr;
  for (MappedMutex& m : g_mutexViews) {
    if (m.fd == mutex && m.view) return m.view;
    if (!m.view && !free) free = &m;
  }
  void* view = mmap(nullptr, sizeof(pthread_mutex_t), PROT_READ | PROT_WRITE, MAP_SHARED, mutex, 0);
  if (view == MAP_FAILED) return nullptr;
  if (!free) {
    munmap(view, sizeof(pthread_mutex_t));
    return nullptr;
  }
  free->fd = mutex;
  free->view = static_cast<pthread_mutex_t*>(view);
  return free->view;
}

void forget_mutex(int fd) {
  std::lock_guard<std::mutex> guard(g_mutexViewsLock);
  for (MappedMutex& m : g_mutexViews) {
    if (m.fd == fd && m.view) {
      munmap(m.view, sizeof(pthread_mutex_t));
      m = MappedMutex{};
    }
  }
}

std::vector<std::string> split_command_line(const char* commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char* p = commandLine; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      any = true;
    } else if (*p == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += *p;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// The copy starts on the faulting thread's signal stack, which is small
// (smaller still under a sanitizer): it moves to a stack of its own first.
constexpr std::size_t kChildStackSize = 8u << 20;
struct ChildCall {
  int (*body)(void*);
  void* context;
};
ChildCall g_childCall;
ucontext_t g_childFrom;
ucontext_t g_childTo;

void child_entry() {
#if defined(OZV_CHILD_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  _exit(g_childCall.body(g_childCall.context) & 0xFF);
}

[[noreturn]] void run_child(int (*body)(void*), void* context) {
  void* stack = mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED || getcontext(&g_childTo) != 0) _exit(body(context) & 0xFF);
  g_childCall = ChildCall{body, context};
  g_childTo.uc_stack.ss_sp = stack;
  g_childTo.uc_stack.ss_size = kChildStackSize;
  g_childTo.uc_link = nullptr;
  makecontext(&g_childTo, &child_entry, 0);
#if defined(OZV_CHILD_ASAN)
  // The old stack is never returned to.
  __sanitizer_start_switch_fiber(nullptr, stack, kChildStackSize);
#endif
  swapcontext(&g_childFrom, &g_childTo);
  _exit(1);
}

}  // namespace

int RunInChildProcess(int (*body)(void* context), void* context, DWORD timeoutMs) {
  if (!body) return -1;
  // Not fork(): its at-fork handlers take locks (the allocator's among them)
  // that a faulting thread may hold. _Fork runs none, yet sets up the copy's
  // thread id and robust-mutex list, which the shared mutex relies on.
  const pid_t pid = _Fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ForgetIdsInForkedCopy();
    run_child(body, context);
  }
  int status = 0;
  const DWORD waited = wait_child(static_cast<pid_t>(pid), timeoutMs, &status);
  if (waited != WAIT_OBJECT_0) {
    kill(static_cast<pid_t>(pid), SIGKILL);
    wait_child(static_cast<pid_t>(pid), INFINITE, &status);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SharedMemoryCreate(SIZE_T size) {
  const int fd = static_cast<int>(syscall(SYS_memfd_create, "ozv-shared", 0));
  if (fd < 0) return -1;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void* SharedMemoryMap(int memory, SIZE_T size) {
  void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  return view == MAP_FAILED ? nullptr : view;
}

void SharedMemoryUnmap(void* view, SIZE_T size) {
  if (view) munmap(view, size);
}

int CrossEventCreate() { return eventfd(0, EFD_NONBLOCK); }

BOOL CrossEventSet(int event) {
  const std::uint64_t one = 1;
  return write(event, &one, sizeof one) == static_cast<ssize_t>(sizeof one) ? TRUE : FALSE;
}

DWORD CrossEventWait(int event, DWORD timeoutMs) {
  const std::int64_t start = now_ms();
  for (;;) {
    std::uint64_t value = 0;
    if (read(event, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) return WAIT_OBJECT_0;
    if (errno != EAGAIN && errno != EINTR) return WAIT_FAILED;
    std::int64_t left = -1;
    if (timeoutMs != INFINITE) {
      left = static_cast<std::int64_t>(timeoutMs) - (now_ms() - start);
      if (left <= 0) return WAIT_TIMEOUT;
    }
    pollfd p{event, POLLIN, 0};
    poll(&p, 1, left < 0 ? -1 : static_cast<int>(left > 0x7FFFFFFF ? 0x7FFFFFFF : left));
  }
}

int CrossMutexCreate() {
  const int fd = SharedMemoryCreate(sizeof(pthread_mutex_t));
  if (fd < 0) return -1;
  pthread_mutex_t* m = map_mutex(fd);
  pthread_mutexattr_t attr;
  bool ok = m && pthread_mutexattr_init(&attr) == 0;
  if (ok) {
    ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
         pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 && pthread_mutex_init(m, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
  }
  if (!ok) {
    CrossHandleClose(fd);
    return -1;
  }
  return fd;
}

DWORD CrossMutexWait(int mutex, DWORD timeoutMs) {
  pthread_mutex_t* m = map_mutex(mutex);
  if (!m) return WAIT_FAILED;
  int r;
  if (timeoutMs == INFINITE) {
    r = pthread_mutex_lock(m);
  } else {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_nsec -= 1000000000L;
      ++until.tv_sec;
    }
    r = pthread_mutex_timedlock(m, &until);
  }
  DWORD result = WAIT_FAILED;
  if (r == 0) {
    result = WAIT_OBJECT_0;
  } else if (r == EOWNERDEAD) {
#if defined(OZV_CHILD_TSAN)
    // The sanitizer's timed-lock interceptor counts only a 0 result as a
    // lock; an owner-dead one holds the mutex just the same.
    if (timeoutMs != INFINITE) {
      __tsan_mutex_pre_lock(m, 0);
      __tsan_mutex_post_lock(m, 0, 0);
    }
#endif
    pthread_mutex_consistent(m);
    result = WAIT_ABANDONED;
  } else if (r == ETIMEDOUT) {
    result = WAIT_TIMEOUT;
  }
  return result;
}

void CrossMutexRelease(int mutex) {
  pthread_mutex_t* m = map_mutex(mutex);
  if (!m) return;
  pthread_mutex_unlock(m);
}

int ProcessHandleOpen(DWORD pid) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  // Process descriptors start close-on-exec; this one is handed on.
  if (fd >= 0) fcntl(fd, F_SETFD, 0);
  return fd;
}

DWORD GetCurrentProcessIdValue() { return static_cast<DWORD>(getpid()); }

void CrossHandleClose(int handle) {
  if (handle < 0) return;
  forget_mutex(handle);
  close(handle);
}

BOOL ProcessStart(const char* commandLine, BOOL inheritHandles, int* pid) {
  if (!commandLine || !pid) return FALSE;
  const std::vector<std::string> words = split_command_line(commandLine);
  if (words.empty()) return FALSE;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  const int r = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) return FALSE;
  *pid = static_cast<int>(child);
  return TRUE;
}

DWORD ProcessWait(int pid, DWORD timeoutMs, DWORD* exitCode) {
  int status = 0;
  const DWORD r = wait_child(static_cast<pid_t>(pid), timeoutMs, &status);
  if (r == WAIT_OBJECT_0 && exitCode) {
    *exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                  : 0x100u + static_cast<DWORD>(WTERMSIG(status));
  }
  return r;
}

}  // namespace plat::sys
