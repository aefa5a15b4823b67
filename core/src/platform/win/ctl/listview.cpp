#include "core/src/platform/win/ctl/listview.h"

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

constexpr int kRowHeight = 16;
constexpr int kDefaultColumnWidth = 80;
constexpr std::size_t kTextLimit = 1024;

struct Row {
  std::vector<std::string> texts;  // [0] the item, then its sub-items
  LPARAM data = 0;
  UINT state = 0;
};

struct Column {
  std::string title;
  int width = kDefaultColumnWidth;
};

struct ListView {
  std::vector<Row> rows;
  std::vector<Column> columns;
  int top = 0;
};

ListView* State(HWND hwnd) { return control_state<ListView>(hwnd); }
bool IsReport(HWND hwnd) { return (control_style(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }
bool HasHeader(HWND hwnd) { return IsReport(hwnd) && !(control_style(hwnd) & LVS_NOCOLUMNHEADER); }
bool Valid(const ListView* s, int index) { return s && index >= 0 && index < static_cast<int>(s->rows.size()); }

std::string Bounded(const char* text) { return text ? std::string(text, strnlen(text, kTextLimit)) : std::string(); }

NMHDR Header(HWND hwnd, UINT code) {
  return NMHDR{hwnd, static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID)), code};
}

LRESULT Notify(HWND hwnd, NMHDR* header) {
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

void SetState(HWND hwnd, ListView* s, int index, UINT state, UINT mask) {
  Row& row = s->rows[static_cast<std::size_t>(index)];
  const UINT old = row.state;
  row.state = (row.state & ~mask) | (state & mask);
  if (row.state == old) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  NMLISTVIEW nm{Header(hwnd, LVN_ITEMCHANGED), index, 0, row.state, old, LVIF_STATE, {0, 0}, row.data};
  Notify(hwnd, &nm.hdr);
}

int Selected(const ListView* s) {
  for (std::size_t i = 0; i < s->rows.size(); ++i)
    if (s->rows[i].state & LVIS_SELECTED) return static_cast<int>(i);
  return -1;
}

int VisibleRows(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int rows = (r.bottom - r.top - (HasHeader(hwnd) ? kRowHeight : 0)) / kRowHeight;
  return rows > 0 ? rows : 1;
}

void EnsureVisible(HWND hwnd, ListView* s, int index) {
  if (!Valid(s, index)) return;
  const int rows = VisibleRows(hwnd);
  if (index < s->top) s->top = index;
  if (index >= s->top + rows) s->top = index - rows + 1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Single selection: the new item is selected and focused, the others not.
void Select(HWND hwnd, ListView* s, int index) {
  for (int i = 0; i < static_cast<int>(s->rows.size()); ++i)
    if (i != index) SetState(hwnd, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (Valid(s, index)) {
    SetState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(hwnd, s, index);
  }
}

int RowAt(HWND hwnd, const ListView* s, int y) {
  if (HasHeader(hwnd)) y -= kRowHeight;
  if (y < 0) return -1;
  const int index = s->top + y / kRowHeight;
  return Valid(s, index) ? index : -1;
}

LRESULT Insert(HWND hwnd, ListView* s, const LVITEMA* item) {
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  row.texts.push_back((item->mask & LVIF_TEXT) ? Bounded(item->pszText) : std::string());
  if (item->mask & LVIF_PARAM) row.data = item->lParam;
  const bool select = (item->mask & LVIF_STATE) && (item->state & item->stateMask & LVIS_SELECTED);
  int at = item->iItem;
  if (at < 0 || at > static_cast<int>(s->rows.size())) at = static_cast<int>(s->rows.size());
  try {
    s->rows.insert(s->rows.begin() + at, std::move(row));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (select) Select(hwnd, s, at);
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

bool SetText(ListView* s, int index, int sub, const char* text) {
  if (!Valid(s, index) || sub < 0 || sub > 255) return false;
  auto& texts = s->rows[static_cast<std::size_t>(index)].texts;
  if (static_cast<int>(texts.size()) <= sub) texts.resize(static_cast<std::size_t>(sub) + 1);
  texts[static_cast<std::size_t>(sub)] = Bounded(text);
  return true;
}

int CopyText(const ListView* s, int index, LVITEMA* item) {
  if (!item->pszText || item->cchTextMax <= 0) return 0;
  const auto& texts = s->rows[static_cast<std::size_t>(index)].texts;
  const std::string empty;
  const std::string& text = item->iSubItem >= 0 && item->iSubItem < static_cast<int>(texts.size())
                                ? texts[static_cast<std::size_t>(item->iSubItem)]
                                : empty;
  const std::size_t n = text.size() < static_cast<std::size_t>(item->cchTextMax - 1)
                            ? text.size()
                            : static_cast<std::size_t>(item->cchTextMax - 1);
  std::memcpy(item->pszText, text.data(), n);
  item->pszText[n] = '\0';
  return static_cast<int>(n);
}

void Paint(HWND hwnd, const ListView* s, HDC dc) {
  if (!s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  gdi::FillRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_WINDOW));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  const bool report = IsReport(hwnd);
  const UINT format = gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS;
  int y = r.top;
  if (HasHeader(hwnd)) {
    RECT header = {r.left, y, r.right, y + kRowHeight};
    gdi::FillRect(dc, &header, gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
    gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_BTNTEXT));
    int x = r.left;
    for (const Column& c : s->columns) {
      RECT cell = {x + 2, y, x + c.width - 2, y + kRowHeight};
      gdi::DrawTextA(dc, c.title.c_str(), static_cast<int>(c.title.size()), &cell, format);
      x += c.width;
    }
    y += kRowHeight;
  }
  for (int i = s->top; i < static_cast<int>(s->rows.size()) && y < r.bottom; ++i, y += kRowHeight) {
    const Row& row = s->rows[static_cast<std::size_t>(i)];
    const bool selected =
        (row.state & LVIS_SELECTED) && (GetFocus() == hwnd || (control_style(hwnd) & LVS_SHOWSELALWAYS));
    RECT line = {r.left, y, r.right, y + kRowHeight};
    if (selected) gdi::FillRect(dc, &line, gdi::GetSysColorBrush(gdi::COLOR_HIGHLIGHT));
    gdi::SetTextColor(dc, gdi::GetSysColor(selected ? gdi::COLOR_HIGHLIGHTTEXT : gdi::COLOR_WINDOWTEXT));
    const std::size_t cells = report ? (s->columns.empty() ? 1 : s->columns.size()) : 1;
    int x = r.left;
    for (std::size_t c = 0; c < cells && c < row.texts.size(); ++c) {
      const int width = report && c < s->columns.size() ? s->columns[c].width : r.right - r.left;
      RECT cell = {x + 2, y, x + width - 2, y + kRowHeight};
      gdi::DrawTextA(dc, row.texts[c].c_str(), static_cast<int>(row.texts[c].size()), &cell, format);
      x += width;
    }
  }
}

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListView* s = State(hwnd);
  switch (msg) {
    case WM_NCCREATE:
    case WM_NCDESTROY:
      return control_state_lifetime<ListView>(hwnd, msg, wParam, lParam);
    case LVM_GETITEMCOUNT:
      return s ? static_cast<LRESULT>(s->rows.size()) : 0;
    case LVM_INSERTITEMA:
      return s ? Insert(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_DELETEITEM:
      if (!Valid(s, static_cast<int>(wParam))) return FALSE;
      s->rows.erase(s->rows.begin() + static_cast<long>(wParam));
      if (s->top > 0 && s->top >= static_cast<int>(s->rows.size())) --s->top;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_DELETEALLITEMS:
      if (s) {
        s->rows.clear();
        s->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return TRUE;
    case LVM_INSERTCOLUMNA: {
      const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!s || !column) return -1;
      Column c;
      if (column->mask & LVCF_TEXT) c.title = Bounded(column->pszText);
      if (column->mask & LVCF_WIDTH) c.width = column->cx;
      int at = static_cast<int>(wParam);
      if (at < 0 || at > static_cast<int>(s->columns.size())) at = static_cast<int>(s->columns.size());
      s->columns.insert(s->columns.begin() + at, std::move(c));
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case LVM_SETITEMA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !Valid(s, item->iItem)) return FALSE;
      if ((item->mask & LVIF_TEXT) && !SetText(s, item->iItem, item->iSubItem, item->pszText)) return FALSE;
      if (item->iSubItem == 0) {
        if (item->mask & LVIF_PARAM) s->rows[static_cast<std::size_t>(item->iItem)].data = item->lParam;
        if (item->mask & LVIF_STATE) {
          if (item->stateMask & item->state & LVIS_SELECTED)
            Select(hwnd, s, item->iItem);
          else
            SetState(hwnd, s, item->iItem, item->state, item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED));
        }
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !Valid(s, item->iItem)) return FALSE;
      const Row& row = s->rows[static_cast<std::size_t>(item->iItem)];
      if (item->mask & LVIF_TEXT) CopyText(s, item->iItem, item);
      if (item->mask & LVIF_PARAM) item->lParam = row.data;
      if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      return TRUE;
    }
    case LVM_SETITEMTEXTA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !SetText(s, static_cast<int>(wParam), item->iSubItem, item->pszText)) return FALSE;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !Valid(s, static_cast<int>(wParam))) return 0;
      return CopyText(s, static_cast<int>(wParam), item);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!s || !item) return FALSE;
      const int index = static_cast<int>(wParam);
      const UINT mask = item->stateMask & (LVIS_SELECTED | LVIS_FOCUSED);
      if (index == -1) {
        // Selecting every item is not possible with one selection.
        if (item->state & mask & LVIS_SELECTED) return FALSE;
        for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) SetState(hwnd, s, i, item->state, mask);
        return TRUE;
      }
      if (!Valid(s, index)) return FALSE;
      if (item->state & mask & LVIS_SELECTED)
        Select(hwnd, s, index);
      else
        SetState(hwnd, s, index, item->state, mask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return Valid(s, static_cast<int>(wParam)) ? s->rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: {
      if (!s) return -1;
      const UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      for (int i = static_cast<int>(wParam) + 1; i < static_cast<int>(s->rows.size()); ++i)
        if ((s->rows[static_cast<std::size_t>(i)].state & flags) == flags) return i;
      return -1;
    }
    case LVM_ENSUREVISIBLE:
      if (!Valid(s, static_cast<int>(wParam))) return FALSE;
      EnsureVisible(hwnd, s, static_cast<int>(wParam));
      return TRUE;
    case WM_GETDLGCODE:
      return 0x0001;  // DLGC_WANTARROWS
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s) return 0;
      SetFocus(hwnd);
      const int index = RowAt(hwnd, s, GET_Y_LPARAM(lParam));
      if (index >= 0) Select(hwnd, s, index);
      NMITEMACTIVATE nm{Header(hwnd, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK),
                        index,
                        0,
                        0,
                        0,
                        0,
                        {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                        0,
                        0};
      Notify(hwnd, &nm.hdr);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s) return 0;
      NMLVKEYDOWN nm{Header(hwnd, LVN_KEYDOWN), static_cast<WORD>(wParam), 0};
      Notify(hwnd, &nm.hdr);
      if (!IsWindow(hwnd) || s->rows.empty()) return 0;
      const int current = Selected(s);
      const int next = list_key_target(wParam, current, static_cast<int>(s->rows.size()) - 1, 0);
      if (next >= 0 && next != current) Select(hwnd, s, next);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool listview_register_class() {
  return register_control_class(WC_LISTVIEWA, &ListViewProc, sizeof(LONG_PTR), CS_DBLCLKS);
}

}  // namespace plat::win::ctl
