#include "core/src/platform/win/input.h"

#include <gtest/gtest.h>

#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/keystate.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using win_test::recorder;
using win_test::Seen;
using win_test::WinTest;

INPUT mouse(DWORD flags, POINT at = {-1, -1}, DWORD data = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  if (at.x >= 0) {
    // Absolute positions run 0..65535 across the primary monitor.
    const LONG w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (at.x * 65536 + w - 1) / w;
    in.mi.dy = (at.y * 65536 + h - 1) / h;
    in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  return in;
}

INPUT key(WORD vk, DWORD flags = 0) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = flags;
  return in;
}

void send(std::initializer_list<INPUT> list) {
  ASSERT_EQ(SendInput(static_cast<UINT>(list.size()), list.begin(), sizeof(INPUT)), list.size());
}

class InputTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_top = top("input", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
    win_test::drain();
    recorder().clear();
  }
  void TearDown() override {
    recorder().answer = nullptr;  // it may refer to the test's locals
    // Leave every key and button up for the next test.
    send({key(VK_MENU, KEYEVENTF_KEYUP), key('A', KEYEVENTF_KEYUP), key('F', KEYEVENTF_KEYUP),
          key(VK_RIGHT, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP), mouse(MOUSEEVENTF_LEFTUP)});
    // Taken from the queue while the window is there, so GetKeyState sees it.
    SetFocus(m_top);
    win_test::drain();
    ReleaseCapture();
    WinTest::TearDown();
  }
  // Dispatches what is waiting and answers the messages seen by `hwnd`.
  std::vector<Seen> pump(HWND hwnd) {
    recorder().clear();
    win_test::drain();
    std::vector<Seen> out;
    for (const Seen& s : recorder().all())
      if (s.hwnd == hwnd) out.push_back(s);
    return out;
  }
  static const Seen* find(const std::vector<Seen>& v, UINT msg) {
    for (const Seen& s : v)
      if (s.msg == msg) return &s;
    return nullptr;
  }
  HWND m_top = nullptr;
};

TEST_F(InputTest, ClickReachesTheChildUnderThePointInItsClientCoordinates) {
  HWND c = child(m_top, RECT{10, 20, 110, 120});
  send({mouse(0, POINT{150, 150}), mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
  std::vector<Seen> seen = pump(c);
  const Seen* cursor = find(seen, WM_SETCURSOR);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(cursor->lParam)), HTCLIENT);
  const Seen* down = find(seen, WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->lParam, MAKELPARAM(40, 30));
  EXPECT_EQ(down->wParam & MK_LBUTTON, MK_LBUTTON);
  const Seen* up = find(seen, WM_LBUTTONUP);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->wParam & MK_LBUTTON, 0u);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 150);
  EXPECT_EQ(GetActiveWindow(), m_top);
}

TEST_F(InputTest, TransparentHitTestPassesTheClickToTheWindowBelow) {
  HWND below = child(m_top, RECT{0, 0, 200, 200}, WS_CHILD | WS_VISIBLE, 1);
  HWND above = child(m_top, RECT{0, 0, 200, 200}, WS_CHILD | WS_VISIBLE, 2);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != above || m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  };
  send({mouse(MOUSEEVENTF_LEFTDOWN, POINT{150, 150}), mouse(MOUSEEVENTF_LEFTUP)});
  recorder().clear();
  win_test::drain();
  EXPECT_EQ(recorder().count(below, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(recorder().count(above, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), below);
}

TEST_F(InputTest, SecondQuickClickIsADoubleClickForClassesThatAskForIt) {
  HWND c = child(m_top, RECT{0, 0, 100, 100});
  // Another button first, so no earlier left press counts.
  send({mouse(MOUSEEVENTF_MIDDLEDOWN, POINT{120, 120}), mouse(MOUSEEVENTF_MIDDLEUP)});
  send({mouse(MOUSEEVENTF_LEFTDOWN, POINT{120, 120}), mouse(MOUSEEVENTF_LEFTUP), mouse(MOUSEEVENTF_LEFTDOWN),
        mouse(MOUSEEVENTF_LEFTUP), mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
  std::vector<UINT> got;
  for (const Seen& s : pump(c))
    if (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONDBLCLK) got.push_back(s.msg);
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, CaptureTakesTheMouseEvenOutsideTheWindow) {
  HWND c = child(m_top, RECT{0, 0, 50, 50});
  SetCapture(c);
  send({mouse(0, POINT{600, 20})});
  std::vector<Seen> seen = pump(c);
  const Seen* move = find(seen, WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->lParam, MAKELPARAM(500, -80));
  EXPECT_EQ(find(seen, WM_SETCURSOR), nullptr);
}

TEST_F(InputTest, FrameClicksAreNonClientMessagesWithScreenPoints) {
  HWND framed = top("framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400});
  recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != framed || m != WM_NCRBUTTONDOWN) return false;
    *r = 0;
    return true;
  };
  RECT w;
  GetWindowRect(framed, &w);
  POINT caption{(w.left + w.right) / 2, w.top + 10};
  send({mouse(MOUSEEVENTF_RIGHTDOWN, caption), mouse(MOUSEEVENTF_RIGHTUP)});
  std::vector<Seen> seen = pump(framed);
  const Seen* down = find(seen, WM_NCRBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(down->lParam, MAKELPARAM(caption.x, caption.y));
}

TEST_F(InputTest, DraggingTheCaptionMovesTheWindowInAModalLoop) {
  HWND framed = top("framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400});
  RECT before;
  GetWindowRect(framed, &before);
  POINT caption{(before.left + before.right) / 2, before.top + 10};
  send({mouse(MOUSEEVENTF_LEFTDOWN, caption), mouse(0, POINT{caption.x + 30, caption.y + 40}),
        mouse(MOUSEEVENTF_LEFTUP)});
  std::vector<Seen> seen = pump(framed);
  ASSERT_NE(find(seen, WM_ENTERSIZEMOVE), nullptr);
  ASSERT_NE(find(seen, WM_EXITSIZEMOVE), nullptr);
  RECT after;
  GetWindowRect(framed, &after);
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top + 40);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirFlags) {
  HWND c = child(m_top, RECT{0, 0, 10, 10});
  SetFocus(c);
  send({key('A')});
  EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000);
  EXPECT_FALSE(GetKeyState('A') & 0x8000);  // not taken from the queue yet
  send({key('A'), key('A', KEYEVENTF_KEYUP), key(VK_RIGHT, KEYEVENTF_EXTENDEDKEY)});
  std::vector<LPARAM> flags;
  for (const Seen& s : pump(c))
    if (s.msg == WM_KEYDOWN || s.msg == WM_KEYUP) flags.push_back(s.lParam);
  ASSERT_EQ(flags.size(), 4u);
  EXPECT_EQ(flags[0], 0x001E0001);                        // first press
  EXPECT_EQ(flags[1], 0x001E0001 | KF_REPEAT_BIT);        // held: a repeat
  EXPECT_EQ(flags[2], 0x001E0001 | KF_REPEAT_BIT | KF_UP_BIT);
  EXPECT_EQ(flags[3], 0x014D0001);                        // extended right arrow
  EXPECT_FALSE(GetKeyState('A') & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_RIGHT) & 0x8000);
}

TEST_F(InputTest, AltMakesSystemKeysAndLeftRightKeysCountApart) {
  SetFocus(m_top);
  send({key(VK_MENU), key('F')});
  std::vector<Seen> seen = pump(m_top);
  const Seen* f = nullptr;
  for (const Seen& s : seen)
    if (s.msg == WM_SYSKEYDOWN && s.wParam == 'F') f = &s;
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->lParam & KF_ALTDOWN_BIT, 0);
  EXPECT_TRUE(GetKeyState(VK_MENU) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_LMENU) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_RMENU) & 0x8000);
  send({key(VK_MENU, KEYEVENTF_KEYUP)});
  pump(m_top);
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
}

TEST_F(InputTest, LockKeysToggleOnEachPress) {
  SetFocus(m_top);
  const SHORT before = GetKeyState(VK_CAPITAL) & 1;
  send({key(VK_CAPITAL), key(VK_CAPITAL, KEYEVENTF_KEYUP)});
  pump(m_top);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
  send({key(VK_CAPITAL), key(VK_CAPITAL, KEYEVENTF_KEYUP)});
  pump(m_top);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
}

TEST_F(InputTest, KeyboardHookCanDiscardAKey) {
  SetFocus(m_top);
  static int s_seen;
  s_seen = 0;
  HHOOK hook = SetWindowsHookExA(
      WH_KEYBOARD,
      [](int code, WPARAM vk, LPARAM) -> LRESULT {
        if (code != HC_ACTION) return 0;
        ++s_seen;
        return vk == 'F' ? 1 : 0;
      },
      nullptr, 0);
  ASSERT_NE(hook, nullptr);
  send({key('F'), key('A')});
  std::vector<Seen> seen = pump(m_top);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(s_seen, 2);
  EXPECT_EQ(recorder().count(m_top, WM_KEYDOWN), 1);
  const Seen* k = find(seen, WM_KEYDOWN);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->wParam, static_cast<WPARAM>('A'));
}

TEST_F(InputTest, TypedCharactersArriveAsCharMessages) {
  SetFocus(m_top);
  INPUT ch{};
  ch.type = INPUT_KEYBOARD;
  ch.ki.wScan = 0x00E9;  // e with acute accent
  ch.ki.dwFlags = KEYEVENTF_UNICODE;
  send({ch});
  const Seen* c = nullptr;
  std::vector<Seen> seen = pump(m_top);
  c = find(seen, WM_CHAR);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->wParam, 0xE9u);
}

TEST_F(InputTest, WheelGoesToTheFocus) {
  HWND c = child(m_top, RECT{0, 0, 10, 10});
  SetFocus(c);
  send({mouse(MOUSEEVENTF_WHEEL, POINT{300, 300}, static_cast<DWORD>(-240))});
  std::vector<Seen> seen = pump(c);
  const Seen* w = find(seen, WM_MOUSEWHEEL);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w->wParam), -240);
  EXPECT_EQ(w->lParam, MAKELPARAM(300, 300));
}

TEST_F(InputTest, DisabledWindowGetsNoClicks) {
  HWND c = child(m_top, RECT{0, 0, 100, 100});
  EnableWindow(m_top, FALSE);
  send({mouse(MOUSEEVENTF_LEFTDOWN, POINT{120, 120}), mouse(MOUSEEVENTF_LEFTUP)});
  pump(c);
  EXPECT_EQ(recorder().count(c, WM_LBUTTONDOWN), 0);
  EnableWindow(m_top, TRUE);
}

}  // namespace
