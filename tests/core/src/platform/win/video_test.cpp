// The display's events as SDL delivers them, through the translation into
// messages (on SDL's offscreen video).
#include <gtest/gtest.h>

#include "core/src/platform/win/message.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using detail::TestEvent;
using win_test::recorder;
using win_test::Seen;
using win_test::WinTest;

// USB usage numbers of two keys.
constexpr int kPad7 = 95, kRight = 79;

class VideoTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_top = top("video", WS_OVERLAPPEDWINDOW, RECT{200, 150, 600, 450});
    ShowWindow(m_top, SW_SHOW);
    win_test::drain();  // the main thread makes the SDL window as it pumps
    ASSERT_TRUE(detail::video_realized(m_top));
    recorder().clear();
  }
  std::vector<Seen> pump() {
    recorder().clear();
    win_test::drain();
    std::vector<Seen> out;
    for (const Seen& s : recorder().all())
      if (s.hwnd == m_top) out.push_back(s);
    return out;
  }
  HWND m_top = nullptr;
};

TEST_F(VideoTest, KeypadKeysFollowNumLockThroughTheWholeWay) {
  struct Case {
    int scancode;
    bool numLock;
    WPARAM vk;
    LPARAM flags;
  } cases[] = {
      {kPad7, true, VK_NUMPAD0 + 7, 0x00470001},
      {kPad7, false, VK_HOME, 0x00470001},
      {kRight, false, VK_RIGHT, 0x014D0001},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(detail::video_push_key_for_test(m_top, c.scancode, true, c.numLock));
    ASSERT_TRUE(detail::video_push_key_for_test(m_top, c.scancode, false, c.numLock));
    std::vector<Seen> keys;
    for (const Seen& s : pump())
      if (s.msg == WM_KEYDOWN || s.msg == WM_KEYUP) keys.push_back(s);
    ASSERT_EQ(keys.size(), 2u) << c.scancode;
    EXPECT_EQ(keys[0].wParam, c.vk);
    EXPECT_EQ(keys[0].lParam, c.flags);
    EXPECT_EQ(keys[1].msg, WM_KEYUP);
    EXPECT_EQ(keys[1].lParam, c.flags | KF_REPEAT_BIT | KF_UP_BIT);
  }
}

TEST_F(VideoTest, TextBecomesOneCharMessagePerCharacter) {
  ASSERT_TRUE(detail::video_push_text_for_test(m_top, "a\xC3\xA9\xE2\x82\xAC"));
  std::vector<WPARAM> chars;
  for (const Seen& s : pump())
    if (s.msg == WM_CHAR) chars.push_back(s.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xE9, 0x20AC}));
}

TEST_F(VideoTest, DisplayMovesAndSizesReachTheWindow) {
  POINT origin{0, 0};
  ClientToScreen(m_top, &origin);
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::Moved, origin.x + 15, origin.y + 25));
  pump();
  Seen move{};
  ASSERT_TRUE(recorder().last(m_top, WM_MOVE, &move));
  EXPECT_EQ(move.lParam, MAKELPARAM(origin.x + 15, origin.y + 25));
  RECT c;
  GetClientRect(m_top, &c);
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::Resized, c.right + 40, c.bottom + 30));
  pump();
  RECT after;
  GetClientRect(m_top, &after);
  EXPECT_EQ(after.right, c.right + 40);
  EXPECT_EQ(after.bottom, c.bottom + 30);
}

TEST_F(VideoTest, ClosingTheWindowIsTheCloseCommand) {
  recorder().answer = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CLOSE) return false;
    *r = 0;  // keep the window
    return true;
  };
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::Close, 0, 0));
  std::vector<Seen> seen = pump();
  std::vector<UINT> got;
  for (const Seen& s : seen)
    if (s.msg == WM_SYSCOMMAND || s.msg == WM_CLOSE) got.push_back(s.msg);
  EXPECT_EQ(got, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
}

TEST_F(VideoTest, FocusLeavingTheProgramDeactivatesTheApplication) {
  ASSERT_EQ(GetActiveWindow(), m_top);
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::FocusLost, 0, 0));
  pump();
  Seen app{};
  ASSERT_TRUE(recorder().last(m_top, WM_ACTIVATEAPP, &app));
  EXPECT_EQ(app.wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::FocusGained, 0, 0));
  pump();
  ASSERT_TRUE(recorder().last(m_top, WM_ACTIVATEAPP, &app));
  EXPECT_EQ(app.wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(GetActiveWindow(), m_top);
}

TEST_F(VideoTest, ExposureAsksForAPaint) {
  win_test::drain();
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::Exposed, 0, 0));
  pump();
  EXPECT_EQ(recorder().count(m_top, WM_PAINT), 1);
}

TEST_F(VideoTest, DisplayDoubleClickIsADoubleClickMessage) {
  POINT at{30, 40};
  ASSERT_TRUE(detail::video_push_button_for_test(m_top, at.x, at.y, true, 1));
  ASSERT_TRUE(detail::video_push_button_for_test(m_top, at.x, at.y, false, 1));
  ASSERT_TRUE(detail::video_push_button_for_test(m_top, at.x, at.y, true, 2));
  ASSERT_TRUE(detail::video_push_button_for_test(m_top, at.x, at.y, false, 2));
  std::vector<Seen> seen = pump();
  std::vector<Seen> presses;
  for (const Seen& s : seen)
    if (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONDBLCLK) presses.push_back(s);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(presses[1].msg, WM_LBUTTONDBLCLK);
  EXPECT_EQ(presses[1].lParam, MAKELPARAM(at.x, at.y));
}

}  // namespace

namespace {

TEST_F(VideoTest, WindowParkedOffEveryMonitorIsHiddenOnTheDisplay) {
  using plat::win::detail::find_ptr;
  SetWindowPos(m_top, nullptr, 20000, 20000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  win_test::drain();
  EXPECT_TRUE(IsWindowVisible(m_top));
  EXPECT_EQ(find_ptr(m_top)->sdlShown, 0);
  RECT r;
  GetWindowRect(m_top, &r);
  EXPECT_EQ(r.left, 20000);  // the program still sees where it put it
  SetWindowPos(m_top, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  win_test::drain();
  EXPECT_EQ(find_ptr(m_top)->sdlShown, 1);
}

}  // namespace

namespace {

TEST_F(VideoTest, DeviceArrivalsReachTopLevelAndRegisteredWindows) {
  DEV_BROADCAST_HDR filter{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
  HDEVNOTIFY note = RegisterDeviceNotificationA(m_top, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::DeviceAdded, 0, 0));
  std::vector<WPARAM> kinds;
  DWORD type = 0;
  for (const Seen& s : pump()) {
    if (s.msg != WM_DEVICECHANGE) continue;
    kinds.push_back(s.wParam);
    if (s.wParam == DBT_DEVICEARRIVAL) type = reinterpret_cast<const DEV_BROADCAST_HDR*>(s.lParam)->dbch_devicetype;
  }
  EXPECT_EQ(kinds, (std::vector<WPARAM>{DBT_DEVNODES_CHANGED, DBT_DEVICEARRIVAL}));
  EXPECT_EQ(type, DBT_DEVTYP_DEVICEINTERFACE);
  UnregisterDeviceNotification(note);
}

TEST_F(VideoTest, DisplayChangeTellsTheNewScreenSize) {
  ASSERT_TRUE(detail::video_push_window_for_test(m_top, TestEvent::DisplayChanged, 0, 0));
  pump();
  Seen s{};
  ASSERT_TRUE(recorder().last(m_top, WM_DISPLAYCHANGE, &s));
  EXPECT_EQ(s.wParam, 32u);
  EXPECT_EQ(s.lParam, MAKELPARAM(1920, 1080));
}

}  // namespace
