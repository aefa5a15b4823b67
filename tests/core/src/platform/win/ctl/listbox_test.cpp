#include "core/src/platform/win/ctl/listbox.h"

#include <gtest/gtest.h>

#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;
using namespace plat::win::ctl;

class ListBox : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    parent = top();
  }
  HWND Make(DWORD style) {
    return win::CreateWindowExA(0, WC_LISTBOXA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 48, parent,
                                reinterpret_cast<HMENU>(9), nullptr, nullptr);
  }
  LRESULT Send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return win::SendMessageA(h, m, w, l); }
  static LPARAM Text(const char* t) { return reinterpret_cast<LPARAM>(t); }
  int SelChanges() {
    int n = 0;
    for (const win_test::Seen& s : win_test::recorder().all())
      if (s.hwnd == parent && s.msg == WM_COMMAND && s.wParam == MAKEWPARAM(9, LBN_SELCHANGE)) ++n;
    return n;
  }
  HWND parent = nullptr;
};

TEST_F(ListBox, ItemsKeepTextAndDataAndSortWhenAsked) {
  HWND plain = Make(0);
  EXPECT_EQ(Send(plain, LB_ADDSTRING, 0, Text("b")), 0);
  EXPECT_EQ(Send(plain, LB_ADDSTRING, 0, Text("A")), 1);
  EXPECT_EQ(Send(plain, LB_INSERTSTRING, 0, Text("c")), 0);
  EXPECT_EQ(Send(plain, LB_INSERTSTRING, 9, Text("x")), LB_ERR);
  EXPECT_EQ(Send(plain, LB_GETCOUNT), 3);
  EXPECT_EQ(Send(plain, LB_SETITEMDATA, 2, 42), 0);
  EXPECT_EQ(Send(plain, LB_GETITEMDATA, 2), 42);
  EXPECT_EQ(Send(plain, LB_GETITEMDATA, 3), LB_ERR);
  char text[8] = {};
  EXPECT_EQ(Send(plain, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 1);
  EXPECT_STREQ(text, "A");
  EXPECT_EQ(Send(plain, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("a")), 2);

  HWND sorted = Make(LBS_SORT);
  for (const char* t : {"delta", "Alpha", "charlie", "bravo"}) Send(sorted, LB_ADDSTRING, 0, Text(t));
  const char* expected[] = {"Alpha", "bravo", "charlie", "delta"};
  for (int i = 0; i < 4; ++i) {
    Send(sorted, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, expected[i]);
  }
}

TEST_F(ListBox, OnlyTheUsersSelectionIsNotified) {
  HWND list = Make(LBS_NOTIFY);
  for (const char* t : {"a", "b", "c", "d", "e"}) Send(list, LB_ADDSTRING, 0, Text(t));
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(list, LB_SETCURSEL, 1), 1);
  EXPECT_EQ(SelChanges(), 0);
  Send(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * Send(list, LB_GETITEMHEIGHT) + 1));
  EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
  EXPECT_EQ(SelChanges(), 1);
  Send(list, WM_KEYDOWN, VK_END);
  EXPECT_EQ(Send(list, LB_GETCURSEL), 4);
  EXPECT_GT(Send(list, LB_GETTOPINDEX), 0);  // the selection was scrolled into view
  Send(list, WM_KEYDOWN, VK_DOWN);           // already the last: nothing changes
  EXPECT_EQ(SelChanges(), 2);
  Send(list, LB_DELETESTRING, 4);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(list, LB_SETCURSEL, static_cast<WPARAM>(-1)), 0);
}

}  // namespace
