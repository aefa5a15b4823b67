#include "core/src/platform/win/ctl/listview.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;
using namespace plat::win::ctl;

class ListView : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    parent = top();
    list = win::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 80, parent,
                                reinterpret_cast<HMENU>(5), nullptr, nullptr);
    ASSERT_TRUE(list);
    win_test::recorder().answer = [this](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
      if (h == parent && m == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(l);
        codes.push_back(hdr->code);
        if (hdr->code == LVN_KEYDOWN) keys.push_back(reinterpret_cast<const NMLVKEYDOWN*>(l)->wVKey);
      }
      return false;
    };
  }
  void TearDown() override {
    win_test::recorder().answer = nullptr;
    WinTest::TearDown();
  }
  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return win::SendMessageA(list, m, w, l); }
  int Add(const char* text, LPARAM data) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 1000;
    item.pszText = const_cast<char*>(text);
    item.lParam = data;
    return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  HWND parent = nullptr, list = nullptr;
  std::vector<UINT> codes;
  std::vector<WORD> keys;
};

TEST_F(ListView, RowsKeepTheirTextsSubItemsAndValues) {
  LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 60, const_cast<char*>("Name"), 0, 0};
  EXPECT_EQ(Send(LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
  EXPECT_EQ(Add("one", 11), 0);
  EXPECT_EQ(Add("two", 22), 1);
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<char*>("second");
  EXPECT_TRUE(Send(LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&sub)));
  char text[4] = {};
  LVITEMA get{};
  get.iSubItem = 1;
  get.pszText = text;
  get.cchTextMax = sizeof text;
  EXPECT_EQ(Send(LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&get)), 3);  // cut to the buffer
  EXPECT_STREQ(text, "sec");
  LVITEMA value{};
  value.mask = LVIF_PARAM;
  value.iItem = 1;
  EXPECT_TRUE(Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&value)));
  EXPECT_EQ(value.lParam, 22);
  EXPECT_TRUE(Send(LVM_DELETEITEM, 0));
  EXPECT_EQ(Send(LVM_GETITEMCOUNT), 1);
  EXPECT_FALSE(Send(LVM_DELETEITEM, 5));
}

TEST_F(ListView, KeysAreToldFirstAndMoveTheSingleSelection) {
  for (const char* t : {"a", "b", "c"}) Add(t, 0);
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYDOWN, 'X');
  EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN, VK_DOWN, 'X'}));
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  LVITEMA state{};
  state.state = LVIS_SELECTED;
  state.stateMask = LVIS_SELECTED;
  EXPECT_TRUE(Send(LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state)));
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
  EXPECT_EQ(Send(LVM_GETITEMSTATE, 2, LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
  EXPECT_NE(std::count(codes.begin(), codes.end(), LVN_ITEMCHANGED), 0);
  // A click on the first row (below the header).
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 16 + 2));
  EXPECT_EQ(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(codes.back(), NM_CLICK);
}

}  // namespace
