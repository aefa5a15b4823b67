// Fibers over Boost.Context's fcontext. Every switch is bracketed by the
// sanitizers' fiber-switch annotations, so AddressSanitizer knows which
// stack is live and keeps its fake stacks per fiber, and ThreadSanitizer
// keeps a shadow call stack and clock per fiber (without them it sees one
// thread's stack jump about and reports nonsense).
#include "core/src/platform/fiber/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define OZV_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OZV_FIBER_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define OZV_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OZV_FIBER_TSAN 1
#endif
#endif

#ifdef OZV_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef OZV_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

#include "core/src/platform/sys/debug.h"

namespace plat::fiber {
namespace {

namespace ctx = boost::context::detail;

struct Fiber {
  ctx::fcontext_t context = nullptr;
  void* data = nullptr;
  LPFIBER_START_ROUTINE routine = nullptr;
  // The mapping holding the stack and its guard page (none for a thread's
  // own fiber).
  void* mapping = nullptr;
  SIZE_T mappingSize = 0;
  // The stack as the sanitizer sees it: its lowest address and size. For a
  // thread's fiber these are learnt on the first switch away from it.
  const void* stackBottom = nullptr;
  SIZE_T stackSize = 0;
  void* fakeStack = nullptr;
  // ThreadSanitizer's own record of the fiber (a thread's fiber borrows
  // the thread's).
  void* tsanFiber = nullptr;
  bool isThread = false;
  bool running = false;
};

thread_local Fiber* t_current = nullptr;
thread_local Fiber* t_threadFiber = nullptr;

[[noreturn]] void fatal(const char* text) {
  plat::sys::OutputDebugStringA(text);
  std::abort();
}

// Both ends of a switch: the one leaving and the one that arrives.
void before_switch(Fiber* from, Fiber* to) {
#ifdef OZV_FIBER_ASAN
  __sanitizer_start_switch_fiber(&from->fakeStack, to->stackBottom, to->stackSize);
#endif
#ifdef OZV_FIBER_TSAN
  // Last thing before the jump; flags 0: the switch orders what the fiber
  // left behind before what the next one does, as a cooperative switch on
  // one thread does.
  __tsan_switch_to_fiber(to->tsanFiber, 0);
#endif
  (void)from;
  (void)to;
}

// On arrival: the fiber we came from is now suspended at `t.fctx`.
void after_switch(Fiber* self, ctx::transfer_t t) {
  Fiber* previous = static_cast<Fiber*>(t.data);
#ifdef OZV_FIBER_ASAN
  const void* bottom = nullptr;
  size_t size = 0;
  __sanitizer_finish_switch_fiber(self ? self->fakeStack : nullptr, &bottom, &size);
  if (previous && previous->isThread) {
    previous->stackBottom = bottom;
    previous->stackSize = size;
  }
#else
  (void)self;
#endif
  previous->context = t.fctx;
  previous->running = false;
}

void trampoline(ctx::transfer_t t) {
  Fiber* self = t_current;
  after_switch(nullptr, t);
  self->routine(self->data);
  fatal("plat::fiber: a fiber routine returned\n");
}

SIZE_T page_size() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<SIZE_T>(size) : 4096;
}

}  // namespace

void* ConvertThreadToFiber(void* parameter) {
  if (t_threadFiber) return nullptr;
  auto* fiber = new (std::nothrow) Fiber;
  if (!fiber) return nullptr;
  fiber->data = parameter;
  fiber->isThread = true;
  fiber->running = true;
#ifdef OZV_FIBER_TSAN
  fiber->tsanFiber = __tsan_get_current_fiber();
#endif
  t_threadFiber = fiber;
  t_current = fiber;
  return fiber;
}

void* CreateFiber(SIZE_T stackSize, LPFIBER_START_ROUTINE routine, void* parameter) {
  if (!routine) return nullptr;
  const SIZE_T page = page_size();
  if (stackSize == 0) stackSize = DEFAULT_FIBER_STACK_SIZE;
  if (stackSize > (SIZE_T{1} << 32)) return nullptr;
  stackSize = (stackSize + page - 1) / page * page;
  const SIZE_T total = stackSize + page;  // one guard page below the stack
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    munmap(mapping, total);
    return nullptr;
  }
  auto* fiber = new (std::nothrow) Fiber;
  if (!fiber) {
    munmap(mapping, total);
    return nullptr;
  }
  fiber->data = parameter;
  fiber->routine = routine;
  fiber->mapping = mapping;
  fiber->mappingSize = total;
  char* bottom = static_cast<char*>(mapping) + page;
  fiber->stackBottom = bottom;
  fiber->stackSize = stackSize;
  fiber->context = ctx::make_fcontext(bottom + stackSize, stackSize, &trampoline);
#ifdef OZV_FIBER_TSAN
  fiber->tsanFiber = __tsan_create_fiber(0);
#endif
  return fiber;
}

namespace detail {

ctx::fcontext_t switch_begin(void* handle, void** fromOut) {
  Fiber* from = t_current;
  auto* to = static_cast<Fiber*>(handle);
  if (!from) fatal("plat::fiber: SwitchToFiber called on a thread that is not a fiber\n");
  if (!to) fatal("plat::fiber: SwitchToFiber to a null fiber\n");
  if (to == from) return nullptr;
  if (to->running) fatal("plat::fiber: SwitchToFiber to a fiber that is running\n");
  to->running = true;
  t_current = to;
  before_switch(from, to);
  *fromOut = from;
  return to->context;
}

// Resumed: whoever switched back has set t_current to this fiber.
void switch_end(void* self, ctx::transfer_t t) { after_switch(static_cast<Fiber*>(self), t); }

}  // namespace detail

void DeleteFiber(void* handle) {
  auto* fiber = static_cast<Fiber*>(handle);
  if (!fiber) return;
  if (fiber == t_current || fiber->running) {
    plat::sys::OutputDebugStringA("plat::fiber: DeleteFiber of a running fiber refused\n");
    return;
  }
  if (fiber->isThread) {
    plat::sys::OutputDebugStringA("plat::fiber: DeleteFiber of a thread's own fiber refused\n");
    return;
  }
#ifdef OZV_FIBER_ASAN
  // The stack's frames leave poisoned shadow behind; a later mapping at the
  // same address must not inherit it.
  ASAN_UNPOISON_MEMORY_REGION(fiber->mapping, fiber->mappingSize);
#endif
#ifdef OZV_FIBER_TSAN
  __tsan_destroy_fiber(fiber->tsanFiber);
#endif
  munmap(fiber->mapping, fiber->mappingSize);
  delete fiber;
}

void* GetCurrentFiber() { return t_current; }

void* GetFiberData() { return t_current ? t_current->data : nullptr; }

BOOL ConvertFiberToThread() {
  Fiber* fiber = t_threadFiber;
  if (!fiber || t_current != fiber) return FALSE;
  t_threadFiber = nullptr;
  t_current = nullptr;
  delete fiber;
  return TRUE;
}

}  // namespace plat::fiber
