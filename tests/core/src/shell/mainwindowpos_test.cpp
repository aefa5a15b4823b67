// Main window placement over a monitor layout of the test's own.
#include "core/src/shell/mainwindowpos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/src/api/config/config.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/startupstate.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;

struct FakeMonitor {
  const char* name;
  RECT monitor;
  RECT work;
  bool primary;
};

std::vector<FakeMonitor> g_monitors;

HMONITOR handle_of(size_t i) { return reinterpret_cast<HMONITOR>(0x7700 + i); }

BOOL fake_enum(HDC, const RECT*, MONITORENUMPROC proc, LPARAM param) {
  for (size_t i = 0; i < g_monitors.size(); ++i) {
    RECT r = g_monitors[i].monitor;
    if (!proc(handle_of(i), nullptr, &r, param)) break;
  }
  return TRUE;
}

BOOL fake_info(HMONITOR h, MONITORINFO* info) {
  const size_t i = reinterpret_cast<std::uintptr_t>(h) - 0x7700;
  if (i >= g_monitors.size() || info->cbSize != sizeof(MONITORINFOEXA)) return FALSE;
  auto* ex = reinterpret_cast<MONITORINFOEXA*>(info);
  ex->rcMonitor = g_monitors[i].monitor;
  ex->rcWork = g_monitors[i].work;
  ex->dwFlags = g_monitors[i].primary ? MONITORINFOF_PRIMARY : 0;
  std::snprintf(ex->szDevice, sizeof ex->szDevice, "%s", g_monitors[i].name);
  return TRUE;
}

int fake_metrics(int index) {
  RECT all{0, 0, 0, 0};
  for (const FakeMonitor& m : g_monitors) {
    all.left = std::min(all.left, m.monitor.left);
    all.top = std::min(all.top, m.monitor.top);
    all.right = std::max(all.right, m.monitor.right);
    all.bottom = std::max(all.bottom, m.monitor.bottom);
  }
  switch (index) {
    case SM_XVIRTUALSCREEN: return all.left;
    case SM_YVIRTUALSCREEN: return all.top;
    case SM_CXVIRTUALSCREEN: return all.right - all.left;
    case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
    case SM_SAMEDISPLAYFORMAT: return 1;
    default: return 0;
  }
}

const MAINWND_MONITOR_API kFake{fake_enum, fake_info, fake_metrics};

const FakeMonitor kPrimary{"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true};
const FakeMonitor kRight{"\\\\.\\DISPLAY2", {1920, 0, 4480, 1440}, {1920, 40, 4480, 1440}, false};
const FakeMonitor kRightSmall{"\\\\.\\DISPLAY2", {1920, 0, 2720, 600}, {1920, 0, 2720, 600}, false};

RECT outer(RECT client) {
  plat::win::AdjustWindowRect(&client, WS_OVERLAPPEDWINDOW, TRUE);
  return client;
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class MainWindowPos : public testing::Test {
 protected:
  void SetUp() override {
    mainwindowpos_monitor_api_set_for_test(&kFake);
    m_dir = fs::temp_directory_path() / ("ozv_pos_" + std::to_string(::getpid()) + "_" + std::to_string(++m_count));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    mainwindowpos_monitor_api_set_for_test(nullptr);
    configuration_main_file_set(nullptr);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // A settings file of its own per call, so no cached reader answers.
  void settings(const std::string& location) {
    const fs::path path = m_dir / ("s" + std::to_string(++m_count) + ".cfg");
    std::ofstream(path) << "[MAIN]\n" << (location.empty() ? "" : "Location=" + location + "\n");
    configuration_main_file_set(path.c_str());
  }
  fs::path m_dir;
  static inline int m_count = 0;
};

TEST_F(MainWindowPos, WithoutSavedLocationTheDefaultIsCentredOnThePrimary) {
  g_monitors = {kRight, kPrimary};
  settings("");
  RECT rc{};
  ASSERT_EQ(DetermineMainWindowPos(nullptr, &rc), S_OK);
  EXPECT_TRUE(same(rc, outer({448, 180, 448 + 1024, 180 + 720}))) << text(rc);
}

TEST_F(MainWindowPos, AMonitorExactly1024WideGetsThreeQuartersOfItsSize) {
  g_monitors = {{"\\\\.\\DISPLAY1", {0, 0, 1024, 720}, {0, 0, 1024, 690}, true}};
  settings("");
  RECT rc{};
  ASSERT_EQ(DetermineMainWindowPos(nullptr, &rc), S_OK);
  EXPECT_TRUE(same(rc, outer({128, 90, 128 + 768, 90 + 540}))) << text(rc);
}

TEST_F(MainWindowPos, SavedLocationOnAnExistingMonitorIsRestored) {
  g_monitors = {kPrimary, kRight};
  settings("100,50,1124,770,\\\\.\\DISPLAY2");
  RECT rc{};
  ASSERT_EQ(DetermineMainWindowPos(nullptr, &rc), S_OK);
  EXPECT_TRUE(same(rc, {2020, 90, 3044, 810})) << text(rc);
}

TEST_F(MainWindowPos, SavedLocationFallsBackToTheDefaultOnThePrimary) {
  struct Case {
    const char* name;
    std::vector<FakeMonitor> monitors;
    std::string location;
  };
  const Case cases[] = {
      {"monitor now too small", {kPrimary, kRightSmall}, "100,50,900,550,\\\\.\\DISPLAY2"},
      {"monitor gone", {kPrimary}, "100,50,1124,770,\\\\.\\DISPLAY2"},
      {"corner off the virtual screen", {kPrimary, kRight}, "-9000,50,-8000,770,\\\\.\\DISPLAY2"},
      {"malformed", {kPrimary, kRight}, "100,abc"},
      {"blank before a comma", {kPrimary, kRight}, "100 ,50,1124,770,\\\\.\\DISPLAY2"},
      {"no device name", {kPrimary, kRight}, "100,50,1124,770,  "},
      // An overlong name must not overrun the 32-byte device name.
      {"overlong device name", {kPrimary, kRight}, "100,50,1124,770,\\\\.\\" + std::string(300, 'X')},
  };
  for (const Case& c : cases) {
    g_monitors = c.monitors;
    settings(c.location);
    RECT rc{};
    ASSERT_EQ(DetermineMainWindowPos(nullptr, &rc), S_OK) << c.name;
    EXPECT_TRUE(same(rc, outer({448, 180, 448 + 1024, 180 + 720}))) << c.name << ": " << text(rc);
  }
}

TEST_F(MainWindowPos, MalformedLocationUsesTheSplashMonitor) {
  g_monitors = {kPrimary, kRight};
  settings("garbage");
  RECT rc{};
  ASSERT_EQ(DetermineMainWindowPos(handle_of(1), &rc), S_OK);
  // Centred on the monitor's size, offset from its work area's corner.
  const int left = 1920 + (2560 - 1024) / 2;
  const int top = 40 + (1440 - 720) / 2;
  EXPECT_TRUE(same(rc, outer({left, top, left + 1024, top + 720}))) << text(rc);
}

TEST_F(MainWindowPos, NoMonitorOfTheMinimumSizeFails) {
  g_monitors = {{"\\\\.\\DISPLAY1", {0, 0, 1023, 768}, {0, 0, 1023, 768}, true}, kRightSmall};
  settings("");
  RECT rc{1, 2, 3, 4};
  EXPECT_EQ(DetermineMainWindowPos(nullptr, &rc), MAINWND_E_NO_USABLE_MONITOR);
}

TEST_F(MainWindowPos, RelativeRectRoundTripsThroughTheSavedForm) {
  g_monitors = {kPrimary, kRight};
  const RECT original{2100, 200, 3124, 920};
  RECT rc = original;
  char name[CCHDEVICENAME];
  ASSERT_EQ(MakeRectRelativeToMonitorWorkspace(handle_of(1), name, &rc), 1);
  EXPECT_STREQ(name, "\\\\.\\DISPLAY2");
  settings(text(rc) + "," + name);
  RECT back{};
  ASSERT_EQ(DetermineMainWindowPos(nullptr, &back), S_OK);
  EXPECT_TRUE(same(back, original)) << text(back);
}

TEST_F(MainWindowPos, RelativeRectOfNoMonitorIsRefused) {
  ozv_test::ReportCapture capture;
  RECT rc{1, 2, 3, 4};
  EXPECT_EQ(MakeRectRelativeToMonitorWorkspace(nullptr, nullptr, &rc), 0);
  EXPECT_TRUE(capture.contains("hMon"));
  g_monitors = {kPrimary};
  EXPECT_EQ(MakeRectRelativeToMonitorWorkspace(handle_of(5), nullptr, &rc), 0);
  EXPECT_TRUE(same(rc, {1, 2, 3, 4}));
}

TEST_F(MainWindowPos, CentringTruncatesHalfTheDifference) {
  g_monitors = {{"\\\\.\\DISPLAY1", {-1921, -11, 0, 0}, {-1921, -11, 0, 0}, true}};
  RECT rc{0, 0, 100, 10};
  CenterRectOnMonitor(handle_of(0), &rc);
  EXPECT_TRUE(same(rc, {-1921 + 910, -11 + 0, -1921 + 1010, -11 + 10})) << text(rc);
}

struct BoxLog {
  int calls = 0;
  UINT id = 99;
  UINT style = 0;
  int answer = 0;
};
BoxLog g_box;
int record_box(UINT id, const char*, const char*, UINT style, UINT) {
  ++g_box.calls;
  g_box.id = id;
  g_box.style = style;
  return g_box.answer;
}

TEST_F(MainWindowPos, DisplaySettingsPromptAnswers) {
  ozv_test::ReportCapture capture;
  STARTUP_STATE& state = startup_state();
  state.errorCallback = nullptr;
  EXPECT_EQ(PromptChangeDisplaySettings(MAINWND_E_NO_USABLE_MONITOR), E_FAIL);  // no box without a callback
  state.errorCallback = record_box;
  g_box = {};
  EXPECT_EQ(PromptChangeDisplaySettings(E_FAIL), E_FAIL);
  EXPECT_EQ(g_box.calls, 0);
  g_box.answer = plat::win::IDNO;
  EXPECT_EQ(PromptChangeDisplaySettings(MAINWND_E_NO_USABLE_MONITOR), 1);
  EXPECT_EQ(g_box.id, 0u);
  EXPECT_EQ(g_box.style, plat::win::MB_YESNO);
  // Yes: this system has no display settings program to open.
  g_box.answer = plat::win::IDYES;
  EXPECT_EQ(PromptChangeDisplaySettings(MAINWND_E_NO_USABLE_MONITOR), E_FAIL);
  EXPECT_EQ(g_box.calls, 2);
  state.errorCallback = nullptr;
}

}  // namespace
