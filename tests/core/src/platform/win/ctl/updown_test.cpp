#include "core/src/platform/win/ctl/updown.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;
using namespace plat::win::ctl;

class UpDown : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(InitCommonControls());
    parent = top();
    buddy = child(parent, {10, 10, 110, 30}, WS_CHILD | WS_VISIBLE, 1);
    spin = win::CreateWindowExA(0, UPDOWN_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 20, 20,
                                parent, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_TRUE(spin);
  }
  std::string BuddyText() {
    char text[32] = {};
    win::GetWindowTextA(buddy, text, sizeof text);
    return text;
  }
  HWND parent = nullptr, buddy = nullptr, spin = nullptr;
};

TEST_F(UpDown, TakesThePreviousSiblingAsBuddyAndShowsThePosition) {
  EXPECT_EQ(reinterpret_cast<HWND>(win::SendMessageA(spin, UDM_GETBUDDY, 0, 0)), buddy);
  RECT b, s;
  win::GetWindowRect(buddy, &b);
  win::GetWindowRect(spin, &s);
  EXPECT_EQ(b.right, s.left);  // aligned at the buddy's right, which gave up the width
  EXPECT_EQ(b.right - b.left, 80);
  win::SendMessageA(spin, UDM_SETRANGE32, 0, 255);
  win::SendMessageA(spin, UDM_SETPOS32, 0, 300);
  EXPECT_EQ(win::SendMessageA(spin, UDM_GETPOS32, 0, 0), 255);  // clamped to the range
  EXPECT_EQ(BuddyText(), "255");
  win::SendMessageA(spin, UDM_SETPOS32, 0, -5);
  EXPECT_EQ(BuddyText(), "0");
}

TEST_F(UpDown, TheBuddysArrowKeysStepWithArrowKeysStyle) {
  HWND edit = win::CreateWindowExA(0, "OzvTestRecorder", "", WS_CHILD | WS_VISIBLE, 0, 40, 80, 20, parent,
                                   reinterpret_cast<HMENU>(5), nullptr, nullptr);
  HWND keys = win::CreateWindowExA(0, UPDOWN_CLASSA, "",
                                   WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 20,
                                   20, parent, reinterpret_cast<HMENU>(6), nullptr, nullptr);
  ASSERT_TRUE(keys);
  win::SendMessageA(keys, UDM_SETRANGE32, 0, 10);
  win::SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  win::SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(win::SendMessageA(keys, UDM_GETPOS32, 0, 0), 2);
  // Other keys reach the buddy's own procedure.
  win_test::recorder().clear();
  win::SendMessageA(edit, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(win_test::recorder().count(edit, WM_KEYDOWN), 1);
  // Once the control is gone the buddy has its own procedure back.
  win::DestroyWindow(keys);
  win::SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(win_test::recorder().count(edit, WM_KEYDOWN), 2);
  // Without the style the buddy's keys are its own.
  EXPECT_EQ(win::SendMessageA(buddy, WM_KEYDOWN, VK_UP, 0), 0);
  EXPECT_EQ(win::SendMessageA(spin, UDM_GETPOS32, 0, 0), 0);
}

TEST_F(UpDown, PositionReadsBackFromTheBuddyText) {
  win::SendMessageA(spin, UDM_SETRANGE32, 0, 65535);
  win::SetWindowTextA(buddy, "1234");
  BOOL error = TRUE;
  EXPECT_EQ(win::SendMessageA(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1234);
  EXPECT_FALSE(error);
  win::SetWindowTextA(buddy, "12x");
  EXPECT_EQ(win::SendMessageA(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1234);
  EXPECT_TRUE(error);
  EXPECT_NE(HIWORD(static_cast<std::uintptr_t>(win::SendMessageA(spin, UDM_GETPOS, 0, 0))), 0);
}

TEST_F(UpDown, ArrowsStepAskTheParentAndStopAtTheEnds) {
  win::SendMessageA(spin, UDM_SETRANGE32, 0, 2);
  win::SendMessageA(spin, UDM_SETPOS32, 0, 1);
  RECT r;
  win::GetClientRect(spin, &r);
  const LPARAM upper = MAKELPARAM(2, 1), lower = MAKELPARAM(2, r.bottom - 2);
  win::SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(BuddyText(), "2");
  win::SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(BuddyText(), "2");
  win_test::Seen scroll{};
  ASSERT_TRUE(win_test::recorder().last(parent, WM_VSCROLL, &scroll));
  EXPECT_EQ(LOWORD(scroll.wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scroll.wParam), 2);
  // The parent refuses the next step.
  win_test::recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* out) {
    if (h != parent || m != WM_NOTIFY) return false;
    auto* nm = reinterpret_cast<NMUPDOWN*>(l);
    EXPECT_EQ(nm->hdr.code, UDN_DELTAPOS);
    EXPECT_EQ(nm->iPos, 2);
    EXPECT_EQ(nm->iDelta, -1);
    *out = 1;
    return true;
  };
  win::SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
  EXPECT_EQ(BuddyText(), "2");
  win_test::recorder().answer = nullptr;
  win::SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, lower);
  EXPECT_EQ(BuddyText(), "1");
}

}  // namespace
