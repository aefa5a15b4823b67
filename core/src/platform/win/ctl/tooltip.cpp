#include "core/src/platform/win/ctl/tooltip.h"

#include <string>
#include <vector>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/cursor.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/timer.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

namespace gdi = plat::gdi;

constexpr UINT kDefaultInitial = 500;
constexpr UINT kDefaultAutopop = 5000;
// The tip sits below the cursor's hot spot, clear of the arrow.
constexpr int kCursorOffsetY = 20;
constexpr int kMargin = 3;

struct Tool {
  HWND hwnd;
  UINT_PTR id;
  RECT rect;
  std::string text;
};

struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  UINT initial = kDefaultInitial;
  UINT autopop = kDefaultAutopop;
  int hot = -1;        // tool under the mouse
  int shown = -1;      // tool whose tip is up
  bool pressed = false;  // a press hides the tip until the mouse reaches another tool
};

int find_tool(const Tip& t, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == hwnd && t.tools[i].id == id) return static_cast<int>(i);
  return -1;
}

void notify(HWND tip, const Tool& tool, UINT code) {
  if (!tool.hwnd || !IsWindow(tool.hwnd)) return;
  NMHDR hdr{tip, tool.id, code};
  SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&hdr));
}

void pop(HWND hwnd, Tip& t) {
  KillTimer(hwnd, TOOLTIP_TIMER_POP);
  if (t.shown < 0) return;
  const int was = t.shown;
  t.shown = -1;
  ShowWindow(hwnd, SW_HIDE);
  if (was < static_cast<int>(t.tools.size())) notify(hwnd, t.tools[was], TTN_POP);
}

SIZE text_size(const std::string& text) {
  SIZE s{0, 0};
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  if (!dc) return s;
  HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return s;
}

void show(HWND hwnd, Tip& t) {
  KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
  if (t.hot < 0 || !t.active) return;
  const Tool& tool = t.tools[t.hot];
  // An empty text shows nothing, which is how callers hide a tip for good.
  if (tool.text.empty()) return;
  const SIZE s = text_size(tool.text);
  POINT pt{0, 0};
  GetCursorPos(&pt);
  t.shown = t.hot;
  SetWindowTextA(hwnd, tool.text.c_str());
  SetWindowPos(hwnd, HWND_TOPMOST, pt.x, pt.y + kCursorOffsetY, s.cx + 2 * kMargin, s.cy + 2 * kMargin,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  notify(hwnd, tool, TTN_SHOW);
  SetTimer(hwnd, TOOLTIP_TIMER_POP, t.autopop, nullptr);
}

void set_hot(HWND hwnd, Tip& t, int tool) {
  if (tool == t.hot) return;
  pop(hwnd, t);
  t.hot = tool;
  t.pressed = false;
  KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
  if (tool >= 0 && t.active) SetTimer(hwnd, TOOLTIP_TIMER_SHOW, t.initial, nullptr);
}

bool is_press(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

void relay(HWND hwnd, Tip& t, const MSG* m) {
  if (!m) return;
  if (is_press(m->message)) {
    KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
    pop(hwnd, t);
    t.pressed = true;
    return;
  }
  if (m->message != WM_MOUSEMOVE && m->message != WM_NCMOUSEMOVE) return;
  POINT pt{static_cast<SHORT>(LOWORD(m->lParam)), static_cast<SHORT>(HIWORD(m->lParam))};
  // Non-client points are in screen coordinates.
  if (m->message == WM_NCMOUSEMOVE) ScreenToClient(m->hwnd, &pt);
  int hit = -1;
  for (size_t i = 0; i < t.tools.size(); ++i) {
    const Tool& tool = t.tools[i];
    if (tool.hwnd == m->hwnd && pt.x >= tool.rect.left && pt.x < tool.rect.right && pt.y >= tool.rect.top &&
        pt.y < tool.rect.bottom) {
      hit = static_cast<int>(i);
      break;
    }
  }
  if (hit == t.hot && t.pressed) return;
  set_hot(hwnd, t, hit);
}

void paint(HWND hwnd, HDC dc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  gdi::FillRect(dc, &rc, gdi::GetSysColorBrush(gdi::COLOR_INFOBK));
  HBRUSH frame = gdi::CreateSolidBrush(0);
  gdi::FrameRect(dc, &rc, frame);
  gdi::DeleteObject(frame);
  char text[512];
  const int n = GetWindowTextA(hwnd, text, sizeof text);
  HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::GetSysColor(gdi::COLOR_INFOTEXT));
  RECT inner{rc.left + kMargin, rc.top + kMargin, rc.right - kMargin, rc.bottom - kMargin};
  gdi::DrawTextA(dc, text, n, &inner, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  gdi::SelectObject(dc, old);
}

LRESULT tooltip_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) {
    KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
    KillTimer(hwnd, TOOLTIP_TIMER_POP);
  }
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return control_state_lifetime<Tip>(hwnd, msg, wParam, lParam);
  Tip* t = control_state<Tip>(hwnd);
  if (!t) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
  switch (msg) {
    case TTM_ACTIVATE:
      t->active = wParam != 0;
      if (!t->active) {
        KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
        pop(hwnd, *t);
      }
      return 0;
    case TTM_SETDELAYTIME: {
      const int ms = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
        t->initial = ms < 0 ? kDefaultInitial : static_cast<UINT>(ms);
      if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
        t->autopop = ms < 0 ? kDefaultAutopop : static_cast<UINT>(ms);
      return 0;
    }
    case TTM_ADDTOOLA: {
      if (!info || find_tool(*t, info->hwnd, info->uId) >= 0) return FALSE;
      t->tools.push_back(Tool{info->hwnd, info->uId, info->rect, info->lpszText ? info->lpszText : ""});
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const int i = info ? find_tool(*t, info->hwnd, info->uId) : -1;
      if (i < 0) return 0;
      if (t->shown == i) pop(hwnd, *t);
      if (t->hot == i) {
        KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
        t->hot = -1;
      }
      t->tools.erase(t->tools.begin() + i);
      if (t->hot > i) --t->hot;
      if (t->shown > i) --t->shown;
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      const int i = info ? find_tool(*t, info->hwnd, info->uId) : -1;
      if (i >= 0) t->tools[i].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      const int i = info ? find_tool(*t, info->hwnd, info->uId) : -1;
      if (i < 0) return 0;
      t->tools[i].text = info->lpszText ? info->lpszText : "";
      if (t->shown == i) {
        if (t->tools[i].text.empty()) {
          pop(hwnd, *t);
        } else {
          SetWindowTextA(hwnd, t->tools[i].text.c_str());
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    }
    case TTM_GETTEXTA: {
      auto* out = reinterpret_cast<TOOLINFOA*>(lParam);
      const int i = out ? find_tool(*t, out->hwnd, out->uId) : -1;
      if (i < 0 || !out->lpszText || wParam == 0) return 0;
      const std::string& s = t->tools[i].text;
      const size_t n = s.size() < wParam - 1 ? s.size() : wParam - 1;
      s.copy(out->lpszText, n);
      out->lpszText[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(t->tools.size());
    case TTM_RELAYEVENT:
      relay(hwnd, *t, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      KillTimer(hwnd, TOOLTIP_TIMER_SHOW);
      pop(hwnd, *t);
      return 0;
    case WM_TIMER:
      if (wParam == TOOLTIP_TIMER_SHOW) {
        show(hwnd, *t);
      } else if (wParam == TOOLTIP_TIMER_POP) {
        pop(hwnd, *t);
        // Stays down until the mouse moves to another tool.
        t->pressed = true;
      }
      return 0;
    case WM_NCHITTEST:
      // The tip never takes the mouse from the window below it.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT:
      return paint_client(hwnd, msg, wParam, [hwnd](HDC dc) { paint(hwnd, dc); });
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool tooltip_register_class() { return register_control_class(TOOLTIPS_CLASSA, &tooltip_proc, sizeof(LONG_PTR), 0); }

}  // namespace plat::win::ctl
