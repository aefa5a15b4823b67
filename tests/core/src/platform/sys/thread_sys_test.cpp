#include "core/src/platform/sys/thread_sys.h"

#include <gtest/gtest.h>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/systime.h"

namespace {

using namespace plat::sys;

constexpr DWORD kBound = 10000;  // ms; generous so slow sanitizer runs pass

struct Gate {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD seenId = 0;
  ~Gate() { CloseHandle(release); }
};

DWORD wait_at_gate(void* p) {
  auto* gate = static_cast<Gate*>(p);
  gate->seenId = GetCurrentThreadId();
  return WaitForSingleObject(gate->release, kBound) == WAIT_OBJECT_0 ? 42 : 7;
}

TEST(SysThread, HandleIsSignalledWhenTheRoutineReturnsWithItsResult) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &wait_at_gate, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(gate.release);
  ASSERT_EQ(WaitForSingleObject(thread, kBound), WAIT_OBJECT_0);
  EXPECT_EQ(gate.seenId, id);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(SysThread, ClosingTheHandleOfARunningThreadLetsItFinish) {
  Gate gate;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct Arg {
    Gate* gate;
    HANDLE done;
  } arg{&gate, done};
  HANDLE thread = CreateThread(
      nullptr, 64 * 1024,
      [](void* p) -> DWORD {
        auto* a = static_cast<Arg*>(p);
        WaitForSingleObject(a->gate->release, kBound);
        SetEvent(a->done);
        return 0;
      },
      &arg, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  // A second close must not take the running thread's own reference.
  EXPECT_FALSE(CloseHandle(thread));
  SetEvent(gate.release);
  EXPECT_EQ(WaitForSingleObject(done, kBound), WAIT_OBJECT_0);
  CloseHandle(done);
}

TEST(SysThread, RefusesAMissingRoutineAndForeignHandles) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  int notAHandle = 0;
  EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
  EXPECT_EQ(GetThreadId(&notAHandle), 0u);
}

TEST(SysTime, PerformanceCounterIsMonotonicWithAFixedFrequency) {
  LARGE_INTEGER f1, f2, c1, c2;
  ASSERT_TRUE(QueryPerformanceFrequency(&f1));
  ASSERT_TRUE(QueryPerformanceFrequency(&f2));
  EXPECT_EQ(f1.QuadPart, f2.QuadPart);
  EXPECT_GT(f1.QuadPart, 0);
  ASSERT_TRUE(QueryPerformanceCounter(&c1));
  ASSERT_TRUE(QueryPerformanceCounter(&c2));
  EXPECT_GE(c2.QuadPart, c1.QuadPart);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(SysTime, TickCountIsTheLow32BitsOfTheMillisecondCount) {
  const ULONGLONG wide = GetTickCount64();
  const DWORD narrow = GetTickCount();
  // Read back to back: the narrow count is the wide one's low half, give or
  // take the milliseconds between the two reads.
  EXPECT_LT(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);
}

}  // namespace
