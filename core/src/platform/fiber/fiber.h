// Fibers in the shape of the system's: a thread turns itself into a fiber,
// creates further fibers with stacks of their own and switches among them
// cooperatively. A fiber runs only on the thread that switched to it; it
// must not be resumed on another thread.
#pragma once

#include <boost/context/detail/fcontext.hpp>

#include "core/src/platform/sys/wintypes.h"

namespace plat::fiber {

namespace detail {
// A switch is split so that the jump itself sits in the caller: a call that
// returns on another stack than the one it was made on makes the processor
// mispredict the return, which costs more than the rest of the switch.
// Checks the switch and makes `to` current; null when there is nothing to do.
boost::context::detail::fcontext_t switch_begin(void* to, void** from);
// Back on `self`: records where the fiber we came from stopped.
void switch_end(void* self, boost::context::detail::transfer_t t);
}  // namespace detail

using LPFIBER_START_ROUTINE = void (*)(void* parameter);

// Stack size a size of 0 stands for.
constexpr SIZE_T DEFAULT_FIBER_STACK_SIZE = 1024 * 1024;

// The calling thread becomes a fiber with `parameter` as its data; the
// fiber's handle. Null when the thread already is a fiber.
void* ConvertThreadToFiber(void* parameter);
// A new fiber that will run `routine(parameter)` on a stack of `stackSize`
// bytes (0: the default) when first switched to; null when no stack could
// be had or the routine is null. The routine must never return: it
// switches away instead (a routine that returns ends the process).
void* CreateFiber(SIZE_T stackSize, LPFIBER_START_ROUTINE routine, void* parameter);
// Suspends the calling fiber and resumes `fiber` where it stopped (or
// starts it). The caller must be a fiber; switching to itself does nothing.
inline void SwitchToFiber(void* fiber) {
  void* from = nullptr;
  const boost::context::detail::fcontext_t target = detail::switch_begin(fiber, &from);
  if (!target) return;
  detail::switch_end(from, boost::context::detail::jump_fcontext(target, from));
}
// Frees a fiber that is not running. Deleting the calling fiber or the
// fiber of a thread that is still converted is refused (reported).
void DeleteFiber(void* fiber);
// The calling fiber, null on a thread that is not a fiber.
void* GetCurrentFiber();
// The data of the calling fiber (null when the thread is not a fiber).
void* GetFiberData();
// Turns the calling thread's own fiber back into a plain thread. FALSE when
// the thread is not a fiber or runs on a fiber other than its own.
BOOL ConvertFiberToThread();

}  // namespace plat::fiber
