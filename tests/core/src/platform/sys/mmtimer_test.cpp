// The multimedia timer: periodic callbacks on their own thread, stopped by
// timeKillEvent, and its capabilities.
#include "core/src/platform/sys/mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> g_ticks{0};
std::atomic<DWORD_PTR> g_user{0};
void tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  g_user = user;
  ++g_ticks;
}

TEST(MmTimer, PeriodicTimerTicksUntilKilled) {
  g_ticks = 0;
  const UINT id = plat::sys::timeSetEvent(10, 5, tick, 77, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (g_ticks < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(plat::sys::timeKillEvent(id), TIMERR_NOERROR);
  const int after = g_ticks;
  EXPECT_GE(after, 3);
  EXPECT_EQ(g_user.load(), 77u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_ticks.load(), after);  // nothing after the kill
  EXPECT_EQ(plat::sys::timeKillEvent(id), TIMERR_NOCANDO);
}

TEST(MmTimer, RefusesBadArgumentsAndReportsItsCapabilities) {
  EXPECT_EQ(plat::sys::timeSetEvent(0, 0, tick, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(plat::sys::timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
  TIMECAPS caps{};
  ASSERT_EQ(plat::sys::timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_LE(caps.wPeriodMin, 50u);
  EXPECT_GE(caps.wPeriodMax, 50u);
  const TIMECAPS slow{60, 100};
  plat::sys::MmTimerSetCapsForTest(&slow, false);
  plat::sys::timeGetDevCaps(&caps, sizeof caps);
  EXPECT_EQ(caps.wPeriodMin, 60u);
  plat::sys::MmTimerSetCapsForTest(nullptr, true);
  EXPECT_EQ(plat::sys::timeGetDevCaps(&caps, sizeof caps), TIMERR_NOCANDO);
  plat::sys::MmTimerSetCapsForTest(nullptr, false);
}

}  // namespace
