#include "core/src/platform/win/ctl/trackbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/keystate.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using namespace plat::win::ctl;

struct Scroll {
  WORD code;
  WORD pos;
};

class TrackbarControl : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    m_parent = top("parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 200});
    m_bar = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_FIXEDLENGTH, 10, 10,
                            210, 30, m_parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(m_bar, nullptr);
    SendMessageA(m_bar, TBM_SETTHUMBLENGTH, 20, 0);
    SendMessageA(m_bar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageA(m_bar, TBM_SETRANGEMAX, FALSE, 100);
    win_test::recorder().clear();
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(m_bar, msg, w, l); }
  std::vector<Scroll> Scrolls() {
    std::vector<Scroll> out;
    for (const win_test::Seen& s : win_test::recorder().all()) {
      if (s.hwnd != m_parent || s.msg != WM_HSCROLL) continue;
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), m_bar);
      out.push_back({LOWORD(s.wParam), HIWORD(s.wParam)});
    }
    return out;
  }
  POINT ThumbCentre() {
    RECT r;
    Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  HWND m_parent = nullptr;
  HWND m_bar = nullptr;
};

TEST_F(TrackbarControl, PositionsAndRangesStayInsideTheRangeAndMessagesAreNotTold) {
  Send(TBM_SETPOS, TRUE, 250);
  EXPECT_EQ(Send(TBM_GETPOS), 100);
  Send(TBM_SETPOS, TRUE, -5);
  EXPECT_EQ(Send(TBM_GETPOS), 0);
  Send(TBM_SETPOS, TRUE, 60);
  Send(TBM_SETRANGEMAX, TRUE, 50);  // the position follows a shrinking range
  EXPECT_EQ(Send(TBM_GETPOS), 50);
  Send(TBM_SETRANGE, TRUE, MAKELONG(10, 20));
  EXPECT_EQ(Send(TBM_GETRANGEMIN), 10);
  EXPECT_EQ(Send(TBM_GETRANGEMAX), 20);
  EXPECT_EQ(Send(TBM_GETPOS), 20);
  EXPECT_EQ(Send(TBM_SETPAGESIZE, 0, 7), 20);  // answers the previous size
  EXPECT_EQ(Send(TBM_GETPAGESIZE), 7);
  EXPECT_EQ(Send(TBM_GETTHUMBLENGTH), 20);
  EXPECT_EQ(Send(TBM_GETNUMTICS), 11);
  EXPECT_TRUE(Scrolls().empty());
}

TEST_F(TrackbarControl, KeysMoveByLinePageAndEndsAndTellTheParent) {
  struct Case {
    int vk;
    LONG start;
    LONG expected;
    WORD code;
  } cases[] = {
      {VK_RIGHT, 50, 51, TB_LINEDOWN}, {VK_LEFT, 50, 49, TB_LINEUP},  {VK_DOWN, 50, 51, TB_LINEDOWN},
      {VK_NEXT, 50, 60, TB_PAGEDOWN},  {VK_PRIOR, 50, 40, TB_PAGEUP}, {VK_HOME, 50, 0, TB_TOP},
      {VK_END, 50, 100, TB_BOTTOM},    {VK_PRIOR, 5, 0, TB_PAGEUP},
  };
  Send(TBM_SETPAGESIZE, 0, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    Send(TBM_SETPOS, TRUE, c.start);
    win_test::recorder().clear();
    Send(WM_KEYDOWN, static_cast<WPARAM>(c.vk), 0);
    Send(WM_KEYUP, static_cast<WPARAM>(c.vk), 0);
    EXPECT_EQ(Send(TBM_GETPOS), c.expected);
    const std::vector<Scroll> s = Scrolls();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].code, c.code);
    EXPECT_EQ(s[1].code, TB_ENDTRACK);
  }
}

TEST_F(TrackbarControl, DraggingTheThumbTracksAndEndsWithItsPosition) {
  Send(TBM_SETPOS, TRUE, 50);
  const POINT c = ThumbCentre();
  RECT channel;
  Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  EXPECT_EQ(GetCapture(), m_bar);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(channel.right + 40, c.y));  // past the end: the maximum
  EXPECT_EQ(Send(TBM_GETPOS), 100);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(channel.left - 40, c.y));
  EXPECT_EQ(Send(TBM_GETPOS), 0);
  Send(WM_LBUTTONUP, 0, MAKELPARAM(channel.left - 40, c.y));
  EXPECT_EQ(GetCapture(), nullptr);
  const std::vector<Scroll> s = Scrolls();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].code, TB_THUMBTRACK);
  EXPECT_EQ(s[0].pos, 100);
  EXPECT_EQ(s[1].code, TB_THUMBTRACK);
  EXPECT_EQ(s[1].pos, 0);
  EXPECT_EQ(s[2].code, TB_THUMBPOSITION);
  EXPECT_EQ(s[2].pos, 0);
  EXPECT_EQ(s[3].code, TB_ENDTRACK);
}

TEST_F(TrackbarControl, AClickBesideTheThumbMovesOnePageTowardIt) {
  Send(TBM_SETPAGESIZE, 0, 25);
  Send(TBM_SETPOS, TRUE, 50);
  const POINT c = ThumbCentre();
  RECT channel;
  Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(channel.right - 2, c.y));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(channel.right - 2, c.y));
  EXPECT_EQ(Send(TBM_GETPOS), 75);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(channel.left + 1, c.y));
  EXPECT_EQ(Send(TBM_GETPOS), 50);
  const std::vector<Scroll> s = Scrolls();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].code, TB_PAGEDOWN);
  EXPECT_EQ(s[1].code, TB_ENDTRACK);
  EXPECT_EQ(s[2].code, TB_PAGEUP);
  EXPECT_EQ(s[3].code, TB_ENDTRACK);
}

TEST_F(TrackbarControl, TheThumbSitsAtItsPositionAlongTheChannel) {
  RECT channel;
  Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  Send(TBM_SETPOS, TRUE, 0);
  const int left = ThumbCentre().x;
  Send(TBM_SETPOS, TRUE, 100);
  const int right = ThumbCentre().x;
  Send(TBM_SETPOS, TRUE, 50);
  const int middle = ThumbCentre().x;
  EXPECT_EQ(left, channel.left);
  EXPECT_EQ(right, channel.right - 1);
  EXPECT_NEAR(middle, (left + right) / 2, 1);
}

TEST_F(TrackbarControl, PaintsIntoAGivenDeviceContext) {
  // A 32-bit memory surface the size of the control, filled white first.
  std::vector<DWORD> pixels(210 * 30, 0xFFFFFFFFu);
  HDC dc = plat::gdi::CreateSurfaceDC(pixels.data(), 210, 30, 210 * 4);
  ASSERT_NE(dc, nullptr);
  Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  plat::gdi::DeleteDC(dc);
  int changed = 0;
  for (DWORD p : pixels)
    if ((p & 0xFFFFFF) != 0xFFFFFF) ++changed;
  EXPECT_GT(changed, 0);
}

}  // namespace
