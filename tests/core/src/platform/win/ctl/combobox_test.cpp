#include "core/src/platform/win/ctl/combobox.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;
using namespace plat::win::ctl;

class ComboBox : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    parent = top();
  }
  HWND Make(DWORD style) {
    return win::CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 21, parent,
                                reinterpret_cast<HMENU>(3), nullptr, nullptr);
  }
  int Notices(WORD code) {
    int n = 0;
    for (const win_test::Seen& s : win_test::recorder().all())
      if (s.hwnd == parent && s.msg == WM_COMMAND && s.wParam == MAKEWPARAM(3, code)) ++n;
    return n;
  }
  static std::string Text(HWND h) {
    char text[64] = {};
    win::GetWindowTextA(h, text, sizeof text);
    return text;
  }
  HWND parent = nullptr;
};

TEST_F(ComboBox, ADropDownListShowsItsSelection) {
  HWND combo = Make(CBS_DROPDOWNLIST | CBS_SORT);
  ASSERT_TRUE(combo);
  win::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("beta"));
  win::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
  EXPECT_EQ(win::SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(win::SendMessageA(combo, CB_SETITEMDATA, 1, 77), 0);
  EXPECT_EQ(win::SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(win::SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(combo), "beta");
  EXPECT_EQ(win::SendMessageA(combo, CB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(Notices(CBN_SELCHANGE), 0);
  win::SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Text(combo), "alpha");
  EXPECT_EQ(Notices(CBN_SELCHANGE), 1);
  win::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(win::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Notices(CBN_DROPDOWN), 1);
  win::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(win::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  win::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(Text(combo), "");
}

TEST_F(ComboBox, ADropDownHasAnEditForTyping) {
  HWND combo = Make(CBS_DROPDOWN);
  ASSERT_TRUE(combo);
  win::SetWindowTextA(combo, "typed");
  EXPECT_EQ(Text(combo), "typed");
  EXPECT_GE(Notices(CBN_EDITCHANGE), 1);
}

}  // namespace
