#include "core/src/platform/win/ctl/trackbar.h"

#include <algorithm>

#include "core/src/platform/gdi/gdi.h"
#include "core/src/platform/win/ctl/ctlclass.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win::ctl {

namespace {

// Space at each end of the channel, so the thumb at either end stays whole.
constexpr int kEdge = 8;
constexpr int kChannelHeight = 4;
constexpr int kDefaultThumbLength = 21;

struct Trackbar {
  HWND hwnd = nullptr;
  LONG minimum = 0;
  LONG maximum = 100;
  LONG pos = 0;
  LONG page = 20;
  LONG line = 1;
  LONG ticFreq = 1;
  int thumbLength = kDefaultThumbLength;
  HFONT font = nullptr;
  bool dragging = false;
  int dragOffset = 0;  // from the pointer to the thumb's centre
  bool keyMoved = false;
};

LONG clamp_pos(const Trackbar& t, LONG pos) { return std::clamp(pos, t.minimum, std::max(t.minimum, t.maximum)); }

int thumb_length(const Trackbar& t) {
  if (control_style(t.hwnd) & TBS_FIXEDLENGTH) return t.thumbLength;
  RECT rc;
  GetClientRect(t.hwnd, &rc);
  // Without a fixed length the thumb fills the height above the ticks.
  return std::max(5, static_cast<int>(rc.bottom - rc.top) - 8);
}

// The thumb is about half as wide as it is long.
int thumb_width(const Trackbar& t) { return std::max(5, thumb_length(t) / 2 + 1); }

RECT channel_rect(const Trackbar& t) {
  RECT rc;
  GetClientRect(t.hwnd, &rc);
  const int top = 2 + thumb_length(t) / 2 - kChannelHeight / 2;
  RECT ch{rc.left + kEdge, top, std::max(rc.left + kEdge + 1, static_cast<int>(rc.right) - kEdge), top + kChannelHeight};
  return ch;
}

// x of the thumb's centre for a position.
int x_of(const Trackbar& t, LONG pos) {
  const RECT ch = channel_rect(t);
  const LONG span = t.maximum - t.minimum;
  const int width = ch.right - ch.left - 1;
  if (span <= 0) return ch.left;
  return ch.left + static_cast<int>((static_cast<long long>(pos - t.minimum) * width + span / 2) / span);
}

// The nearest position to an x.
LONG pos_of(const Trackbar& t, int x) {
  const RECT ch = channel_rect(t);
  const LONG span = t.maximum - t.minimum;
  const int width = ch.right - ch.left - 1;
  if (span <= 0 || width <= 0) return t.minimum;
  const long long dx = std::clamp(x - static_cast<int>(ch.left), 0, width);
  return clamp_pos(t, t.minimum + static_cast<LONG>((dx * span + width / 2) / width));
}

RECT thumb_rect(const Trackbar& t) {
  const int cx = x_of(t, t.pos);
  const int w = thumb_width(t);
  RECT r{cx - w / 2, 2, cx - w / 2 + w, 2 + thumb_length(t)};
  return r;
}

void redraw(const Trackbar& t) { InvalidateRect(t.hwnd, nullptr, TRUE); }

void notify(const Trackbar& t, WORD code) {
  const WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(t.pos) : 0;
  SendMessageA(GetParent(t.hwnd), WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(t.hwnd));
}

void move_to(Trackbar& t, LONG pos) {
  pos = clamp_pos(t, pos);
  if (pos == t.pos) return;
  t.pos = pos;
  redraw(t);
}

void draw_edge(HDC dc, const RECT& r, bool raised) {
  using namespace plat::gdi;
  const HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  const HBRUSH dark = GetSysColorBrush(COLOR_BTNSHADOW);
  const HBRUSH topLeft = raised ? light : dark;
  const HBRUSH bottomRight = raised ? dark : light;
  RECT edge{r.left, r.top, r.right, r.top + 1};
  FillRect(dc, &edge, topLeft);
  edge = RECT{r.left, r.top, r.left + 1, r.bottom};
  FillRect(dc, &edge, topLeft);
  edge = RECT{r.left, r.bottom - 1, r.right, r.bottom};
  FillRect(dc, &edge, bottomRight);
  edge = RECT{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &edge, bottomRight);
}

void paint(const Trackbar& t, HDC dc) {
  using namespace plat::gdi;
  RECT rc;
  GetClientRect(t.hwnd, &rc);
  // The parent may give the background, as it does for static controls.
  HBRUSH back = reinterpret_cast<HBRUSH>(
      SendMessageA(GetParent(t.hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(t.hwnd)));
  FillRect(dc, &rc, back ? back : GetSysColorBrush(COLOR_BTNFACE));

  const RECT ch = channel_rect(t);
  FillRect(dc, &ch, GetSysColorBrush(COLOR_WINDOW));
  draw_edge(dc, ch, false);

  const DWORD style = control_style(t.hwnd);
  if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS) && t.maximum > t.minimum) {
    const int tickTop = 2 + thumb_length(t) + 2;
    const HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    int lastX = -1000;
    const LONG step = std::max<LONG>(1, t.ticFreq);
    for (LONG p = t.minimum;; p = (p > t.maximum - step) ? t.maximum : p + step) {
      const int x = x_of(t, p);
      // Dense ranges would paint the channel solid: one tick per two pixels.
      if (x - lastX >= 2 || p == t.maximum) {
        RECT tick{x, tickTop, x + 1, tickTop + ((p == t.minimum || p == t.maximum) ? 4 : 3)};
        FillRect(dc, &tick, ink);
        lastX = x;
      }
      if (p == t.maximum) break;
    }
  }

  if (!(style & TBS_NOTHUMB)) {
    const RECT th = thumb_rect(t);
    FillRect(dc, &th, GetSysColorBrush(IsWindowEnabled(t.hwnd) ? COLOR_BTNFACE : COLOR_3DLIGHT));
    draw_edge(dc, th, true);
  }
}

void key_move(Trackbar& t, int vk) {
  WORD code;
  LONG pos = t.pos;
  switch (vk) {
    case VK_LEFT:
    case VK_UP: code = TB_LINEUP; pos -= t.line; break;
    case VK_RIGHT:
    case VK_DOWN: code = TB_LINEDOWN; pos += t.line; break;
    case VK_PRIOR: code = TB_PAGEUP; pos -= t.page; break;
    case VK_NEXT: code = TB_PAGEDOWN; pos += t.page; break;
    case VK_HOME: code = TB_TOP; pos = t.minimum; break;
    case VK_END: code = TB_BOTTOM; pos = t.maximum; break;
    default: return;
  }
  move_to(t, pos);
  t.keyMoved = true;
  notify(t, code);
}

LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Trackbar* t = control_state<Trackbar>(hwnd);
  if (!t) {
    if (msg == WM_NCCREATE) {
      t = control_state_create<Trackbar>(hwnd);
      if (!t) return FALSE;
      t->hwnd = hwnd;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_NCDESTROY:
      return control_state_lifetime<Trackbar>(hwnd, msg, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return paint_client(hwnd, msg, wParam, [t](HDC dc) { paint(*t, dc); });
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) redraw(*t);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(t->font);
    case WM_GETDLGCODE:
      return 0x0001;  // DLGC_WANTARROWS
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      redraw(*t);
      return 0;

    case TBM_GETPOS: return t->pos;
    case TBM_GETRANGEMIN: return t->minimum;
    case TBM_GETRANGEMAX: return t->maximum;
    case TBM_SETPOS:
      t->pos = clamp_pos(*t, static_cast<LONG>(lParam));
      if (wParam) redraw(*t);
      return 0;
    case TBM_SETRANGE:
      t->minimum = LOWORD(static_cast<std::uintptr_t>(lParam));
      t->maximum = HIWORD(static_cast<std::uintptr_t>(lParam));
      t->pos = clamp_pos(*t, t->pos);
      if (wParam) redraw(*t);
      return 0;
    case TBM_SETRANGEMIN:
      t->minimum = static_cast<LONG>(lParam);
      t->pos = clamp_pos(*t, t->pos);
      if (wParam) redraw(*t);
      return 0;
    case TBM_SETRANGEMAX:
      t->maximum = static_cast<LONG>(lParam);
      t->pos = clamp_pos(*t, t->pos);
      if (wParam) redraw(*t);
      return 0;
    case TBM_GETNUMTICS: {
      if (!(control_style(hwnd) & TBS_AUTOTICKS) || (control_style(hwnd) & TBS_NOTICKS)) return 0;
      const LONG span = std::max<LONG>(0, t->maximum - t->minimum);
      const LONG step = std::max<LONG>(1, t->ticFreq);
      // Both ends always have a tick.
      return span / step + ((span % step) ? 2 : 1);
    }
    case TBM_SETTICFREQ:
      t->ticFreq = std::max<LONG>(1, static_cast<LONG>(wParam));
      redraw(*t);
      return 0;
    case TBM_SETPAGESIZE: {
      const LONG old = t->page;
      t->page = static_cast<LONG>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
      const LONG old = t->line;
      t->line = static_cast<LONG>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = thumb_rect(*t);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = channel_rect(*t);
      return 0;
    case TBM_SETTHUMBLENGTH:
      t->thumbLength = std::max(5, static_cast<int>(wParam));
      redraw(*t);
      return 0;
    case TBM_GETTHUMBLENGTH: return thumb_length(*t);

    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT th = thumb_rect(*t);
      if (pt.x >= th.left && pt.x < th.right && pt.y >= th.top && pt.y < th.bottom) {
        t->dragging = true;
        t->dragOffset = x_of(*t, t->pos) - pt.x;
        SetCapture(hwnd);
      } else {
        // A click beside the thumb moves a page toward the click.
        const bool left = pt.x < x_of(*t, t->pos);
        move_to(*t, t->pos + (left ? -t->page : t->page));
        notify(*t, left ? TB_PAGEUP : TB_PAGEDOWN);
        notify(*t, TB_ENDTRACK);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging) {
        const LONG pos = pos_of(*t, GET_X_LPARAM(lParam) + t->dragOffset);
        if (pos != t->pos) {
          move_to(*t, pos);
          notify(*t, TB_THUMBTRACK);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (t->dragging) {
        t->dragging = false;
        ReleaseCapture();
        notify(*t, TB_THUMBPOSITION);
        notify(*t, TB_ENDTRACK);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (t->dragging && reinterpret_cast<HWND>(lParam) != hwnd) {
        t->dragging = false;
        notify(*t, TB_ENDTRACK);
      }
      return 0;
    case WM_KEYDOWN:
      key_move(*t, static_cast<int>(wParam));
      return 0;
    case WM_KEYUP:
      if (t->keyMoved) {
        t->keyMoved = false;
        notify(*t, TB_ENDTRACK);
      }
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool trackbar_register_class() {
  return register_control_class(TRACKBAR_CLASSA, &proc, sizeof(void*), CS_HREDRAW | CS_VREDRAW);
}

}  // namespace plat::win::ctl
