#include "core/src/platform/win/ctl/button.h"

#include <gtest/gtest.h>

#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;
using namespace plat::win::ctl;

class Button : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    parent = top();
  }
  HWND Make(DWORD style, int id, int y = 0) {
    return win::CreateWindowExA(0, WC_BUTTONA, "b", WS_CHILD | WS_VISIBLE | style, 0, y, 80, 20, parent,
                                reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
  }
  int Clicks(int id) {
    int n = 0;
    for (const win_test::Seen& s : win_test::recorder().all())
      if (s.hwnd == parent && s.msg == WM_COMMAND && s.wParam == MAKEWPARAM(id, BN_CLICKED)) ++n;
    return n;
  }
  HWND parent = nullptr;
};

TEST_F(Button, AClickReleasedOverTheButtonNotifiesTheParent) {
  HWND b = Make(BS_PUSHBUTTON, 7);
  win::SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(win::SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  win::SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Clicks(7), 1);
  // Released outside: no click.
  win::SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  win::SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  win::SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  EXPECT_EQ(Clicks(7), 1);
  win::SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks(7), 2);
}

TEST_F(Button, AutomaticCheckBoxesAndRadioButtonsKeepTheirState) {
  HWND check = Make(BS_AUTOCHECKBOX, 1);
  EXPECT_EQ(win::SendMessageA(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  win::SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(win::SendMessageA(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  win::SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(win::SendMessageA(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));

  HWND a = Make(BS_AUTORADIOBUTTON | WS_GROUP, 2, 30);
  HWND b = Make(BS_AUTORADIOBUTTON, 3, 60);
  HWND other = Make(BS_AUTORADIOBUTTON | WS_GROUP, 4, 90);
  win::SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
  win::SendMessageA(a, BM_CLICK, 0, 0);
  win::SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(win::SendMessageA(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(win::SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(win::SendMessageA(other, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  // A push button has no check state.
  HWND push = Make(BS_PUSHBUTTON, 5);
  win::SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(win::SendMessageA(push, BM_GETCHECK, 0, 0), 0);
}

}  // namespace
