#include "core/src/platform/sys/cputimes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/processor.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/thread_sys.h"

namespace {

using namespace plat::sys;

ULONGLONG units(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST(CpuTimes, TheMachinesKernelTimeIncludesItsIdleTime) {
  FILETIME idle{}, kernel{}, user{};
  ASSERT_TRUE(GetSystemTimes(&idle, &kernel, &user));
  EXPECT_GE(units(kernel), units(idle));
  EXPECT_GT(units(kernel) + units(user), 0u);
}

TEST(CpuTimes, TheProcessStartedInThePastAndOnlyItsOwnHandleIsTaken) {
  FILETIME creation{}, exitTime{}, kernel{}, user{};
  ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user));
  const FILETIME now = FileTimeFromUnix(static_cast<LONGLONG>(std::time(nullptr)), 0);
  EXPECT_GT(units(creation), FILETIME_UNIX_EPOCH);
  EXPECT_LE(units(creation), units(now) + 10000000ull);  // clock ticks round up to a second at most
  EXPECT_EQ(units(exitTime), 0u);
  EXPECT_FALSE(GetProcessTimes(reinterpret_cast<HANDLE>(0x1234), &creation, &exitTime, &kernel, &user));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

std::atomic<bool> g_release{false};
DWORD wait_for_release(void*) {
  while (!g_release.load()) Sleep(1);
  return 0;
}

TEST(CpuTimes, ThreadTimesOfTheCallerAndOfAnotherLiveThread) {
  FILETIME creation{}, exitTime{}, kernel{}, user{};
  ASSERT_TRUE(GetThreadTimes(GetCurrentThread(), &creation, &exitTime, &kernel, &user));
  FILETIME pc{}, pe{}, pk{}, pu{};
  ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &pc, &pe, &pk, &pu));
  EXPECT_GE(units(creation), units(pc));  // no thread is older than its process

  g_release = false;
  HANDLE thread = CreateThread(nullptr, 0, &wait_for_release, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(GetThreadTimes(thread, &creation, &exitTime, &kernel, &user));
  EXPECT_GE(units(creation), units(pc));
  EXPECT_FALSE(GetThreadTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user));
  g_release = true;
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

}  // namespace
