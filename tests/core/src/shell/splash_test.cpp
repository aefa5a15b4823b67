// The splash window on its own thread: made from the picture in the
// application folder, placed on its monitor, closed with its thread.
#include "core/src/shell/splash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/files/filefolders.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;

void put32(std::vector<char>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A small 24-bit bottom-up BMP.
void write_bmp(const fs::path& path, int width, int height) {
  const int row = (width * 3 + 3) & ~3;
  std::vector<char> b(54 + row * height, 0x40);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 6, 0);
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, static_cast<std::uint32_t>(width));
  put32(b, 22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[27] = 0;
  b[28] = 24;
  b[29] = 0;
  for (size_t i = 30; i < 54; ++i) b[i] = 0;
  put32(b, 34, static_cast<std::uint32_t>(row * height));
  std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

bool wait_for(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class Splash : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    std::memcpy(m_oldAppPath, szAppPath, sizeof m_oldAppPath);
    m_dir = fs::temp_directory_path() / ("ozv_splash_" + std::to_string(::getpid()));
    fs::create_directories(m_dir / "uires");
    std::snprintf(szAppPath, sizeof szAppPath, "%s/", m_dir.c_str());
  }
  void TearDown() override {
    splash_destroy();
    std::memcpy(szAppPath, m_oldAppPath, sizeof m_oldAppPath);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  fs::path m_dir;
  char m_oldAppPath[MAX_PATH];
};

TEST_F(Splash, WithoutThePictureThereIsNoSplash) {
  EXPECT_EQ(splash_create(), nullptr);
  EXPECT_EQ(splash_monitor(), nullptr);
  WNDCLASSEXA info{};
  EXPECT_FALSE(plat::win::GetClassInfoExA(nullptr, SPLASH_CLASS, &info));
}

TEST_F(Splash, ShowsCentredOnItsMonitorAndGoesWithItsThread) {
  ozv_test::ReportCapture capture;
  write_bmp(m_dir / "uires" / "dlgsplashozv.bmp", 16, 8);
  HWND splash = splash_create();
  ASSERT_NE(splash, nullptr);
  EXPECT_NE(plat::win::GetWindowThreadProcessId(splash, nullptr), plat::sys::GetCurrentThreadId());
  ASSERT_NE(splash_monitor(), nullptr);

  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  ASSERT_TRUE(plat::win::GetMonitorInfoA(splash_monitor(), &info));
  const int left = info.rcMonitor.left + (info.rcMonitor.right - info.rcMonitor.left - SPLASH_WIDTH) / 2;
  const int top = info.rcMonitor.top + (info.rcMonitor.bottom - info.rcMonitor.top - SPLASH_HEIGHT) / 2;
  auto at_centre = [&] {
    RECT rc{};
    plat::win::GetWindowRect(splash, &rc);
    return plat::win::IsWindowVisible(splash) && rc.left == left && rc.top == top &&
           rc.right - rc.left == SPLASH_WIDTH && rc.bottom - rc.top == SPLASH_HEIGHT;
  };
  splash_show(1, &info.rcMonitor);
  EXPECT_TRUE(wait_for(at_centre));

  // Moved away, a display change brings it back to the centre.
  plat::win::SetWindowPos(splash, nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(at_centre());
  plat::win::SendMessageA(splash, WM_DISPLAYCHANGE, 32, 0);
  EXPECT_TRUE(wait_for(at_centre));

  splash_show(0, nullptr);
  EXPECT_FALSE(plat::win::IsWindow(splash));
  EXPECT_EQ(splash_monitor(), nullptr);
  splash_destroy();  // no window: only the class again
  EXPECT_EQ(capture.assertions(), 0);
}

}  // namespace
