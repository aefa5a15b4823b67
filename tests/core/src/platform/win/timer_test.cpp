#include "core/src/platform/win/timer.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using win_test::WinTest;

DWORD g_now = 1000;
DWORD test_clock() { return g_now; }

class TimerTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_now = 0xFFFFFF00u;  // near the wrap, which the comparisons must survive
    TimerSetClockForTest(&test_clock);
  }
  void TearDown() override {
    TimerSetClockForTest(nullptr);
    WinTest::TearDown();
  }
  // The next WM_TIMER waiting now, or 0.
  UINT_PTR next_timer(HWND* hwnd = nullptr, LPARAM* proc = nullptr) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) return 0;
    if (hwnd) *hwnd = m.hwnd;
    if (proc) *proc = m.lParam;
    return m.wParam;
  }
};

TEST_F(TimerTest, WindowTimerFiresOncePerDuePeriodAndNotBefore) {
  HWND h = top();
  ASSERT_EQ(SetTimer(h, 7, 50, nullptr), 7u);
  g_now += 49;
  EXPECT_EQ(next_timer(), 0u);
  g_now += 1;
  HWND got = nullptr;
  EXPECT_EQ(next_timer(&got), 7u);
  EXPECT_EQ(got, h);
  EXPECT_EQ(next_timer(), 0u);
  // Falling far behind gives one message, then the period starts again.
  g_now += 500;
  EXPECT_EQ(next_timer(), 7u);
  EXPECT_EQ(next_timer(), 0u);
  g_now += 50;
  EXPECT_EQ(next_timer(), 7u);
  EXPECT_TRUE(KillTimer(h, 7));
  g_now += 100;
  EXPECT_EQ(next_timer(), 0u);
  EXPECT_FALSE(KillTimer(h, 7));
}

TEST_F(TimerTest, SettingTheSameTimerAgainRestartsIt) {
  HWND h = top();
  SetTimer(h, 1, 100, nullptr);
  g_now += 90;
  SetTimer(h, 1, 100, nullptr);
  g_now += 20;
  EXPECT_EQ(next_timer(), 0u);
  g_now += 80;
  EXPECT_EQ(next_timer(), 1u);
}

TEST_F(TimerTest, ShortPeriodsCountAsTenMilliseconds) {
  HWND h = top();
  SetTimer(h, 2, 1, nullptr);
  g_now += 9;
  EXPECT_EQ(next_timer(), 0u);
  g_now += 1;
  EXPECT_EQ(next_timer(), 2u);
}

TEST_F(TimerTest, ThreadTimerCallsItsProcedureWhenDispatched) {
  static int s_calls;
  static UINT_PTR s_id;
  s_calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT msg, UINT_PTR tid, DWORD) {
    EXPECT_EQ(msg, WM_TIMER);
    s_id = tid;
    ++s_calls;
  });
  ASSERT_NE(id, 0u);
  UINT_PTR other = SetTimer(nullptr, 0, 20, nullptr);
  EXPECT_NE(other, id);
  KillTimer(nullptr, other);
  g_now += 20;
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, nullptr);
  DispatchMessageA(&m);
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(s_id, id);
  KillTimer(nullptr, id);
}

TEST_F(TimerTest, TimersComeAfterPostedMessages) {
  HWND h = top();
  SetTimer(h, 3, 10, nullptr);
  g_now += 10;
  PostMessageA(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
}

TEST_F(TimerTest, DestroyedWindowTakesItsTimersAlong) {
  HWND h = top();
  SetTimer(h, 4, 10, nullptr);
  DestroyWindow(h);
  g_now += 10;
  EXPECT_EQ(next_timer(), 0u);
}

TEST_F(TimerTest, AnotherThreadsWindowCannotGetATimer) {
  HWND h = top();
  UINT_PTR got = 1;
  std::thread([&] { got = SetTimer(h, 5, 10, nullptr); }).join();
  EXPECT_EQ(got, 0u);
}

TEST_F(TimerTest, GetMessageWaitsForTheRealClockWhenNoTestClockIsSet) {
  TimerSetClockForTest(nullptr);
  HWND h = top();
  // The shortest period keeps this wait short and bounded.
  SetTimer(h, 6, 10, nullptr);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.wParam, 6u);
  KillTimer(h, 6);
}

}  // namespace
