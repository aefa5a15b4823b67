#include "core/src/platform/win/ctl/tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/timer.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using namespace plat::win::ctl;

DWORD g_now = 1000;
DWORD test_clock() { return g_now; }
std::vector<UINT> g_notices;

class TooltipControl : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    TimerSetClockForTest(&test_clock);
    g_notices.clear();
    win_test::recorder().answer = [](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
      if (msg != WM_NOTIFY) return false;
      g_notices.push_back(reinterpret_cast<const NMHDR*>(l)->code);
      *r = 0;
      return true;
    };
    m_owner = top("owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    m_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(m_tip, nullptr);
    m_windows.push_back(m_tip);
    Tool(7, RECT{0, 0, 100, 100}, "Flaps");
    Tool(8, RECT{100, 0, 200, 100}, "Gear");
  }
  void TearDown() override {
    TimerSetClockForTest(nullptr);
    WinTest::TearDown();
  }
  TOOLINFOA Info(UINT_PTR id, RECT r = {}, const char* text = nullptr) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_owner;
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = const_cast<char*>(text);
    return ti;
  }
  bool Tool(UINT_PTR id, RECT r, const char* text) {
    TOOLINFOA ti = Info(id, r, text);
    return SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  }
  void Relay(UINT message, int x, int y) {
    MSG m{m_owner, message, 0, MAKELPARAM(x, y), 0, POINT{x, y}};
    SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  // Lets `ms` pass and runs the timers that fall due.
  void Wait(DWORD ms) {
    g_now += ms;
    win_test::drain();
  }
  std::string Text(UINT_PTR id) {
    char buffer[64] = {};
    TOOLINFOA ti = Info(id, RECT{}, buffer);
    SendMessageA(m_tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
    return buffer;
  }
  HWND m_owner = nullptr;
  HWND m_tip = nullptr;
};

TEST_F(TooltipControl, ShowsAfterTheInitialDelayAndPopsAfterTheAutomaticOne) {
  EXPECT_FALSE(Tool(7, RECT{}, "again"));  // one tool per (window, id)
  EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  Relay(WM_MOUSEMOVE, 10, 10);
  Wait(400);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  Wait(150);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  char text[32];
  GetWindowTextA(m_tip, text, sizeof text);
  EXPECT_STREQ(text, "Flaps");
  EXPECT_EQ(g_notices, std::vector<UINT>{TTN_SHOW});
  Wait(5000);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_EQ(g_notices, (std::vector<UINT>{TTN_SHOW, TTN_POP}));
  // Resting on the same tool does not bring it back; another tool does.
  Relay(WM_MOUSEMOVE, 12, 10);
  Wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  Relay(WM_MOUSEMOVE, 150, 10);
  Wait(600);
  EXPECT_TRUE(IsWindowVisible(m_tip));
}

TEST_F(TooltipControl, PressAndPopHideTheTip) {
  Relay(WM_MOUSEMOVE, 10, 10);
  Wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  Relay(WM_LBUTTONDOWN, 10, 10);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  Relay(WM_MOUSEMOVE, 11, 10);
  Wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  Relay(WM_MOUSEMOVE, 150, 10);
  Wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  SendMessageA(m_tip, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  // Outside every tool nothing shows.
  Relay(WM_MOUSEMOVE, 250, 150);
  Wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(TooltipControl, ToolsChangeTheirTextAndRectangle) {
  TOOLINFOA ti = Info(7, RECT{}, "Flaps up");
  SendMessageA(m_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(Text(7), "Flaps up");
  ti = Info(7, RECT{0, 0, 0, 0});
  SendMessageA(m_tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
  Relay(WM_MOUSEMOVE, 10, 10);
  Wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  // An empty text shows nothing, and pops a shown tip.
  Relay(WM_MOUSEMOVE, 150, 10);
  Wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  ti = Info(8, RECT{}, "");
  SendMessageA(m_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(m_tip));
  ti = Info(8);
  SendMessageA(m_tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageA(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(Text(8), "");
}

TEST_F(TooltipControl, InactiveControlShowsNothingAndIgnoresMissingRecords) {
  SendMessageA(m_tip, TTM_ACTIVATE, FALSE, 0);
  Relay(WM_MOUSEMOVE, 10, 10);
  Wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  for (UINT m : {TTM_ADDTOOLA, TTM_DELTOOLA, TTM_NEWTOOLRECTA, TTM_UPDATETIPTEXTA, TTM_GETTEXTA, TTM_RELAYEVENT})
    EXPECT_EQ(SendMessageA(m_tip, m, 16, 0), 0) << m;
  EXPECT_EQ(SendMessageA(m_tip, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

}  // namespace
