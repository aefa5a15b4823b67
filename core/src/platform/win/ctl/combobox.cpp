#include "core/src/platform/win/ctl/combobox.h"

#include <new>
#include <string>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/ctl/edit.h"
#include "core/src/platform/win/ctl/listbox.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

// The items live in a list box of the combo's own (hidden until opened), so
// the two controls keep one set of rules for texts, values and sorting.
struct Combo {
  HWND list = nullptr;
  HWND edit = nullptr;
  bool dropped = false;
};

constexpr int kEditId = 1001;
constexpr int kDropHeight = 100;

Combo* State(HWND hwnd) { return control_state<Combo>(hwnd); }
bool HasEdit(HWND hwnd) { return (control_style(hwnd) & CBS_TYPEMASK) != CBS_DROPDOWNLIST; }

std::string SelectedText(Combo* c) {
  const LRESULT sel = SendMessageA(c->list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  std::string text(static_cast<std::size_t>(SendMessageA(c->list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0)) + 1,
                   '\0');
  const LRESULT n = SendMessageA(c->list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

void ShowSelection(HWND hwnd, Combo* c) {
  const std::string text = SelectedText(c);
  if (c->edit) SetWindowTextA(c->edit, text.c_str());
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Drop(HWND hwnd, Combo* c, bool open) {
  if (open == c->dropped) return;
  c->dropped = open;
  if (open) {
    notify_parent_command(hwnd, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(hwnd, &r);
    SetWindowPos(c->list, nullptr, r.left, r.bottom, r.right - r.left, kDropHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(c->list, SW_SHOWNA);
  } else {
    ShowWindow(c->list, SW_HIDE);
    notify_parent_command(hwnd, CBN_CLOSEUP);
  }
}

// The drop-down list: its own notices come to the combo, which passes a
// choice on as its own and closes.
LRESULT ListOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = State(hwnd);
  if (msg == WM_COMMAND && c && reinterpret_cast<HWND>(lParam) == c->list && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowSelection(hwnd, c);
    notify_parent_command(hwnd, CBN_SELCHANGE);
    Drop(hwnd, c, false);
    return 0;
  }
  if (msg == WM_COMMAND && c && reinterpret_cast<HWND>(lParam) == c->edit && HIWORD(wParam) == EN_CHANGE) {
    DefWindowProcA(hwnd, WM_SETTEXT, 0, 0);
    notify_parent_command(hwnd, CBN_EDITCHANGE);
    return 0;
  }
  return 0;
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  gdi::FillRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
  gdi::FrameRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_BTNSHADOW));
  const int arrow = r.bottom - r.top;
  RECT button = {r.right - arrow, r.top, r.right, r.bottom};
  gdi::FillRect(dc, &button, gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_BTNTEXT));
  gdi::DrawTextA(dc, "v", 1, &button, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  if (!HasEdit(hwnd)) {
    char text[256];
    const int n = GetWindowTextA(hwnd, text, sizeof text);
    RECT shown = {r.left + 3, r.top, r.right - arrow - 2, r.bottom};
    gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_WINDOWTEXT));
    gdi::DrawTextA(dc, text, n, &shown, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  }
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = State(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      return control_state_lifetime<Combo>(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      if (!c) return -1;
      const DWORD sort = (control_style(hwnd) & CBS_SORT) ? LBS_SORT : 0;
      // Owned by the combo, so the list can hang below it outside the parent.
      c->list = CreateWindowExA(WS_EX_TOOLWINDOW, WC_LISTBOXA, "", WS_POPUP | WS_BORDER | LBS_NOTIFY | sort, 0, 0, 10,
                                kDropHeight, hwnd, nullptr, nullptr, nullptr);
      if (!c->list) return -1;
      if (HasEdit(hwnd)) {
        RECT r;
        GetClientRect(hwnd, &r);
        c->edit =
            CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, r.right - (r.bottom - r.top),
                            r.bottom, hwnd, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kEditId)), nullptr, nullptr);
      }
      return 0;
    }
    case WM_DESTROY:
      if (c && c->list) {
        DestroyWindow(c->list);
        c->list = nullptr;
      }
      return 0;
    case WM_NCDESTROY:
      return control_state_lifetime<Combo>(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
      return ListOwnerProc(hwnd, msg, wParam, lParam);
    case CB_ADDSTRING:
      return c ? SendMessageA(c->list, LB_ADDSTRING, wParam, lParam) : CB_ERR;
    case CB_INSERTSTRING:
      return c ? SendMessageA(c->list, LB_INSERTSTRING, wParam, lParam) : CB_ERR;
    case CB_DELETESTRING: {
      if (!c) return CB_ERR;
      const LRESULT r = SendMessageA(c->list, LB_DELETESTRING, wParam, lParam);
      ShowSelection(hwnd, c);
      return r;
    }
    case CB_RESETCONTENT:
      if (c) {
        SendMessageA(c->list, LB_RESETCONTENT, 0, 0);
        ShowSelection(hwnd, c);
      }
      return 0;
    case CB_GETCOUNT:
      return c ? SendMessageA(c->list, LB_GETCOUNT, 0, 0) : 0;
    case CB_GETCURSEL:
      return c ? SendMessageA(c->list, LB_GETCURSEL, 0, 0) : CB_ERR;
    case CB_SETCURSEL: {
      if (!c) return CB_ERR;
      const LRESULT r = SendMessageA(c->list, LB_SETCURSEL, wParam, 0);
      ShowSelection(hwnd, c);
      return r;
    }
    case CB_GETLBTEXT:
      return c ? SendMessageA(c->list, LB_GETTEXT, wParam, lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
      return c ? SendMessageA(c->list, LB_GETTEXTLEN, wParam, lParam) : CB_ERR;
    case CB_GETITEMDATA:
      return c ? SendMessageA(c->list, LB_GETITEMDATA, wParam, lParam) : CB_ERR;
    case CB_SETITEMDATA:
      return c ? SendMessageA(c->list, LB_SETITEMDATA, wParam, lParam) : CB_ERR;
    case CB_FINDSTRINGEXACT:
      return c ? SendMessageA(c->list, LB_FINDSTRINGEXACT, wParam, lParam) : CB_ERR;
    case CB_SHOWDROPDOWN:
      if (c) Drop(hwnd, c, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c && c->dropped ? TRUE : FALSE;
    case WM_SETTEXT:
      if (c && c->edit) SetWindowTextA(c->edit, reinterpret_cast<const char*>(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (c && c->edit) return SendMessageA(c->edit, msg, wParam, lParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (c && IsWindowEnabled(hwnd)) {
        SetFocus(c->edit ? c->edit : hwnd);
        Drop(hwnd, c, !c->dropped);
      }
      return 0;
    case WM_KEYDOWN:
      if (c && (wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN))) {
        const LRESULT count = SendMessageA(c->list, LB_GETCOUNT, 0, 0);
        const LRESULT sel = SendMessageA(c->list, LB_GETCURSEL, 0, 0);
        const LRESULT next =
            count > 0 ? list_key_target(wParam, static_cast<int>(sel), static_cast<int>(count) - 1, 0) : -1;
        if (next >= 0 && next != sel) {
          SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
          ShowSelection(hwnd, c);
          notify_parent_command(hwnd, CBN_SELCHANGE);
        }
      } else if (c && (wParam == static_cast<WPARAM>(VK_ESCAPE) || wParam == static_cast<WPARAM>(VK_RETURN))) {
        Drop(hwnd, c, false);
      }
      return 0;
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool combobox_register_class() {
  return register_control_class(WC_COMBOBOXA, &ComboProc, sizeof(LONG_PTR), CS_DBLCLKS);
}

}  // namespace plat::win::ctl
