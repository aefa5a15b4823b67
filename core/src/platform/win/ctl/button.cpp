#include "core/src/platform/win/ctl/button.h"

#include <cstring>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

// Window words: the check state and the pushed (held) flag.
constexpr int kCheckWord = 0;
constexpr int kPushedWord = sizeof(LONG_PTR);
constexpr int kExtraBytes = 2 * sizeof(LONG_PTR);

DWORD Kind(HWND hwnd) { return control_style(hwnd) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

void SetCheck(HWND hwnd, WPARAM state) {
  if (GetWindowLongPtrA(hwnd, kCheckWord) == static_cast<LONG_PTR>(state)) return;
  SetWindowLongPtrA(hwnd, kCheckWord, static_cast<LONG_PTR>(state));
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The automatic radio buttons of the button's group (siblings from the
// group's first window up to the next WS_GROUP) are cleared.
void ClearGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HWND first = hwnd;
  while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (GetWindowLongA(w, GWL_STYLE) & WS_GROUP)) break;
    if (w != hwnd && Kind(w) == BS_AUTORADIOBUTTON) SetCheck(w, BST_UNCHECKED);
  }
}

void Click(HWND hwnd) {
  const DWORD kind = Kind(hwnd);
  if (kind == BS_AUTOCHECKBOX) {
    SetCheck(hwnd, GetWindowLongPtrA(hwnd, kCheckWord) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (kind == BS_AUTO3STATE) {
    SetCheck(hwnd, static_cast<WPARAM>((GetWindowLongPtrA(hwnd, kCheckWord) + 1) % 3));
  } else if (kind == BS_AUTORADIOBUTTON) {
    ClearGroup(hwnd);
    SetCheck(hwnd, BST_CHECKED);
  }
  notify_parent_command(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  char text[256];
  const int length = GetWindowTextA(hwnd, text, sizeof text);
  const DWORD style = control_style(hwnd);
  const DWORD kind = style & BS_TYPEMASK;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::GetSysColor(IsWindowEnabled(hwnd) ? gdi::COLOR_BTNTEXT : gdi::COLOR_GRAYTEXT));
  if (kind == BS_GROUPBOX) {
    RECT frame = r;
    frame.top += 6;
    gdi::FrameRect(dc, &frame, gdi::GetSysColorBrush(gdi::COLOR_BTNSHADOW));
    RECT label = {r.left + 8, r.top, r.right - 8, r.top + 14};
    gdi::DrawTextA(dc, text, length, &label, gdi::DT_LEFT | gdi::DT_SINGLELINE);
  } else if (IsCheck(kind) || IsRadio(kind)) {
    gdi::FillRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
    const int box = 13;
    const int top = (r.top + r.bottom - box) / 2;
    RECT mark = {r.left, top, r.left + box, top + box};
    gdi::FillRect(dc, &mark, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
    gdi::FrameRect(dc, &mark, gdi::GetSysColorBrush(gdi::COLOR_BTNSHADOW));
    if (GetWindowLongPtrA(hwnd, kCheckWord) != BST_UNCHECKED) {
      RECT inner = {mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
      gdi::FillRect(dc, &inner, gdi::GetSysColorBrush(gdi::COLOR_WINDOWTEXT));
    }
    RECT label = {r.left + box + 4, r.top, r.right, r.bottom};
    gdi::DrawTextA(dc, text, length, &label, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  } else {
    const bool pushed = GetWindowLongPtrA(hwnd, kPushedWord) != 0;
    gdi::FillRect(dc, &r, gdi::GetSysColorBrush(pushed ? gdi::COLOR_BTNSHADOW : gdi::COLOR_BTNFACE));
    gdi::FrameRect(dc, &r,
                   gdi::GetSysColorBrush(kind == BS_DEFPUSHBUTTON ? gdi::COLOR_WINDOWFRAME : gdi::COLOR_BTNSHADOW));
    const UINT format = (style & BS_MULTILINE) ? gdi::DT_CENTER | gdi::DT_WORDBREAK
                                               : gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE;
    gdi::DrawTextA(dc, text, length, &r, format);
  }
}

void SetPushed(HWND hwnd, bool pushed) {
  if ((GetWindowLongPtrA(hwnd, kPushedWord) != 0) == pushed) return;
  SetWindowLongPtrA(hwnd, kPushedWord, pushed ? 1 : 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      return 0;
    case BM_GETCHECK:
      return IsCheck(Kind(hwnd)) || IsRadio(Kind(hwnd)) ? GetWindowLongPtrA(hwnd, kCheckWord) : 0;
    case BM_SETCHECK:
      if (IsCheck(Kind(hwnd)) || IsRadio(Kind(hwnd))) SetCheck(hwnd, wParam > BST_INDETERMINATE ? BST_CHECKED : wParam);
      return 0;
    case BM_GETSTATE:
      return GetWindowLongPtrA(hwnd, kCheckWord) | (GetWindowLongPtrA(hwnd, kPushedWord) ? BST_PUSHED : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case BM_CLICK:
      if (Kind(hwnd) != BS_GROUPBOX && IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (Kind(hwnd) == BS_GROUPBOX) return 0;
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) SetPushed(hwnd, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        const bool pushed = GetWindowLongPtrA(hwnd, kPushedWord) != 0;
        SetPushed(hwnd, false);
        ReleaseCapture();
        if (pushed && Inside(hwnd, lParam)) Click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      SetPushed(hwnd, false);
      return 0;
    case WM_KEYUP:
      if (wParam == 0x20 /* VK_SPACE */ && Kind(hwnd) != BS_GROUPBOX) Click(hwnd);
      return 0;
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool button_register_class() { return register_control_class(WC_BUTTONA, &ButtonProc, kExtraBytes, CS_DBLCLKS); }

}  // namespace plat::win::ctl
