// The base of the developer dialogs: binds a dialog window to an object,
// routes its messages to virtual handlers and keeps the list of open
// dialogs so that they can be found by window and closed together.
#pragma once

#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/ctl/dialog.h"

class CDebugDialog {
 public:
  // `templateName`: a template id made into a pointer, or a name.
  explicit CDebugDialog(LPCSTR templateName);
  // Leaves the window alone: close the dialog first.
  virtual ~CDebugDialog();
  CDebugDialog(const CDebugDialog&) = delete;
  CDebugDialog& operator=(const CDebugDialog&) = delete;

  virtual INT_PTR DoModal(HINSTANCE instance, HWND parent);
  virtual void EndModal(INT_PTR result);
  // Modeless and hidden until Show.
  virtual void Create(HINSTANCE instance, HWND parent);
  virtual bool Show();
  virtual bool Hide();
  virtual bool Close();
  virtual void FillPropSheetPage(HINSTANCE instance, plat::win::PROPSHEETPAGEA* page);
  virtual INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  virtual INT_PTR OnInitDialog(HWND focus);
  virtual INT_PTR OnDestroy();
  virtual INT_PTR OnNcDestroy();
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual bool OnNotify(int controlId, plat::win::ctl::NMHDR* header);
  virtual void OnOK();
  virtual void OnCancel();
  virtual bool OnKeyDown(WORD key, UINT flags);

  static INT_PTR s_DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static INT_PTR s_DialogProcPropSheet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The open dialogs, newest first. Closing a dialog unlinks it: read its
  // successor before closing it.
  static CDebugDialog* FirstOpen();
  CDebugDialog* NextOpen() const { return m_pNext; }
  HWND GetHWnd() const { return m_hWnd; }
  bool IsModal() const { return m_bModal != 0; }
  HINSTANCE GetInstance() const { return m_hInstance; }

 protected:
  LPCSTR m_lpTemplateName;
  int m_bModal = 1;
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CDebugDialog* m_pNext = nullptr;

 private:
  void Unlink();
};
