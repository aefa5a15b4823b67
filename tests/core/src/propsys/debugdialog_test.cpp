#include "core/src/propsys/debugdialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/src/include/tservicetable.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace win = plat::win;
using plat::win::ctl::NMHDR;

constexpr WORD kTemplate = 100;
const win::DLGITEM_ENTRY kItems[] = {
    {"Button", "OK", 1, WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 60, 20},
    {"Button", "Cancel", 2, WS_VISIBLE | WS_TABSTOP, 0, 80, 10, 60, 20},
};
const win::DLGTEMPLATE_ENTRY kTemplates[] = {
    {kTemplate, WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 100, "Debug", kItems, 2},
};
const win::DIALOG_RESOURCE_MODULE kModule = {kTemplates, 1};

struct Calls {
  int beginUI = 0, endUI = 0;
  std::vector<int> shown;
};
Calls s_calls;

// A debug dialog that remembers keys and can act once it is initialised.
class TestDialog : public CDebugDialog {
 public:
  TestDialog() : CDebugDialog(win::MAKEINTRESOURCEA(kTemplate)) {}
  INT_PTR OnInitDialog(HWND focus) override {
    if (onInit) onInit(this);
    return CDebugDialog::OnInitDialog(focus);
  }
  bool OnKeyDown(WORD key, UINT flags) override {
    keys.push_back(key);
    return CDebugDialog::OnKeyDown(key, flags) || key == 'K';
  }
  std::function<void(TestDialog*)> onInit;
  std::vector<WORD> keys;
};

class DebugDialog : public testing::Test {
  TScopedServices<ShellServices> m_shellServices{g_ShellServices, {}};

 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    ASSERT_TRUE(plat::win::ctl::InitCommonControls());
    s_calls = {};
    g_ShellServices.MainWindowBeginUI = [] { ++s_calls.beginUI; };
    g_ShellServices.MainWindowEndUI = [] { ++s_calls.endUI; };
    g_ShellServices.DialogShowModeless = [](HWND hwnd, int show) {
      s_calls.shown.push_back(show);
      win::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    };
  }
  void TearDown() override { EXPECT_EQ(CDebugDialog::FirstOpen(), nullptr); }
  HINSTANCE Module() const { return win::DialogModuleHandle(&kModule); }
};

TEST_F(DebugDialog, AModelessDialogIsHiddenUntilShownAndListedOnce) {
  TestDialog dialog;
  dialog.Create(Module(), nullptr);
  ASSERT_TRUE(dialog.GetHWnd());
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_FALSE(win::IsWindowVisible(dialog.GetHWnd()));
  EXPECT_EQ(CDebugDialog::FirstOpen(), &dialog);
  EXPECT_TRUE(dialog.Show());
  EXPECT_TRUE(win::IsWindowVisible(dialog.GetHWnd()));
  EXPECT_TRUE(dialog.Show());
  EXPECT_EQ(s_calls.shown, std::vector<int>{1});
  EXPECT_TRUE(dialog.Hide());
  EXPECT_TRUE(dialog.Hide());
  EXPECT_EQ(s_calls.shown, (std::vector<int>{1, 0}));
  EXPECT_TRUE(dialog.Close());
  EXPECT_EQ(dialog.GetHWnd(), nullptr);
  EXPECT_EQ(dialog.GetInstance(), nullptr);
}

TEST_F(DebugDialog, EnterClosesAModelessDialog) {
  TestDialog dialog;
  dialog.Create(Module(), nullptr);
  dialog.Show();
  HWND hwnd = dialog.GetHWnd();
  MSG msg{hwnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_TRUE(win::IsDialogMessageA(hwnd, &msg));
  EXPECT_FALSE(win::IsWindow(hwnd));
  EXPECT_EQ(dialog.GetHWnd(), nullptr);
  EXPECT_EQ(s_calls.shown, (std::vector<int>{1, 0}));
}

TEST_F(DebugDialog, EnterEndsAModalDialogWithOne) {
  TestDialog dialog;
  HWND seen = nullptr;
  dialog.onInit = [&](TestDialog* d) {
    seen = d->GetHWnd();
    EXPECT_EQ(CDebugDialog::FirstOpen(), d);
    EXPECT_EQ(s_calls.beginUI, 1);
    win::PostMessageA(d->GetHWnd(), WM_KEYDOWN, VK_RETURN, 0);
  };
  EXPECT_EQ(dialog.DoModal(Module(), nullptr), 1);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(win::IsWindow(seen));
  EXPECT_EQ(dialog.GetHWnd(), nullptr);
  EXPECT_EQ(dialog.GetInstance(), nullptr);
  EXPECT_EQ(s_calls.endUI, 1);
  dialog.onInit = [](TestDialog* d) { win::PostMessageA(d->GetHWnd(), WM_KEYDOWN, VK_ESCAPE, 0); };
  EXPECT_EQ(dialog.DoModal(Module(), nullptr), 2);
}

TEST_F(DebugDialog, AMissingTemplateGivesMinusOne) {
  CDebugDialog dialog(win::MAKEINTRESOURCEA(999));
  EXPECT_EQ(dialog.DoModal(Module(), nullptr), -1);
  EXPECT_EQ(s_calls.beginUI, 1);
  EXPECT_EQ(s_calls.endUI, 1);
}

TEST_F(DebugDialog, ACommandWithANotificationCodeIsNoOK) {
  TestDialog dialog;
  dialog.Create(Module(), nullptr);
  HWND hwnd = dialog.GetHWnd();
  EXPECT_EQ(win::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(1, 0x300), 0), 0);
  EXPECT_TRUE(win::IsWindow(hwnd));
  EXPECT_EQ(win::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(7, 0), 0), 0);
  EXPECT_TRUE(win::IsWindow(hwnd));
  win::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(2, 0), 0);
  EXPECT_FALSE(win::IsWindow(hwnd));
}

TEST_F(DebugDialog, KeyNotificationsReachOnKeyDown) {
  TestDialog dialog;
  dialog.Create(Module(), nullptr);
  struct KeyRecord {
    NMHDR hdr;
    WORD key;
    UINT flags;
  };
  const struct {
    int code;
    bool handled;
  } cases[] = {{-550, true}, {-412, true}, {-155, true}, {-15, true}, {-2, false}};
  for (const auto& c : cases) {
    KeyRecord record{{nullptr, 5, static_cast<UINT>(c.code)}, 'K', 0};
    dialog.keys.clear();
    // The dialog procedure's own answer (the window's is DWLP_MSGRESULT).
    const INT_PTR r = CDebugDialog::s_DialogProc(dialog.GetHWnd(), WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(r != 0, c.handled) << c.code;
    EXPECT_EQ(dialog.keys, c.handled ? std::vector<WORD>{'K'} : std::vector<WORD>{}) << c.code;
  }
  KeyRecord other{{nullptr, 5, static_cast<UINT>(-155)}, 'Q', 0};
  EXPECT_EQ(CDebugDialog::s_DialogProc(dialog.GetHWnd(), WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&other)), 0);
  dialog.Close();
}

TEST_F(DebugDialog, EveryOpenDialogClosesThroughTheList) {
  TestDialog a, b, c;
  for (TestDialog* d : {&a, &b, &c}) d->Create(Module(), nullptr);
  EXPECT_EQ(CDebugDialog::FirstOpen(), &c);
  EXPECT_EQ(c.NextOpen(), &b);
  int closed = 0;
  for (CDebugDialog* d = CDebugDialog::FirstOpen(); d;) {
    CDebugDialog* next = d->NextOpen();  // closing unlinks d
    EXPECT_TRUE(d->Close());
    ++closed;
    d = next;
  }
  EXPECT_EQ(closed, 3);
}

TEST_F(DebugDialog, PropertySheetPagesAreBoundButNotListed) {
  TestDialog dialog;
  win::PROPSHEETPAGEA page{};
  page.dwFlags = 0x20;
  dialog.FillPropSheetPage(Module(), &page);
  EXPECT_EQ(page.dwSize, 104u);
  EXPECT_EQ(page.dwFlags, 0x20u);
  EXPECT_EQ(page.hInstance, Module());
  EXPECT_EQ(page.pszTemplate, win::MAKEINTRESOURCEA(kTemplate));
  EXPECT_EQ(page.lParam, reinterpret_cast<LPARAM>(&dialog));
  // The sheet creates its page like this.
  HWND hwnd = win::CreateDialogParamA(page.hInstance, page.pszTemplate, nullptr, page.pfnDlgProc,
                                      reinterpret_cast<LPARAM>(&page));
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(dialog.GetHWnd(), hwnd);
  EXPECT_EQ(CDebugDialog::FirstOpen(), nullptr);
  EXPECT_EQ(win::GetWindowLongPtrA(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&dialog));
  win::DestroyWindow(hwnd);
  EXPECT_EQ(dialog.GetHWnd(), nullptr);

  ozv_test::ReportCapture capture;
  EXPECT_EQ(CDebugDialog::s_DialogProcPropSheet(hwnd, WM_INITDIALOG, 0, 0), 0);
  EXPECT_EQ(capture.assertions(), 1);
}

TEST_F(DebugDialog, DestroyingAnOpenDialogTakesItOffTheList) {
  HWND hwnd = nullptr;
  ozv_test::ReportCapture capture;
  {
    TestDialog dialog;
    dialog.Create(Module(), nullptr);
    hwnd = dialog.GetHWnd();
  }  // falls out of scope with its window open
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(CDebugDialog::FirstOpen(), nullptr);
  // Later messages of the window find no object.
  EXPECT_EQ(win::SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(1, 0), 0), 0);
  win::DestroyWindow(hwnd);
}

}  // namespace
