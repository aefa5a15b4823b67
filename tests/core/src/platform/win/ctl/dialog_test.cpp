#include "core/src/platform/win/ctl/dialog.h"

#include <gtest/gtest.h>

#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

namespace win = plat::win;

const win::DLGITEM_ENTRY kItems[] = {
    {"Button", "OK", 1, WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 50, 20},
    {"Button", "Check", 10, WS_VISIBLE | WS_TABSTOP | plat::win::ctl::BS_AUTOCHECKBOX, 0, 0, 30, 50, 20},
    {"OzvTestRecorder", "12", 11, WS_VISIBLE, 0, 0, 60, 50, 20},
};
const win::DLGTEMPLATE_ENTRY kTemplates[] = {{7, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100, "Dlg", kItems, 3},
                                             {8, WS_POPUP, 0, 0, 0, 100, 100, "Bad", kItems + 2, 1}};
const win::DIALOG_RESOURCE_MODULE kModule = {kTemplates, 2};

LPARAM s_init = 0;
INT_PTR TestProc(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    s_init = lParam;
    if (lParam == 99) win::EndDialog(dialog, 42);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    win::SetWindowLongPtrA(dialog, win::DWLP_MSGRESULT, 5);
    return TRUE;
  }
  return FALSE;
}

class Dialog : public win_test::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(plat::win::ctl::InitCommonControls());
  }
  HINSTANCE Module() { return win::DialogModuleHandle(&kModule); }
};

TEST_F(Dialog, ModelessDialogsHaveTheirItemsAndAnswerThroughTheResultWord) {
  HWND d = win::CreateDialogParamA(Module(), "#7", nullptr, &TestProc, 1234);
  ASSERT_TRUE(d);
  EXPECT_EQ(s_init, 1234);
  EXPECT_TRUE(win::IsWindowVisible(d));
  EXPECT_TRUE(win::GetDlgItem(d, 1));
  EXPECT_EQ(win::GetDlgItem(d, 99), nullptr);
  EXPECT_EQ(win::SendMessageA(d, WM_COMMAND, 0, 0), 5);

  BOOL ok = FALSE;
  EXPECT_EQ(win::GetDlgItemInt(d, 11, &ok, FALSE), 12u);
  EXPECT_TRUE(ok);
  const struct {
    const char* text;
    BOOL isSigned;
    bool ok;
  } cases[] = {
      {"-3", TRUE, true}, {"-3", FALSE, false}, {"", TRUE, false}, {"4x", TRUE, false}, {"99999999999", TRUE, false}};
  for (const auto& c : cases) {
    win::SetDlgItemTextA(d, 11, c.text);
    win::GetDlgItemInt(d, 11, &ok, c.isSigned);
    EXPECT_EQ(ok != FALSE, c.ok) << c.text;
  }
  win::CheckDlgButton(d, 10, 1);
  EXPECT_EQ(win::IsDlgButtonChecked(d, 10), 1u);
  win::DestroyWindow(d);
  EXPECT_EQ(win::CreateDialogParamA(Module(), win::MAKEINTRESOURCEA(9), nullptr, &TestProc, 0), nullptr);
  EXPECT_EQ(win::CreateDialogParamA(Module(), "name", nullptr, &TestProc, 0), nullptr);
}

TEST_F(Dialog, ModalDialogsDisableTheirParentAndReturnTheEndResult) {
  HWND owner = top();
  EXPECT_EQ(win::DialogBoxParamA(Module(), win::MAKEINTRESOURCEA(7), owner, &TestProc, 99), 42);
  EXPECT_TRUE(win::IsWindowEnabled(owner));
  EXPECT_EQ(win::DialogBoxParamA(Module(), win::MAKEINTRESOURCEA(3), owner, &TestProc, 99), -1);
  // Given a child, the dialog belongs to the child's top-level window.
  HWND inner = child(owner, {0, 0, 50, 50});
  s_init = 0;
  EXPECT_EQ(win::DialogBoxParamA(Module(), win::MAKEINTRESOURCEA(7), inner, &TestProc, 99), 42);
  EXPECT_TRUE(win::IsWindowEnabled(owner));
  EXPECT_TRUE(win::IsWindowEnabled(inner));
  // A quit message ends the modal loop and is handed back to the outer one.
  win::PostQuitMessage(3);
  EXPECT_EQ(win::DialogBoxParamA(Module(), win::MAKEINTRESOURCEA(8), owner, &TestProc, 0), 0);
  MSG msg;
  ASSERT_TRUE(win::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
