#include "core/src/platform/win/ctl/listbox.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

constexpr int kItemHeight = 16;
// Texts are kept up to this many bytes, as the system's are.
constexpr std::size_t kTextLimit = 32767;

struct Item {
  std::string text;
  LPARAM data = 0;
};

struct ListBox {
  std::vector<Item> items;
  int selected = -1;
  int top = 0;
};

ListBox* State(HWND hwnd) { return control_state<ListBox>(hwnd); }

int FoldCompare(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int VisibleRows(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int rows = (r.bottom - r.top) / kItemHeight;
  return rows > 0 ? rows : 1;
}

void EnsureVisible(HWND hwnd, ListBox* s) {
  if (s->selected < 0) return;
  const int rows = VisibleRows(hwnd);
  if (s->selected < s->top) s->top = s->selected;
  if (s->selected >= s->top + rows) s->top = s->selected - rows + 1;
}

void Notify(HWND hwnd, WORD code) {
  if (control_style(hwnd) & LBS_NOTIFY) notify_parent_command(hwnd, code);
}

// A selection made by the user (mouse or keys): notified when it changed.
void UserSelect(HWND hwnd, ListBox* s, int index) {
  if (s->items.empty()) return;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(s->items.size())) index = static_cast<int>(s->items.size()) - 1;
  if (index == s->selected) return;
  s->selected = index;
  EnsureVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, LBN_SELCHANGE);
}

LRESULT Insert(HWND hwnd, ListBox* s, int index, const char* text) {
  Item item;
  if (text) item.text.assign(text, strnlen(text, kTextLimit));
  if (index < 0 || index > static_cast<int>(s->items.size())) index = static_cast<int>(s->items.size());
  try {
    s->items.insert(s->items.begin() + index, std::move(item));
  } catch (const std::bad_alloc&) {
    return LB_ERRSPACE;
  }
  if (s->selected >= index) ++s->selected;
  InvalidateRect(hwnd, nullptr, TRUE);
  return index;
}

void Paint(HWND hwnd, const ListBox* s, HDC dc) {
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  gdi::FillRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (int i = s->top, y = r.top; i < static_cast<int>(s->items.size()) && y < r.bottom; ++i, y += kItemHeight) {
    RECT row = {r.left, y, r.right, y + kItemHeight};
    const bool selected = i == s->selected;
    if (selected) gdi::FillRect(dc, &row, gdi::GetSysColorBrush(gdi::COLOR_HIGHLIGHT));
    gdi::SetTextColor(dc, gdi::GetSysColor(selected ? gdi::COLOR_HIGHLIGHTTEXT : gdi::COLOR_WINDOWTEXT));
    RECT text = {row.left + 2, row.top, row.right - 2, row.bottom};
    const Item& item = s->items[static_cast<std::size_t>(i)];
    gdi::DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                   gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  }
}

bool ValidIndex(const ListBox* s, WPARAM index) { return s && index < s->items.size(); }

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* s = State(hwnd);
  switch (msg) {
    case WM_NCCREATE:
    case WM_NCDESTROY:
      return control_state_lifetime<ListBox>(hwnd, msg, wParam, lParam);
    case LB_ADDSTRING: {
      if (!s) return LB_ERR;
      const char* text = reinterpret_cast<const char*>(lParam);
      int at = static_cast<int>(s->items.size());
      if (control_style(hwnd) & LBS_SORT) {
        const std::string t = text ? text : "";
        at = 0;
        while (at < static_cast<int>(s->items.size()) &&
               FoldCompare(s->items[static_cast<std::size_t>(at)].text, t) <= 0)
          ++at;
      }
      return Insert(hwnd, s, at, text);
    }
    case LB_INSERTSTRING:
      if (!s) return LB_ERR;
      if (static_cast<int>(wParam) > static_cast<int>(s->items.size())) return LB_ERR;
      return Insert(hwnd, s, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      if (!ValidIndex(s, wParam)) return LB_ERR;
      s->items.erase(s->items.begin() + static_cast<long>(wParam));
      if (s->selected == static_cast<int>(wParam))
        s->selected = -1;
      else if (s->selected > static_cast<int>(wParam))
        --s->selected;
      if (s->top >= static_cast<int>(s->items.size()))
        s->top = s->items.empty() ? 0 : static_cast<int>(s->items.size()) - 1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(s->items.size());
    case LB_RESETCONTENT:
      if (s) {
        s->items.clear();
        s->selected = -1;
        s->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case LB_SETCURSEL:
      if (!s) return LB_ERR;
      if (!ValidIndex(s, wParam)) {
        s->selected = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<int>(wParam) == -1 ? 0 : LB_ERR;
      }
      s->selected = static_cast<int>(wParam);
      EnsureVisible(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return s->selected;
    case LB_GETCURSEL:
      return s && s->selected >= 0 ? s->selected : LB_ERR;
    case LB_GETTEXT:
      if (!ValidIndex(s, wParam) || !lParam) return LB_ERR;
      {
        const std::string& text = s->items[wParam].text;
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
      }
    case LB_GETTEXTLEN:
      return ValidIndex(s, wParam) ? static_cast<LRESULT>(s->items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
      return s ? static_cast<LRESULT>(s->items.size()) : 0;
    case LB_FINDSTRINGEXACT: {
      if (!s || !lParam) return LB_ERR;
      const std::string t = reinterpret_cast<const char*>(lParam);
      const int n = static_cast<int>(s->items.size());
      const int start = static_cast<int>(wParam) < n ? static_cast<int>(wParam) + 1 : 0;
      for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (FoldCompare(s->items[static_cast<std::size_t>(i)].text, t) == 0) return i;
      }
      return LB_ERR;
    }
    case LB_GETTOPINDEX:
      return s ? s->top : 0;
    case LB_SETTOPINDEX:
      if (!ValidIndex(s, wParam)) return LB_ERR;
      s->top = static_cast<int>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMDATA:
      return ValidIndex(s, wParam) ? s->items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!ValidIndex(s, wParam)) return LB_ERR;
      s->items[wParam].data = lParam;
      return 0;
    case LB_GETITEMHEIGHT:
      return kItemHeight;
    case WM_GETDLGCODE:
      return 0x0001;  // DLGC_WANTARROWS
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s) return 0;
      SetFocus(hwnd);
      const int index = s->top + GET_Y_LPARAM(lParam) / kItemHeight;
      if (index >= static_cast<int>(s->items.size())) return 0;
      UserSelect(hwnd, s, index);
      if (msg == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s || s->items.empty()) return 0;
      const int last = static_cast<int>(s->items.size()) - 1;
      const int next = list_key_target(wParam, s->selected, last, VisibleRows(hwnd));
      if (next >= 0) UserSelect(hwnd, s, next);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      if (!s) return 0;
      const int step = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3;
      int top = s->top + step;
      const int maxTop = static_cast<int>(s->items.size()) - VisibleRows(hwnd);
      if (top > maxTop) top = maxTop;
      if (top < 0) top = 0;
      if (top != s->top) {
        s->top = top;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool listbox_register_class() {
  return register_control_class(WC_LISTBOXA, &ListBoxProc, sizeof(LONG_PTR), CS_DBLCLKS);
}

}  // namespace plat::win::ctl
