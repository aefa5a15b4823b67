// Processor faults in the shape of the system's structured exceptions.
//
// A fault (SIGFPE, SIGSEGV, SIGBUS, SIGILL) on a thread that runs guarded
// work is handed, on an alternate signal stack, to the filters of its guards
// from the innermost out, as an exception code and exception pointers. A
// filter answers EXCEPTION_CONTINUE_EXECUTION (resume at the context's
// instruction pointer, which the filter may have moved),
// EXCEPTION_EXECUTE_HANDLER (leave the guarded work: its guard returns
// false) or EXCEPTION_CONTINUE_SEARCH (ask the next guard out). A fault that
// no guard takes goes to the unhandled-exception filter, then to whatever
// handled the signal before (a sanitizer's report, or the system's default:
// the process ends).
//
// What differs from the system: leaving guarded work does not run the
// destructors of the frames it skips, so guarded work holds no lock and no
// owning object across a call that may fault.
#pragma once

#include "core/src/platform/sys/wintypes.h"

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008Du;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092u;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;

constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[15];  // access violations: [0] 1 for a write, [1] the address
};

// The faulting thread's registers as far as filters use them. Rip is read
// back when execution continues.
struct CONTEXT {
  DWORD64 Rip;
  void* platform;  // the signal's machine context
};

struct EXCEPTION_POINTERS {
  EXCEPTION_RECORD* ExceptionRecord;
  CONTEXT* ContextRecord;
};

namespace plat::sys {

using FAULT_FILTER = LONG (*)(DWORD code, EXCEPTION_POINTERS* pointers);

// Runs body(context) under a guard with `filter`. True when the body
// returned, false when the filter chose to leave it. Guards nest; the
// calling thread gets its alternate signal stack on its first guard.
bool RunWithFaultGuard(void (*body)(void* context), void* context, FAULT_FILTER filter);

// The process's last filter, for faults that no guard took (on any
// thread): EXCEPTION_CONTINUE_EXECUTION resumes, EXCEPTION_EXECUTE_HANDLER
// ends the process with the exception code, EXCEPTION_CONTINUE_SEARCH
// leaves the fault to the system. Returns the filter it replaces.
FAULT_FILTER SetUnhandledExceptionFilter(FAULT_FILTER filter);

// Masks every floating-point exception in a faulting context and clears
// the pending flags, so that the instruction, when resumed, gives the
// default result (an infinity or a NaN) instead of faulting again.
void FaultContextMaskFloatExceptions(CONTEXT* context);

}  // namespace plat::sys
