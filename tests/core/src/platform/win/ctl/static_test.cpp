#include "core/src/platform/win/ctl/static.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using namespace plat::win::ctl;

class StaticControl : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    m_parent = top("parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 200});
  }
  HWND Make(DWORD style) {
    HWND h = CreateWindowExA(0, WC_STATICA, "Label", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 20, m_parent,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    win_test::recorder().clear();
    return h;
  }
  HWND m_parent = nullptr;
};

TEST_F(StaticControl, OnlyANotifyingStaticTakesTheMouseAndReportsClicks) {
  struct Case {
    DWORD style;
    LRESULT hit;
    int clicks;
  };
  for (const Case& c : {Case{0, HTTRANSPARENT, 0}, Case{SS_NOTIFY, HTCLIENT, 1}}) {
    HWND s = Make(c.style);
    EXPECT_EQ(SendMessageA(s, WM_NCHITTEST, 0, 0), c.hit);
    SendMessageA(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    int clicks = 0;
    for (const win_test::Seen& seen : win_test::recorder().all())
      if (seen.hwnd == m_parent && seen.msg == WM_COMMAND && seen.wParam == MAKEWPARAM(9, STN_CLICKED) &&
          seen.lParam == reinterpret_cast<LPARAM>(s))
        ++clicks;
    EXPECT_EQ(clicks, c.clicks) << "style " << c.style;
    DestroyWindow(s);
  }
}

TEST_F(StaticControl, KeepsTheFontItIsGiven) {
  HWND s = Make(0);
  EXPECT_EQ(SendMessageA(s, WM_GETFONT, 0, 0), 0);
  HGDIOBJ font = plat::gdi::GetStockObject(plat::gdi::DEFAULT_GUI_FONT);
  SendMessageA(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(SendMessageA(s, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
}

TEST_F(StaticControl, PaintsIntoAGivenDeviceContextAndIgnoresANullOne) {
  HWND s = Make(0);
  EXPECT_EQ(SendMessageA(s, WM_PRINTCLIENT, 0, 0), 0);
  // A 32-bit memory surface the size of the control, filled white first.
  std::vector<DWORD> pixels(120 * 20, 0xFFFFFFFFu);
  HDC dc = plat::gdi::CreateSurfaceDC(pixels.data(), 120, 20, 120 * 4);
  ASSERT_NE(dc, nullptr);
  SendMessageA(s, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  plat::gdi::DeleteDC(dc);
  int changed = 0;
  for (DWORD p : pixels)
    if ((p & 0xFFFFFF) != 0xFFFFFF) ++changed;
  EXPECT_GT(changed, 0);
}

}  // namespace
