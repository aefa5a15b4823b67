// Dialog boxes: dialogs made from templates compiled in as tables, their
// default procedure, the modal loop and the dialog-item helpers.
//
// What differs from the system: a module handle given to the dialog calls
// is the address of a DIALOG_RESOURCE_MODULE; template coordinates are
// pixels, not dialog units; the dialog keyboard is Enter (IDOK), Escape
// (IDCANCEL) and Tab between WS_TABSTOP items.
#pragma once

#include "core/src/platform/win/msgbox.h"
#include "core/src/platform/win/winuser.h"

namespace plat::win {

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct DLGITEM_ENTRY {
  const char* className;
  const char* text;
  WORD id;
  DWORD style;  // WS_CHILD is added
  DWORD exStyle;
  short x, y, cx, cy;
};

struct DLGTEMPLATE_ENTRY {
  WORD id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  const char* caption;
  const DLGITEM_ENTRY* items;
  int count;
};

struct DIALOG_RESOURCE_MODULE {
  const DLGTEMPLATE_ENTRY* templates;
  int count;
};

inline HINSTANCE DialogModuleHandle(const DIALOG_RESOURCE_MODULE* module) {
  return reinterpret_cast<HINSTANCE>(const_cast<DIALOG_RESOURCE_MODULE*>(module));
}
inline LPCSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }

inline constexpr char WC_DIALOG[] = "#32770";

// Window words of a dialog.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LONG_PTR));
constexpr int DWLP_USER = static_cast<int>(2 * sizeof(LONG_PTR));

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CONTROL = 0x0400;

constexpr UINT DM_GETDEFID = WM_USER + 0;

// The template name is a numeric id (MAKEINTRESOURCEA) or the decimal text
// "#<id>". Null when the template is not found or WM_INITDIALOG's window
// creation fails. A modeless dialog is shown when its style has WS_VISIBLE.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// -1 when the template cannot be loaded; otherwise the EndDialog result.
// The parent is disabled while the dialog runs.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog's default procedure: the dialog procedure first; TRUE from it
// answers with DWLP_MSGRESULT (WM_INITDIALOG: its own result).
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Enter, Escape and Tab for the dialog that holds msg's window; TRUE when
// the message was taken.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
// Decimal text with an optional sign (when `isSigned`); `translated` is
// FALSE (and the result 0) for text that is not a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

bool dialog_register_class();

}  // namespace plat::win

namespace plat::win {

// A page of a property sheet as its sheet receives it (the record the
// pages' dialog procedure gets with WM_INITDIALOG).
struct PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCSTR pszTemplate;
  LPCSTR pszIcon;
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  void* pfnCallback;
  UINT* pcRefParent;
  LPCSTR pszHeaderTitle;
  LPCSTR pszHeaderSubTitle;
  HANDLE hActCtx;
  void* hbmHeader;
};

}  // namespace plat::win
