#include "core/src/api/window/paramedit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/src/api/debugr.h"
#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/ctl/edit.h"
#include "core/src/platform/win/ctl/static.h"
#include "core/src/platform/win/ctl/trackbar.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/timer.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/mainwindow_iface.h"

using namespace plat::win;
using namespace plat::win::ctl;

#define ASSERT_PRIMARY_THREAD() OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!")

namespace {

constexpr char kClassName[] = "ParamEdit";
// Float rows slide over this many steps.
constexpr int kFloatSliderLow = 1;
constexpr int kFloatSliderHigh = 10000;

struct State {
  ParamEdit* first = nullptr;  // the newest editor first
  bool classRegistered = false;
};

State& state() {
  static State s;
  return s;
}

// A row's value: a number, or for text rows the text.
struct Value {
  double number = 0.0;
  const char* text = nullptr;
};

DWORD base_kind(DWORD kind) { return (kind >= 9 && kind <= 17) ? kind - 9 : kind; }
bool is_accessor(DWORD kind) { return kind >= 9 && kind <= 17; }
bool is_check(DWORD kind) { return base_kind(kind) == 4 || base_kind(kind) == 5; }
bool is_text(DWORD kind) { return base_kind(kind) == 8; }
bool is_float(DWORD kind) { return base_kind(kind) == 6 || base_kind(kind) == 7; }
bool is_slider_kind(DWORD kind) { return kind <= 17 && !is_check(kind) && !is_text(kind); }
bool read_only(const _ParamItem& item) { return (item.m_flags & PARAM_FLAG_READ_ONLY) != 0; }

// The value of a kind 0-8 variable, whichever way it is reached.
union Raw {
  std::int16_t s16;
  std::uint16_t u16;
  std::int32_t s32;
  std::uint32_t u32;
  float f;
  double d;
  std::uintptr_t text;
};

double raw_number(DWORD base, const Raw& r) {
  switch (base) {
    case 0: return r.s16;
    case 1: return r.u16;
    case 2: return r.s32;
    case 3: return r.u32;
    case 4: return r.u16;
    case 5: return r.u32;
    case 6: return r.f;
    case 7: return r.d;
    default: return 0.0;
  }
}

// A double toward zero into the integer range; out-of-range and NaN values
// would be undefined to convert.
template <typename T>
T to_integer(double v) {
  if (std::isnan(v)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (v <= lo) return std::numeric_limits<T>::min();
  if (v >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

double map_range(double v, double fromLow, double fromHigh, double toLow, double toHigh) {
  // An empty range maps everything to its low end instead of dividing by zero.
  if (fromHigh == fromLow) return toLow;
  return toLow + (v - fromLow) * (toHigh - toLow) / (fromHigh - fromLow);
}

void read_raw(const _ParamItem& item, Raw* out) {
  std::memset(out, 0, sizeof *out);
  if (!item.m_pVar) return;
  const DWORD base = base_kind(item.m_kind);
  if (is_accessor(item.m_kind)) {
    reinterpret_cast<PARAM_CALLBACK>(item.m_pVar)(item.m_userData, 0, out);
    return;
  }
  switch (base) {
    case 0:
    case 1:
    case 4: std::memcpy(&out->u16, item.m_pVar, sizeof out->u16); break;
    case 2:
    case 3:
    case 5: std::memcpy(&out->u32, item.m_pVar, sizeof out->u32); break;
    case 6: std::memcpy(&out->f, item.m_pVar, sizeof out->f); break;
    case 7: std::memcpy(&out->d, item.m_pVar, sizeof out->d); break;
    default: break;
  }
}

void write_raw(_ParamItem& item, Raw& in) {
  if (!item.m_pVar) return;
  if (is_accessor(item.m_kind)) {
    reinterpret_cast<PARAM_CALLBACK>(item.m_pVar)(item.m_userData, 1, &in);
    return;
  }
  switch (base_kind(item.m_kind)) {
    case 0:
    case 1:
    case 4: std::memcpy(item.m_pVar, &in.u16, sizeof in.u16); break;
    case 2:
    case 3:
    case 5: std::memcpy(item.m_pVar, &in.u32, sizeof in.u32); break;
    case 6: std::memcpy(item.m_pVar, &in.f, sizeof in.f); break;
    case 7: std::memcpy(item.m_pVar, &in.d, sizeof in.d); break;
    default: break;
  }
}

Value read_variable(const _ParamItem& item) {
  Value v;
  const DWORD base = base_kind(item.m_kind);
  if (base == 8) {
    if (item.m_kind == 8) {
      v.text = static_cast<const char*>(item.m_pVar);
    } else {
      Raw r;
      read_raw(item, &r);
      v.text = reinterpret_cast<const char*>(r.text);
    }
    return v;
  }
  Raw r;
  read_raw(item, &r);
  if (base == 4 || base == 5) {
    const std::uint32_t bits = base == 4 ? r.u16 : r.u32;
    v.number = (bits & item.m_mask) ? 1.0 : 0.0;
    return v;
  }
  double x = raw_number(base, r);
  const double lo = std::min(item.m_storedLow, item.m_storedHigh);
  const double hi = std::max(item.m_storedLow, item.m_storedHigh);
  if (!std::isnan(x)) x = std::clamp(x, lo, hi);
  v.number = map_range(x, item.m_storedLow, item.m_storedHigh, item.m_shownLow, item.m_shownHigh);
  return v;
}

void write_variable(_ParamItem& item, const Value& v) {
  const DWORD base = base_kind(item.m_kind);
  if (base == 8) {
    if (item.m_kind == 8) {
      item.m_pVar = const_cast<char*>(v.text);
    } else {
      Raw r{};
      r.text = reinterpret_cast<std::uintptr_t>(v.text);
      write_raw(item, r);
    }
    return;
  }
  Raw r;
  if (base == 4 || base == 5) {
    read_raw(item, &r);
    if (base == 4) {
      r.u16 = static_cast<std::uint16_t>(v.number != 0.0 ? (r.u16 | item.m_mask) : (r.u16 & ~item.m_mask));
    } else {
      r.u32 = v.number != 0.0 ? (r.u32 | item.m_mask) : (r.u32 & ~item.m_mask);
    }
    write_raw(item, r);
    return;
  }
  std::memset(&r, 0, sizeof r);
  const double stored = map_range(v.number, item.m_shownLow, item.m_shownHigh, item.m_storedLow, item.m_storedHigh);
  switch (base) {
    case 0: r.s16 = static_cast<std::int16_t>(to_integer<std::int32_t>(stored)); break;
    case 1: r.u16 = static_cast<std::uint16_t>(to_integer<std::int64_t>(stored)); break;
    case 2: r.s32 = to_integer<std::int32_t>(stored); break;
    case 3: r.u32 = static_cast<std::uint32_t>(to_integer<std::int64_t>(stored)); break;
    case 6: r.f = static_cast<float>(stored); break;
    case 7: r.d = stored; break;
    default: return;
  }
  write_raw(item, r);
}

void slider_range(const _ParamItem& item, double* low, double* high) {
  if (is_float(item.m_kind)) {
    *low = kFloatSliderLow;
    *high = kFloatSliderHigh;
  } else {
    *low = item.m_storedLow;
    *high = item.m_storedHigh;
  }
}

bool has_slider(const _ParamItem& item) { return is_slider_kind(item.m_kind) && !read_only(item); }

Value read_control(_ParamItem& item) {
  Value v;
  if (!item.m_hwnd) return v;
  if (is_check(item.m_kind)) {
    v.number = SendMessageA(item.m_hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1.0 : 0.0;
  } else if (is_text(item.m_kind)) {
    if (item.m_text) {
      GetWindowTextA(item.m_hwnd, item.m_text, PARAMEDIT_TEXT_CHARS);
      v.text = item.m_text;
    }
  } else if (has_slider(item)) {
    double lo, hi;
    slider_range(item, &lo, &hi);
    const double pos = static_cast<double>(SendMessageA(item.m_hwnd, TBM_GETPOS, 0, 0));
    v.number = map_range(pos, lo, hi, item.m_shownLow, item.m_shownHigh);
  }
  return v;
}

// The small-caption font of the system's non-client metrics.
HFONT make_caption_font(LONG weight) {
  plat::gdi::LOGFONTA lf{};
  lf.lfHeight = -11;
  lf.lfWeight = weight;
  lf.lfCharSet = plat::gdi::DEFAULT_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
  return plat::gdi::CreateFontIndirectA(&lf);
}

bool register_class() {
  State& st = state();
  if (st.classRegistered) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ParamEdit::WndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(plat::gdi::COLOR_BTNFACE + 1));
  wc.lpszClassName = kClassName;
  if (!RegisterClassExA(&wc)) {
    WNDCLASSEXA existing{};
    if (!GetClassInfoExA(nullptr, kClassName, &existing)) return false;
  }
  st.classRegistered = true;
  return true;
}

bool on_desktop(POINT pt) { return MonitorFromPoint(pt, MONITOR_DEFAULTTONULL) != nullptr; }

}  // namespace

// ------------------------------------------------------------------ creation

ParamEdit::ParamEdit(const char* title, DWORD style) {
  ASSERT_PRIMARY_THREAD();
  m_dwStyle = style & (PARAMEDIT_STYLE_SYSMENU | PARAMEDIT_STYLE_OWNED);
  InitCommonControls();
  if (!register_class()) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "ParamEdit window class could not be registered");
    return;
  }
  m_hFont = make_caption_font(plat::gdi::FW_NORMAL);
  m_hFontBold = make_caption_font(plat::gdi::FW_BOLD);

  DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX;
  if (m_dwStyle & (PARAMEDIT_STYLE_SYSMENU | PARAMEDIT_STYLE_OWNED)) windowStyle |= WS_SYSMENU;
  HWND owner = main_window_hwnd();
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, title ? title : "", windowStyle, 0, 0, 0, 0, owner,
                              nullptr, nullptr, this);
  if (!hwnd) {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "ParamEdit window could not be created");
    return;
  }
  Place();
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  State& st = state();
  m_pNext = st.first;
  st.first = this;
}

// The first free place beside the main window: right of it, stacked below
// earlier editors while there is room, else in a new column.
void ParamEdit::Place() {
  RECT main{};
  HWND owner = main_window_hwnd();
  if (!owner || !GetWindowRect(owner, &main)) GetWindowRect(GetDesktopWindow(), &main);
  POINT pt{main.right + 4, main.top};
  if (!on_desktop(pt)) pt = POINT{0, 0};
  const LONG mainHeight = main.bottom - main.top;
  // Each column ends when the rows below it are used up; bounded by the
  // number of open editors, as every step moves past one of them.
  for (int guard = 0; guard < 10000; ++guard) {
    RECT unionRect{};
    bool any = false;
    for (ParamEdit* e = state().first; e; e = e->m_pNext) {
      RECT r;
      if (e == this || !e->m_hwnd || !GetWindowRect(e->m_hwnd, &r) || r.left != pt.x) continue;
      if (!any) {
        unionRect = r;
        any = true;
      } else {
        unionRect.left = std::min(unionRect.left, r.left);
        unionRect.top = std::min(unionRect.top, r.top);
        unionRect.right = std::max(unionRect.right, r.right);
        unionRect.bottom = std::max(unionRect.bottom, r.bottom);
      }
    }
    const bool inside = any && pt.x >= unionRect.left && pt.x < unionRect.right && pt.y >= unionRect.top &&
                        pt.y < unionRect.bottom;
    if (!inside) break;
    if (main.bottom - unionRect.bottom <= mainHeight / 4) {
      pt = POINT{unionRect.right + 4, main.top};
    } else {
      pt = POINT{unionRect.left, unionRect.bottom + 4};
      break;
    }
  }
  if (!on_desktop(pt)) return;  // left where the system put it
  SetWindowPos(m_hwnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ParamEdit::~ParamEdit() {
  if (m_hwnd) {
    // The window goes with the object, and must not free it a second time.
    m_dwStyle &= ~PARAMEDIT_STYLE_OWNED;
    DestroyWindow(m_hwnd);
  }
  for (_ParamItem& item : m_items) delete[] item.m_text;
  m_items.Clear();
}

// ------------------------------------------------------------------- rows

namespace {

void show_row(_ParamItem& item, HFONT normal, HFONT bold) {
  if (!item.m_hwnd) return;
  const Value v = read_variable(item);
  item.m_lastValue = v.number;
  char text[512];
  if (is_check(item.m_kind)) {
    SendMessageA(item.m_hwnd, BM_SETCHECK, v.number != 0.0 ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  if (is_text(item.m_kind)) {
    if (read_only(item)) {
      if (v.text) {
        std::snprintf(text, sizeof text, "%s: %s", item.m_label, v.text);
      } else {
        std::snprintf(text, sizeof text, "%s", item.m_label);
      }
      SetWindowTextA(item.m_hwnd, text);
    } else {
      SetWindowTextA(item.m_hwnd, v.text ? v.text : "");
    }
    return;
  }
  if (item.m_kind == PARAM_KIND_BUTTON || item.m_kind > 18) return;
  if (has_slider(item)) {
    double lo, hi;
    slider_range(item, &lo, &hi);
    const double pos = map_range(v.number, item.m_shownLow, item.m_shownHigh, lo, hi);
    SendMessageA(item.m_hwnd, TBM_SETPOS, TRUE, static_cast<LPARAM>(to_integer<std::int32_t>(std::round(pos))));
  }
  if (item.m_flags & PARAM_FLAG_INTEGER) {
    std::snprintf(text, sizeof text, "%s: %lld", item.m_label,
                  static_cast<long long>(to_integer<std::int64_t>(std::round(v.number))));
  } else if (std::fabs(item.m_shownHigh - item.m_shownLow) > 2.0) {
    std::snprintf(text, sizeof text, "%s: %3.2f", item.m_label, v.number);
  } else {
    std::snprintf(text, sizeof text, "%s: %1.4f", item.m_label, v.number);
  }
  HWND label = item.m_hwndLabel ? item.m_hwndLabel : item.m_hwnd;
  SetWindowTextA(label, text);
  if ((item.m_flags & PARAM_FLAG_INTEGER) && (item.m_flags & PARAM_FLAG_BOLD_NONZERO)) {
    const bool heavy = v.number != 0.0 || (item.m_flags & PARAM_FLAG_BOLD);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(heavy ? bold : normal), TRUE);
  }
}

HWND make_control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  int id, HFONT font) {
  HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return h;
}

}  // namespace

void ParamEdit::AddParam(DWORD kind, const char* label, void* variable, DWORD mask, double storedLow,
                         double storedHigh, double shownLow, double shownHigh, void* userData) {
  ASSERT_PRIMARY_THREAD();
  if (!m_hwnd) return;
  _ParamItem item{};
  item.m_kind = kind & PARAM_KIND_MASK;
  item.m_flags = kind & ~PARAM_KIND_MASK;
  item.m_pVar = variable;
  item.m_index = m_items.GetCount();
  item.m_label = label ? label : "";
  item.m_mask = mask;
  if (mask) {
    storedLow = 0;
    storedHigh = static_cast<double>(mask);
    shownLow = 0;
    shownHigh = 1;
  }
  item.m_storedLow = storedLow;
  item.m_storedHigh = storedHigh;
  item.m_shownLow = shownLow;
  item.m_shownHigh = shownHigh;
  item.m_userData = userData;
  item.m_pOwner = this;
  if (storedLow == shownLow && storedHigh == shownHigh && (item.m_kind <= 3 || (item.m_kind >= 9 && item.m_kind <= 12)))
    item.m_flags |= PARAM_FLAG_INTEGER;

  const int h = m_iHeight;
  const int w = m_iWidth;
  int x = 0;
  int y = m_iY;
  if (!m_bSingleColumn) {
    while (y >= PARAMEDIT_ROWS_PER_COLUMN * h) {
      y -= PARAMEDIT_ROWS_PER_COLUMN * h;
      x += w + 16;
    }
  }
  const int id = PARAMEDIT_FIRST_ID + item.m_index;
  HFONT font = (item.m_flags & PARAM_FLAG_BOLD) ? m_hFontBold : m_hFont;
  const DWORD k = item.m_kind;

  if (is_check(k) && k <= 17) {
    int run = 0;
    for (int i = m_items.GetCount() - 1; i >= 0 && m_items[i].m_kind == k; --i) ++run;
    int left = x + 6;
    if (!m_bSingleColumn && (run % 2) == 1) {
      // Second box of a pair: the right half of the row above.
      m_iY -= h;
      y -= h;
      if (y < 0) {
        y += PARAMEDIT_ROWS_PER_COLUMN * h;
        x -= w + 16;
      }
      left = x + 6 + w / 2;
    }
    const int width = m_bSingleColumn ? w : w / 2;
    DWORD style = BS_AUTOCHECKBOX | WS_TABSTOP;
    if (read_only(item)) style |= WS_DISABLED;
    item.m_hwnd = make_control(WC_BUTTONA, item.m_label, style, left, y, width, h, m_hwnd, id, font);
    m_iY += h;
  } else if (is_text(k) && k <= 17) {
    item.m_text = new char[PARAMEDIT_TEXT_CHARS]();
    if (read_only(item)) {
      item.m_hwnd = make_control(WC_EDITA, "", ES_READONLY | ES_AUTOHSCROLL, x + 6, y, w - 12, h, m_hwnd, id, font);
    } else {
      const int labelWidth = (w - 12) / 2;
      item.m_hwndLabel = make_control(WC_STATICA, item.m_label, SS_LEFT, x + 6, y, labelWidth, h, m_hwnd,
                                      -1, font);
      item.m_hwnd = make_control(WC_EDITA, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x + 6 + labelWidth + 4, y,
                                 (w - 20) / 2, h, m_hwnd, id, font);
    }
    m_iY += h;
  } else if (k == PARAM_KIND_BUTTON) {
    item.m_hwnd = make_control(WC_BUTTONA, item.m_label, BS_PUSHBUTTON | WS_TABSTOP, x + 6, y, w - 24, h + 6,
                               m_hwnd, id, font);
    m_iY += h + 6;
  } else if (k <= 17) {
    if (read_only(item)) {
      item.m_hwnd = make_control(WC_STATICA, item.m_label, SS_LEFT, x + 6, y, w - 12, h, m_hwnd, id, font);
      m_iY += h;
    } else {
      item.m_hwndLabel = make_control(WC_STATICA, item.m_label, SS_LEFT, x + 6, y, w - 12, h, m_hwnd, -1, font);
      const int sliderHeight = h * 3 / 2;
      item.m_hwnd = make_control(TRACKBAR_CLASSA, "", TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP, x + 6, y + h,
                                 w - 18, sliderHeight, m_hwnd, id, font);
      if (item.m_hwnd) {
        SendMessageA(item.m_hwnd, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(sliderHeight), 0);
        if (is_float(k)) {
          SendMessageA(item.m_hwnd, TBM_SETRANGEMIN, FALSE, kFloatSliderLow);
          SendMessageA(item.m_hwnd, TBM_SETRANGEMAX, FALSE, kFloatSliderHigh);
          SendMessageA(item.m_hwnd, TBM_SETPAGESIZE, 0, 1000);
        } else {
          const LONG lo = to_integer<std::int32_t>(storedLow);
          const LONG hi = to_integer<std::int32_t>(storedHigh);
          SendMessageA(item.m_hwnd, TBM_SETRANGEMIN, FALSE, lo);
          SendMessageA(item.m_hwnd, TBM_SETRANGEMAX, FALSE, hi);
          SendMessageA(item.m_hwnd, TBM_SETPAGESIZE, 0,
                       std::max<LPARAM>(1, (static_cast<LPARAM>(hi) - static_cast<LPARAM>(lo)) / 32));
        }
      }
      m_iY += h + sliderHeight;
    }
  }
  // Kinds above 18 get no control.

  if (!m_items.PushBack(item)) {
    delete[] item.m_text;
    return;
  }
  FitToControls();
  _ParamItem& added = m_items[m_items.GetCount() - 1];
  m_bShowing = true;
  show_row(added, m_hFont, m_hFontBold);
  m_bShowing = false;
  if ((added.m_flags & PARAM_FLAG_REFRESH) && !m_bTimer) {
    if (SetTimer(m_hwnd, PARAMEDIT_TIMER_ID, PARAMEDIT_TIMER_MS, nullptr)) m_bTimer = 1;
  }
}

// The client area grows to hold every control.
void ParamEdit::FitToControls() {
  LONG right = 0, bottom = 0;
  for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    POINT br{r.right, r.bottom};
    ScreenToClient(m_hwnd, &br);
    right = std::max(right, br.x);
    bottom = std::max(bottom, br.y);
  }
  RECT frame{0, 0, right, bottom};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_EXSTYLE)));
  SetWindowPos(m_hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ParamEdit::Refresh() {
  for (_ParamItem& item : m_items) {
    if (!(item.m_flags & PARAM_FLAG_REFRESH) || !item.m_hwnd) continue;
    const Value v = read_variable(item);
    if (is_text(item.m_kind) || v.number != item.m_lastValue) {
      m_bShowing = true;
      show_row(item, m_hFont, m_hFontBold);
      m_bShowing = false;
    }
  }
}

// ---------------------------------------------------------------- messages

LRESULT ParamEdit::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* self = static_cast<ParamEdit*>(cs->lpCreateParams);
    if (self) {
      self->m_hwnd = hwnd;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  }
  auto* self = reinterpret_cast<ParamEdit*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self && self->m_hwnd == hwnd) return self->HandleMessage(msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT ParamEdit::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = m_hwnd;
  switch (msg) {
    case WM_HSCROLL: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      for (_ParamItem& item : m_items) {
        if (item.m_hwnd != from || !has_slider(item)) continue;
        write_variable(item, read_control(item));
        m_bShowing = true;
        show_row(item, m_hFont, m_hFontBold);
        m_bShowing = false;
        break;
      }
      return 0;
    }
    case WM_COMMAND: {
      const int index = static_cast<int>(LOWORD(wParam)) - PARAMEDIT_FIRST_ID;
      const WORD code = HIWORD(wParam);
      if (index < 0 || index >= m_items.GetCount()) break;
      _ParamItem& item = m_items[index];
      if (!item.m_hwnd || reinterpret_cast<HWND>(lParam) != item.m_hwnd) break;
      if (code == BN_CLICKED && !is_text(item.m_kind)) {
        if (item.m_kind == PARAM_KIND_BUTTON) {
          if (item.m_pVar) reinterpret_cast<PARAM_CALLBACK>(item.m_pVar)(item.m_userData, 1, nullptr);
          return 0;
        }
        write_variable(item, read_control(item));
        m_bShowing = true;
        show_row(item, m_hFont, m_hFontBold);
        m_bShowing = false;
        return 0;
      }
      // The field's own text set while showing the row is no edit.
      if ((code == EN_KILLFOCUS || code == EN_CHANGE) && is_text(item.m_kind) && !read_only(item) && !m_bShowing) {
        write_variable(item, read_control(item));
        return 0;
      }
      break;
    }
    case WM_TIMER:
      if (wParam == PARAMEDIT_TIMER_ID) {
        Refresh();
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MOVE) m_dwStyle |= PARAMEDIT_STATE_MOVED;
      break;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void ParamEdit::OnDestroy() {
  if (m_pfnClose) m_pfnClose(this, m_pCloseData, 1, 0);
  SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
  m_hwnd = nullptr;
  m_bTimer = 0;
  if (m_hFont) plat::gdi::DeleteObject(m_hFont);
  if (m_hFontBold) plat::gdi::DeleteObject(m_hFontBold);
  m_hFont = m_hFontBold = nullptr;
  for (_ParamItem& item : m_items) delete[] item.m_text;
  m_items.Clear();
  m_iY = 0;
  for (ParamEdit** link = &state().first; *link; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      break;
    }
  }
  m_pNext = nullptr;
  if (m_dwStyle & PARAMEDIT_STYLE_OWNED) delete this;
}

// ---------------------------------------------------------------- the C API

ParamEdit* ParamEdit_Open(DWORD style, const char* title) { return new ParamEdit(title, style); }

void ParamEdit_Close(ParamEdit* editor) {
  ASSERT_PRIMARY_THREAD();
  if (!editor) return;
  const bool owned = (editor->GetStyle() & PARAMEDIT_STYLE_OWNED) != 0;
  const HWND hwnd = editor->GetHWnd();
  if (hwnd) DestroyWindow(hwnd);
  if (!owned || !hwnd) delete editor;
}

ParamEdit* ParamEdit_First() { return state().first; }

IParamEdit* ParamEdit_SlotCreate(const char* title, int style) {
  // Nobody frees what the slot hands out: the window always owns it.
  ParamEdit* editor = ParamEdit_Open(static_cast<DWORD>(style) | PARAMEDIT_STYLE_OWNED, title);
  if (!editor->GetHWnd()) {
    delete editor;
    return nullptr;
  }
  return editor;
}
