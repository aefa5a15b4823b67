#include "core/src/propsys/debugdialog.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/platform/win/ctl/listview.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"

namespace win = plat::win;

namespace {

// Key-down notifications of tab, tree-view, list-view and plain controls;
// each record holds the 16-bit key right after its header.
constexpr UINT TCN_KEYDOWN = static_cast<UINT>(-550);
constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);
constexpr UINT NM_KEYDOWN = static_cast<UINT>(-15);

constexpr UINT kPropSheetPageSize = 104;
static_assert(sizeof(win::PROPSHEETPAGEA) == kPropSheetPageSize);

CDebugDialog* s_head = nullptr;

CDebugDialog* FindByWindow(HWND hwnd) {
  for (CDebugDialog* d = s_head; d; d = d->NextOpen())
    if (d->GetHWnd() == hwnd) return d;
  return nullptr;
}

// Show or hide through the application's modeless table when the shell is
// there, else directly.
void ShowModeless(HWND hwnd, int show) {
  if (g_ShellServices.DialogShowModeless) {
    g_ShellServices.DialogShowModeless(hwnd, show);
    return;
  }
  win::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  win::UpdateWindow(hwnd);
}

}  // namespace

CDebugDialog::CDebugDialog(LPCSTR templateName) : m_lpTemplateName(templateName) {}

CDebugDialog::~CDebugDialog() {
  // A listed object destroyed with its window still open would leave the
  // list pointing at freed memory: take it off and say so.
  if (m_hWnd) {
    OZV_ASSERT_MSG(false, "debug dialog destroyed while its window is open");
    Unlink();
  }
}

CDebugDialog* CDebugDialog::FirstOpen() { return s_head; }

void CDebugDialog::Unlink() {
  for (CDebugDialog** link = &s_head; *link; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      m_pNext = nullptr;
      return;
    }
  }
}

INT_PTR CDebugDialog::DoModal(HINSTANCE instance, HWND parent) {
  if (g_ShellServices.MainWindowBeginUI) g_ShellServices.MainWindowBeginUI();
  m_bModal = 1;
  m_hInstance = instance;
  const INT_PTR result =
      win::DialogBoxParamA(instance, m_lpTemplateName, parent, &s_DialogProc, reinterpret_cast<LPARAM>(this));
  m_hInstance = nullptr;
  if (g_ShellServices.MainWindowEndUI) g_ShellServices.MainWindowEndUI();
  return result;
}

void CDebugDialog::EndModal(INT_PTR result) { win::EndDialog(m_hWnd, result); }

void CDebugDialog::Create(HINSTANCE instance, HWND parent) {
  m_hInstance = instance;
  m_bModal = 0;
  m_hWnd = win::CreateDialogParamA(instance, m_lpTemplateName, parent, &s_DialogProc, reinterpret_cast<LPARAM>(this));
  win::ShowWindow(m_hWnd, SW_HIDE);
  win::UpdateWindow(m_hWnd);
}

bool CDebugDialog::Show() {
  if (win::IsWindowVisible(m_hWnd)) return true;
  ShowModeless(m_hWnd, 1);
  return true;
}

bool CDebugDialog::Hide() {
  if (!win::IsWindowVisible(m_hWnd)) return true;
  ShowModeless(m_hWnd, 0);
  return true;
}

bool CDebugDialog::Close() {
  Hide();
  const BOOL destroyed = win::DestroyWindow(m_hWnd);
  m_hInstance = nullptr;
  return destroyed != FALSE;
}

void CDebugDialog::FillPropSheetPage(HINSTANCE instance, win::PROPSHEETPAGEA* page) {
  page->dwSize = kPropSheetPageSize;
  page->hInstance = instance;
  page->pszTemplate = m_lpTemplateName;
  page->pfnDlgProc = &s_DialogProcPropSheet;
  page->lParam = reinterpret_cast<LPARAM>(this);
  m_hInstance = instance;
}

INT_PTR CDebugDialog::DialogProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      return OnDestroy();
    case WM_NOTIFY:
      return OnNotify(static_cast<int>(static_cast<std::uint32_t>(wParam)),
                      reinterpret_cast<plat::win::ctl::NMHDR*>(lParam));
    case WM_NCDESTROY:
      return OnNcDestroy();
    case WM_INITDIALOG:
      return OnInitDialog(reinterpret_cast<HWND>(wParam));
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    default:
      return 0;
  }
}

INT_PTR CDebugDialog::OnInitDialog(HWND) { return 1; }

INT_PTR CDebugDialog::OnDestroy() { return 1; }

INT_PTR CDebugDialog::OnNcDestroy() {
  Unlink();
  m_hWnd = nullptr;
  return 1;
}

bool CDebugDialog::OnCommand(WPARAM wParam, LPARAM) {
  // A control's notification (an edit's change...) is no command.
  if (HIWORD(wParam) != 0) return false;
  switch (LOWORD(wParam)) {
    case win::IDOK:
      OnOK();
      return true;
    case win::IDCANCEL:
      OnCancel();
      return true;
    default:
      return false;
  }
}

bool CDebugDialog::OnNotify(int, plat::win::ctl::NMHDR* header) {
  if (!header) return false;
  switch (header->code) {
    case TCN_KEYDOWN:
    case TVN_KEYDOWN:
    case plat::win::ctl::LVN_KEYDOWN:
    case NM_KEYDOWN: {
      WORD key;
      std::memcpy(&key, reinterpret_cast<const char*>(header) + sizeof(plat::win::ctl::NMHDR), sizeof key);
      return OnKeyDown(key, 0);
    }
    default:
      return false;
  }
}

void CDebugDialog::OnOK() {
  if (!m_bModal)
    Close();
  else
    EndModal(1);
}

void CDebugDialog::OnCancel() {
  if (!m_bModal)
    Close();
  else
    EndModal(2);
}

bool CDebugDialog::OnKeyDown(WORD, UINT) { return false; }

INT_PTR CDebugDialog::s_DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDebugDialog*>(lParam);
    if (!dialog) return 0;
    dialog->m_pNext = s_head;
    s_head = dialog;
    dialog->m_hWnd = hwnd;
    return dialog->DialogProc(hwnd, msg, wParam, lParam);
  }
  CDebugDialog* dialog = FindByWindow(hwnd);
  return dialog ? dialog->DialogProc(hwnd, msg, wParam, lParam) : 0;
}

INT_PTR CDebugDialog::s_DialogProcPropSheet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDebugDialog* dialog = nullptr;
  if (msg == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<win::PROPSHEETPAGEA*>(lParam);
    OZV_ASSERT_MSG(psp, "psp");
    if (!psp) return 0;
    dialog = reinterpret_cast<CDebugDialog*>(psp->lParam);
    OZV_ASSERT_MSG(dialog, "pDlg");
    if (!dialog) return 0;
    dialog->m_hWnd = hwnd;
    win::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
  } else {
    dialog = reinterpret_cast<CDebugDialog*>(win::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!dialog) return 0;
  }
  return dialog->DialogProc(hwnd, msg, wParam, lParam);
}
