// ParamEdit: the debug value editor. A small top-level window with a column
// of rows, each bound to one variable (or to an accessor) and shown as a
// labelled slider, a check box, a text field or a button. Main thread only.
#pragma once

#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/debugmenu_iface.h"

// Row kinds (the low 24 bits of the kind argument). 9-17 are 0-8 read and
// written through an accessor.
constexpr DWORD PARAM_KIND_SHORT = 0;
constexpr DWORD PARAM_KIND_USHORT = 1;
constexpr DWORD PARAM_KIND_INT = 2;
// PARAM_KIND_UINT (3) comes with the slot header.
constexpr DWORD PARAM_KIND_BITS16 = 4;
constexpr DWORD PARAM_KIND_BITS32 = 5;
constexpr DWORD PARAM_KIND_FLOAT = 6;
// PARAM_KIND_DOUBLE (7) comes with the slot header.
constexpr DWORD PARAM_KIND_TEXT = 8;
constexpr DWORD PARAM_KIND_CALLBACK = 9;  // added to a kind 0-8
constexpr DWORD PARAM_KIND_MASK = 0x00FFFFFF;

// Option flags (the top byte); watched and read-only come with the slot header.
constexpr DWORD PARAM_FLAG_BOLD = 0x20000000;
constexpr DWORD PARAM_FLAG_INTEGER = 0x10000000;      // set by AddParam
constexpr DWORD PARAM_FLAG_BOLD_NONZERO = 0x01000000;  // with PARAM_FLAG_INTEGER

// Style word: bits 0-1 from the creator (either adds a system menu; bit 1:
// the window frees the object when it is destroyed); bit 31 once the user
// moved the window.
constexpr DWORD PARAMEDIT_STYLE_SYSMENU = 0x1;
constexpr DWORD PARAMEDIT_STYLE_OWNED = 0x2;
constexpr DWORD PARAMEDIT_STATE_MOVED = 0x80000000;

// Dialog id of row n's control.
constexpr int PARAMEDIT_FIRST_ID = 500;
// The refresh timer of watched rows.
constexpr UINT_PTR PARAMEDIT_TIMER_ID = 1;
constexpr UINT PARAMEDIT_TIMER_MS = 500;
// Rows per column before the layout wraps.
constexpr int PARAMEDIT_ROWS_PER_COLUMN = 42;
// Bytes of a text field's copy.
constexpr int PARAMEDIT_TEXT_CHARS = 260;

class ParamEdit;

// Called when the window is destroyed: (editor, user data, 1, 0).
using PARAMEDIT_CLOSE_CALLBACK = void (*)(ParamEdit* editor, void* userData, int closing, int reserved);

struct _ParamItem {
  DWORD m_kind;   // low 24 bits of the kind argument
  DWORD m_flags;  // its top 8 bits
  // The variable, the accessor (kinds 9-17), the text itself (kind 8) or the
  // button callback (kind 18).
  void* m_pVar;
  int m_index;
  const char* m_label;  // not copied
  HWND m_hwnd;          // the control with id 500 + index (null for unknown kinds)
  HWND m_hwndLabel;     // the label beside a slider or text field, if any
  DWORD m_mask;
  double m_storedLow;
  double m_storedHigh;
  double m_shownLow;
  double m_shownHigh;
  double m_lastValue;
  void* m_userData;
  ParamEdit* m_pOwner;
  // This row's copy of a text field's text (kinds 8 and 17), from the heap.
  char* m_text;
};

class ParamEdit : public IParamEdit {
 public:
  // The creation steps: registers the class, makes the fonts and the window,
  // places it and puts the editor on the list of open editors.
  ParamEdit(const char* title, DWORD style);
  virtual ~ParamEdit();
  ParamEdit(const ParamEdit&) = delete;
  ParamEdit& operator=(const ParamEdit&) = delete;

  // Adds a row; nothing when the editor has no window.
  void AddParam(DWORD kind, const char* label, void* variable, DWORD mask, double storedLow, double storedHigh,
                double shownLow, double shownHigh, void* userData) override;
  void AddParam(DWORD kind, const char* label, void* variable, DWORD mask, double storedLow, double storedHigh,
                double shownLow, double shownHigh) {
    AddParam(kind, label, variable, mask, storedLow, storedHigh, shownLow, shownHigh, nullptr);
  }
  void AddButton(const char* label, PARAM_CALLBACK callback, void* userData) {
    AddParam(PARAM_KIND_BUTTON, label, reinterpret_cast<void*>(callback), 0, 0, 0, 0, 0, userData);
  }

  HWND GetHWnd() const { return m_hwnd; }
  DWORD GetStyle() const { return m_dwStyle; }
  int GetCount() const { return m_items.GetCount(); }
  const _ParamItem& GetItem(int index) const { return m_items[index]; }
  ParamEdit* GetNext() const { return m_pNext; }
  // Layout settings, to be changed before the first row.
  void SetWidth(int width) { m_iWidth = width; }
  void SetRowHeight(int height) { m_iHeight = height; }
  void SetSingleColumn(int single) { m_bSingleColumn = single; }
  void SetCloseCallback(PARAMEDIT_CLOSE_CALLBACK callback, void* userData) {
    m_pfnClose = callback;
    m_pCloseData = userData;
  }

  // Reads every watched row and shows the ones that changed (the timer's work).
  void Refresh();

  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void Place();
  void FitToControls();

  HWND m_hwnd = nullptr;
  ParamEdit* m_pNext = nullptr;
  DWORD m_dwStyle = 0;
  TVector<_ParamItem> m_items{5, TVector<_ParamItem>::GROWTH_LINEAR};
  int m_iY = 0;
  int m_iWidth = 200;
  int m_bTimer = 0;
  HFONT m_hFont = nullptr;
  HFONT m_hFontBold = nullptr;
  int m_iHeight = 20;
  int m_bSingleColumn = 0;
  PARAMEDIT_CLOSE_CALLBACK m_pfnClose = nullptr;
  void* m_pCloseData = nullptr;
  // Set while a row is being shown, so the field's own change notices are
  // not taken for the user's edits.
  bool m_bShowing = false;
};

// Allocates an editor and makes its window.
ParamEdit* ParamEdit_Open(DWORD style, const char* title);
// Destroys the window if there is one; frees the editor unless its window
// owned it.
void ParamEdit_Close(ParamEdit* editor);
// The newest open editor (the head of the list).
ParamEdit* ParamEdit_First();

// Fills the slot of debugmenu_iface.h: an editor whose window owns it.
IParamEdit* ParamEdit_SlotCreate(const char* title, int style);
