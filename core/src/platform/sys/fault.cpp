#include "core/src/platform/sys/fault.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <mutex>

namespace plat::sys {
namespace {

struct GuardFrame {
  sigjmp_buf jump;
  FAULT_FILTER filter;
  GuardFrame* outer;
};

// The alternate stack lets a stack overflow still reach the filters. It is
// big enough for a filter that reports and sends a window message.
constexpr std::size_t kAltStackSize = 256 * 1024;

struct AltStack {
  void* memory = nullptr;
  ~AltStack() {
    if (!memory) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, kAltStackSize);
  }
};

std::atomic<FAULT_FILTER> g_unhandled{nullptr};

thread_local GuardFrame* t_innermost = nullptr;
thread_local bool t_inFilter = false;
thread_local AltStack t_altStack;

constexpr int kSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct Handlers {
  std::once_flag once;
  struct sigaction previous[kSignalCount];
};
Handlers& H() {
  static Handlers* handlers = new Handlers;  // signals may come during static teardown
  return *handlers;
}

void ensure_alt_stack() {
  if (t_altStack.memory) return;
  stack_t current{};
  // A sanitizer may have given the thread its own stack already: keep it.
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    return;
  }
  t_altStack.memory = memory;
}

DWORD code_of(int sig, const siginfo_t* info) {
  switch (sig) {
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
    default: return EXCEPTION_ACCESS_VIOLATION;
  }
}

DWORD64 instruction_pointer(const ucontext_t* uc) {
#if defined(__x86_64__)
  return static_cast<DWORD64>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<DWORD64>(uc->uc_mcontext.pc);
#else
#error "instruction pointer of a signal context: unsupported processor"
#endif
}

void set_instruction_pointer(ucontext_t* uc, DWORD64 rip) {
#if defined(__x86_64__)
  uc->uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(rip);
#elif defined(__aarch64__)
  uc->uc_mcontext.pc = rip;
#endif
}

// Hands the fault to whoever had the signal before us. With the system's
// default the disposition is restored and the instruction faults again on
// return, which ends the process as if we had never been there.
void forward(int sig, siginfo_t* info, void* uc) {
  Handlers& h = H();
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& prev = h.previous[i];
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
      prev.sa_sigaction(sig, info, uc);
      return;
    }
    if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
      prev.sa_handler(sig);
      return;
    }
  }
  struct sigaction def{};
  def.sa_handler = SIG_DFL;
  sigemptyset(&def.sa_mask);
  sigaction(sig, &def, nullptr);
  // A fault raised by kill() would not come back by itself.
  if (info->si_code <= 0) raise(sig);
}

void on_fault(int sig, siginfo_t* info, void* raw) {
  auto* uc = static_cast<ucontext_t*>(raw);
  // Only synchronous faults are filtered; a fault inside a filter is not
  // filtered again.
  if (info->si_code <= 0 || t_inFilter) {
    forward(sig, info, raw);
    return;
  }
  EXCEPTION_RECORD record{};
  record.ExceptionCode = code_of(sig, info);
  const DWORD64 rip = instruction_pointer(uc);
  record.ExceptionAddress = reinterpret_cast<void*>(rip);
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
    record.NumberParameters = 2;
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  }
  CONTEXT context{rip, uc};
  EXCEPTION_POINTERS pointers{&record, &context};
  for (GuardFrame* frame = t_innermost; frame; frame = frame->outer) {
    t_inFilter = true;
    const LONG verdict = frame->filter(record.ExceptionCode, &pointers);
    t_inFilter = false;
    if (verdict == EXCEPTION_CONTINUE_EXECUTION) {
      set_instruction_pointer(uc, context.Rip);
      return;
    }
    if (verdict > 0) {
      t_innermost = frame->outer;
      siglongjmp(frame->jump, 1);
    }
  }
  if (FAULT_FILTER last = g_unhandled.load()) {
    t_inFilter = true;
    const LONG verdict = last(record.ExceptionCode, &pointers);
    t_inFilter = false;
    if (verdict == EXCEPTION_CONTINUE_EXECUTION) {
      set_instruction_pointer(uc, context.Rip);
      return;
    }
    if (verdict > 0) _exit(static_cast<int>(record.ExceptionCode & 0xFF));
  }
  forward(sig, info, raw);
}

void install_handlers() {
  Handlers& h = H();
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action{};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &h.previous[i]);
  }
}

}  // namespace

bool RunWithFaultGuard(void (*body)(void* context), void* context, FAULT_FILTER filter) {
  std::call_once(H().once, install_handlers);
  ensure_alt_stack();
  GuardFrame frame;
  frame.filter = filter;
  frame.outer = t_innermost;
  // The handler unlinks the frame before it jumps back here.
  if (sigsetjmp(frame.jump, 1) != 0) return false;
  t_innermost = &frame;
  body(context);
  t_innermost = frame.outer;
  return true;
}

FAULT_FILTER SetUnhandledExceptionFilter(FAULT_FILTER filter) {
  std::call_once(H().once, install_handlers);
  return g_unhandled.exchange(filter);
}

void FaultContextMaskFloatExceptions(CONTEXT* context) {
  if (!context || !context->platform) return;
#if defined(__x86_64__)
  auto* uc = static_cast<ucontext_t*>(context->platform);
  if (fpregset_t fp = uc->uc_mcontext.fpregs) {
    fp->mxcsr = (fp->mxcsr | 0x1F80u) & ~0x3Fu;  // SSE: masks on, pending flags off
    fp->cwd = static_cast<unsigned short>(fp->cwd | 0x3Fu);  // x87 masks on
    fp->swd = static_cast<unsigned short>(fp->swd & ~0x80BFu);  // x87 flags, summary and busy off
  }
#endif
}

}  // namespace plat::sys
