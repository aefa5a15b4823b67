// Faults inside guarded work reach the guards' filters, innermost first,
// and each verdict (resume, leave, pass on) takes its way.
#include "core/src/platform/sys/fault.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <thread>

namespace {

#if defined(__x86_64__)

void write_to_null(void*) { asm volatile("movl $1, (%0)" : : "r"(static_cast<int*>(nullptr)) : "memory"); }

struct FilterLog {
  int calls = 0;
  DWORD code = 0;
  ULONG_PTR faultAddress = 0;
};
thread_local FilterLog t_log;

LONG execute_handler(DWORD code, EXCEPTION_POINTERS* pointers) {
  ++t_log.calls;
  t_log.code = code;
  t_log.faultAddress = pointers->ExceptionRecord->ExceptionInformation[1];
  return EXCEPTION_EXECUTE_HANDLER;
}

LONG continue_search(DWORD, EXCEPTION_POINTERS*) {
  ++t_log.calls;
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(FaultGuard, AccessViolationLeavesTheGuardedWork) {
  t_log = {};
  EXPECT_FALSE(plat::sys::RunWithFaultGuard(write_to_null, nullptr, execute_handler));
  EXPECT_EQ(t_log.calls, 1);
  EXPECT_EQ(t_log.code, EXCEPTION_ACCESS_VIOLATION);
  EXPECT_EQ(t_log.faultAddress, 0u);
}

TEST(FaultGuard, WorkThatDoesNotFaultReturnsNormally) {
  t_log = {};
  int touched = 0;
  EXPECT_TRUE(plat::sys::RunWithFaultGuard([](void* c) { *static_cast<int*>(c) = 5; }, &touched, execute_handler));
  EXPECT_EQ(touched, 5);
  EXPECT_EQ(t_log.calls, 0);
}

void inner_search(void*) {
  // The inner guard passes the fault on; the outer one takes it.
  plat::sys::RunWithFaultGuard(write_to_null, nullptr, continue_search);
  ADD_FAILURE() << "the inner guard's work must not come back";
}

TEST(FaultGuard, ContinueSearchAsksTheNextGuardOut) {
  t_log = {};
  EXPECT_FALSE(plat::sys::RunWithFaultGuard(inner_search, nullptr, execute_handler));
  EXPECT_EQ(t_log.calls, 2);
  // The outer guard is gone too: a second guarded run starts clean.
  t_log = {};
  EXPECT_FALSE(plat::sys::RunWithFaultGuard(write_to_null, nullptr, execute_handler));
  EXPECT_EQ(t_log.calls, 1);
}

// "movl $1, (%rax)" (C7 00 and a 4-byte immediate): step over its 6 bytes.
LONG skip_store(DWORD, EXCEPTION_POINTERS* pointers) {
  ++t_log.calls;
  pointers->ContextRecord->Rip += 6;
  return EXCEPTION_CONTINUE_EXECUTION;
}

void store_then_mark(void* context) {
  asm volatile(".byte 0xC7, 0x00, 0x01, 0x00, 0x00, 0x00" : : "a"(static_cast<int*>(nullptr)) : "memory");
  *static_cast<int*>(context) = 1;
}

TEST(FaultGuard, ContinueExecutionResumesWhereTheFilterPointed) {
  t_log = {};
  int reached = 0;
  EXPECT_TRUE(plat::sys::RunWithFaultGuard(store_then_mark, &reached, skip_store));
  EXPECT_EQ(t_log.calls, 1);
  EXPECT_EQ(reached, 1);
}

LONG mask_and_resume(DWORD code, EXCEPTION_POINTERS* pointers) {
  ++t_log.calls;
  t_log.code = code;
  plat::sys::FaultContextMaskFloatExceptions(pointers->ContextRecord);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void invalid_operation(void* context) {
  double value = INFINITY;
  asm volatile("subsd %0, %0" : "+x"(value));
  *static_cast<double*>(context) = value;
}

TEST(FaultGuard, MaskedFloatFaultResumesWithTheDefaultResult) {
  t_log = {};
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID);
  double result = 0.0;
  EXPECT_TRUE(plat::sys::RunWithFaultGuard(invalid_operation, &result, mask_and_resume));
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(t_log.calls, 1);  // once: the resumed instruction did not fault again
  EXPECT_EQ(t_log.code, EXCEPTION_FLT_INVALID_OPERATION);
  EXPECT_TRUE(std::isnan(result));
}

TEST(FaultGuard, EachThreadHasItsOwnGuards) {
  int calls = -1;
  bool left = true;
  std::thread worker([&] {
    t_log = {};
    left = !plat::sys::RunWithFaultGuard(write_to_null, nullptr, execute_handler);
    calls = t_log.calls;
  });
  worker.join();
  EXPECT_TRUE(left);
  EXPECT_EQ(calls, 1);
}

#endif

}  // namespace
