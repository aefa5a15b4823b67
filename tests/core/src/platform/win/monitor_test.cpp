#include "core/src/platform/win/monitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/headless_video.h"

namespace {

using namespace plat::win;

class MonitorTest : public testing::Test {
 protected:
  void SetUp() override { ozv_test::use_headless_video(); }
};

TEST_F(MonitorTest, HeadlessHasOneSyntheticPrimaryMonitor) {
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_SAMEDISPLAYFORMAT), 1);
  HMONITOR m = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m, nullptr);
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(m, reinterpret_cast<MONITORINFO*>(&info)));
  EXPECT_EQ(info.rcMonitor.right, 1920);
  EXPECT_EQ(info.rcWork.bottom, 1080);
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
}

TEST_F(MonitorTest, PointsAndRectanglesOffTheScreenFallBackAsAsked) {
  const POINT far{-5000, 20000};
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONULL), nullptr);
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTOPRIMARY), primary);
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONEAREST), primary);
  RECT off{20000, 20000, 21024, 20720};
  EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONEAREST), primary);
  RECT partly{1800, 1000, 2000, 1200};
  EXPECT_EQ(MonitorFromRect(&partly, MONITOR_DEFAULTTONULL), primary);
}

TEST_F(MonitorTest, MonitorInfoNeedsAKnownSize) {
  MONITORINFO info{};
  info.cbSize = 12;
  EXPECT_FALSE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(0x99), &info));
}

TEST_F(MonitorTest, EnumerationClipsToTheAskedRectangle) {
  std::vector<RECT> seen;
  RECT clip{-100, -100, 200, 300};
  EnumDisplayMonitors(
      nullptr, &clip,
      [](HMONITOR, HDC, RECT* r, LPARAM l) {
        reinterpret_cast<std::vector<RECT>*>(l)->push_back(*r);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].left, 0);
  EXPECT_EQ(seen[0].right, 200);
  EXPECT_EQ(seen[0].bottom, 300);
}

TEST_F(MonitorTest, EveryModeIsAtLeast1024By720AndTheCurrentOneIsListed) {
  DEVMODEA dm{};
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm));
  const DWORD curW = dm.dmPelsWidth, curH = dm.dmPelsHeight;
  EXPECT_EQ(dm.dmBitsPerPel, 32u);
  bool currentListed = false;
  DWORD i = 0;
  for (; EnumDisplaySettingsA("\\\\.\\DISPLAY1", i, &dm); ++i) {
    EXPECT_GE(dm.dmPelsWidth, 1024u);
    EXPECT_GE(dm.dmPelsHeight, 720u);
    currentListed = currentListed || (dm.dmPelsWidth == curW && dm.dmPelsHeight == curH);
  }
  EXPECT_GT(i, 1u);
  EXPECT_TRUE(currentListed);
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY9", 0, &dm));
}

TEST_F(MonitorTest, DisplayDevicesNameTheMonitors) {
  DISPLAY_DEVICEA dd{};
  dd.cb = sizeof dd;
  ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 0, &dd, 0));
  EXPECT_STREQ(dd.DeviceName, "\\\\.\\DISPLAY1");
  EXPECT_NE(dd.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE, 0u);
  EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 1, &dd, 0));
  DISPLAY_DEVICEA mon{};
  mon.cb = sizeof mon;
  ASSERT_TRUE(EnumDisplayDevicesA("\\\\.\\DISPLAY1", 0, &mon, 0));
  EXPECT_EQ(std::strncmp(mon.DeviceName, "\\\\.\\DISPLAY1\\", 12), 0);
  dd.cb = 10;
  EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 0, &dd, 0));
}

}  // namespace

namespace {

TEST(MonitorLayoutForTests, TwoMonitorsSideBySideUntilTheRealOnesAreBack) {
  ozv_test::use_headless_video();
  const RECT layout[] = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
  plat::win::MonitorsLayoutForTests(layout, 2);
  EXPECT_EQ(plat::win::GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(plat::win::GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  struct Case {
    POINT at;
    int monitor;
    DWORD flags;
  } const cases[] = {{{10, 10}, 0, MONITORINFOF_PRIMARY}, {{2000, 10}, 1, 0}};
  for (const Case& c : cases) {
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(plat::win::GetMonitorInfoA(plat::win::MonitorFromPoint(c.at, MONITOR_DEFAULTTONULL),
                                           reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_EQ(info.rcMonitor.left, layout[c.monitor].left);
    EXPECT_EQ(info.rcMonitor.right, layout[c.monitor].right);
    EXPECT_EQ(info.dwFlags, c.flags);
    EXPECT_EQ(std::string(info.szDevice), "\\\\.\\DISPLAY" + std::to_string(c.monitor + 1));
  }
  plat::win::MonitorsLayoutForTests(nullptr, 0);
  EXPECT_EQ(plat::win::GetSystemMetrics(SM_CMONITORS), 1);
}

}  // namespace
