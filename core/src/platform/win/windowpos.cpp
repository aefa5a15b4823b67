// Geometry: non-client frames, positions and z-order, showing, minimising
// and maximising, coordinate mapping, hit testing and the paint bookkeeping.
#include <algorithm>
#include <mutex>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {
namespace {

std::mutex g_providerLock;
PaintDcProvider g_provider{};
bool g_hasProvider = false;

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT united(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT intersected(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT client_size(const Wnd* w) {
  return RECT{0, 0, std::max<LONG>(0, w->client.right - w->client.left),
              std::max<LONG>(0, w->client.bottom - w->client.top)};
}

void wake_owner_l(const Wnd* w) {
  if (QueuePtr q = queue_of_l(w->thread)) wake_l(*q);
}

void invalidate_l(Wnd* w, const RECT& r, bool erase) {
  RECT c = intersected(r, client_size(w));
  if (rect_empty(c)) return;
  w->update = w->hasUpdate ? united(w->update, c) : c;
  w->hasUpdate = true;
  w->updateErase = w->updateErase || erase;
  wake_owner_l(w);
}

// Puts w among its siblings after `after` (or at a named place).
void reorder_l(Wnd* w, HWND after) {
  Wnd* p = w->parent;
  if (!p) return;
  auto& sib = p->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  auto first_plain = [&] {
    auto it = sib.begin();
    if (p->isDesktop)
      while (it != sib.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  if (after == HWND_TOPMOST) {
    if (p->isDesktop) w->exStyle |= WS_EX_TOPMOST;
    sib.insert(sib.begin(), w);
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    sib.insert(first_plain(), w);
  } else if (after == HWND_BOTTOM) {
    w->exStyle &= ~WS_EX_TOPMOST;
    sib.push_back(w);
  } else if (after == HWND_TOP) {
    sib.insert((w->exStyle & WS_EX_TOPMOST) ? sib.begin() : first_plain(), w);
  } else {
    auto it = std::find_if(sib.begin(), sib.end(), [after](Wnd* s) { return s->handle == after; });
    sib.insert(it == sib.end() ? sib.begin() : it + 1, w);
  }
}

WndPtr next_to_activate_l(const Wnd* leaving) {
  for (Wnd* t : S().desktop->children)
    if (t != leaving && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & (WS_DISABLED | WS_MINIMIZE)) &&
        !(t->exStyle & WS_EX_NOACTIVATE))
      return find_ptr_l(t->handle);
  return nullptr;
}

void leave_activation(const WndPtr& w) {
  WndPtr next;
  {
    Lock lk(S().lock);
    if (S().active != w->handle) return;
    next = next_to_activate_l(w.get());
  }
  if (next) activate(next, false, false);
  else app_deactivate();
}

LRESULT hit_of(const WndPtr& w, POINT pt, bool send) {
  if (send && w->thread == this_thread())
    return SendMessageA(w->handle, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  return DefWindowProcA(w->handle, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

WndPtr descend(const WndPtr& w, POINT pt, LRESULT* hit, bool send) {
  std::vector<WndPtr> kids;
  {
    Lock lk(S().lock);
    for (Wnd* c : w->children) {
      if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || c->destroying) continue;
      if (send && (c->exStyle & WS_EX_TRANSPARENT)) continue;
      if (!contains(window_rect_screen(c), pt)) continue;
      if (WndPtr p = find_ptr_l(c->handle)) kids.push_back(p);
    }
  }
  for (const WndPtr& c : kids)
    if (WndPtr r = descend(c, pt, hit, send)) return r;
  LRESULT ht = hit_of(w, pt, send);
  if (ht == HTTRANSPARENT) return nullptr;
  *hit = ht;
  return w;
}

void maximize_box(const WndPtr& w, POINT* pos, POINT* size) {
  Lock lk(S().lock);
  RECT in = nc_insets(w->style, w->exStyle, w->id != 0 && !(w->style & WS_CHILD));
  RECT area;
  if (is_top_level(w.get())) {
    lk.unlock();
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    RECT r;
    GetWindowRect(w->handle, &r);
    GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi);
    area = mi.rcWork;
    lk.lock();
  } else {
    area = client_size(w->parent);
  }
  // The frame lies just outside the area, as on the system.
  *pos = POINT{area.left - in.left, area.top - in.top};
  *size = POINT{area.right - area.left + in.left + in.right, area.bottom - area.top + in.top + in.bottom};
}

}  // namespace

RECT nc_insets(DWORD style, DWORD exStyle, bool menu) {
  int b = 0;
  if (style & WS_THICKFRAME) b = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) b = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  int top = b;
  if ((style & WS_CAPTION) == WS_CAPTION)
    top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu && !(style & WS_CHILD)) top += GetSystemMetrics(SM_CYMENU);
  return RECT{b, top, b, b};
}

POINT client_origin_screen(const Wnd* w) {
  if (!w || w->isDesktop) return POINT{0, 0};
  POINT o = client_origin_screen(w->parent);
  return POINT{o.x + w->client.left, o.y + w->client.top};
}

RECT window_rect_screen(const Wnd* w) {
  POINT o = client_origin_screen(w->parent);
  return RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
}

RECT client_rect_screen(const Wnd* w) {
  POINT o = client_origin_screen(w->parent);
  return RECT{w->client.left + o.x, w->client.top + o.y, w->client.right + o.x, w->client.bottom + o.y};
}

void invalidate_tree_l(Wnd* w, bool erase) {
  if (!(w->style & WS_VISIBLE)) return;
  invalidate_l(w, client_size(w), erase);
  for (Wnd* c : w->children) invalidate_tree_l(c, erase);
}

BOOL set_window_pos(const WndPtr& w, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromSystem) {
  if (!w || w->isDesktop) return FALSE;
  const HWND h = w->handle;
  RECT oldRect, oldClient;
  bool wasVisible;
  {
    Lock lk(S().lock);
    if (w->dead) return FALSE;
    oldRect = w->rect;
    oldClient = w->client;
    wasVisible = (w->style & WS_VISIBLE) != 0;
  }
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = oldRect.left;
    wp.y = oldRect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = oldRect.right - oldRect.left;
    wp.cy = oldRect.bottom - oldRect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  flags = wp.flags;
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  const RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                     newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
  RECT newClient;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    SendMessageA(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    newClient = p.rgrc[0];
  } else {
    const LONG dx = newRect.left - oldRect.left, dy = newRect.top - oldRect.top;
    newClient = RECT{oldClient.left + dx, oldClient.top + dy, oldClient.right + dx, oldClient.bottom + dy};
  }
  bool showing = false, hiding = false;
  {
    Lock lk(S().lock);
    if (w->dead) return FALSE;
    Wnd* parent = w->parent;
    const bool repaint = !(flags & SWP_NOREDRAW);
    if (repaint && wasVisible && (moved || sized || (flags & SWP_HIDEWINDOW)) && parent && !parent->isDesktop)
      invalidate_l(parent, w->rect, true);
    w->rect = newRect;
    w->client = newClient;
    if (!(flags & SWP_NOZORDER)) reorder_l(w.get(), after);
    if ((flags & SWP_SHOWWINDOW) && !wasVisible) {
      w->style |= WS_VISIBLE;
      showing = true;
    }
    if ((flags & SWP_HIDEWINDOW) && wasVisible) {
      w->style &= ~WS_VISIBLE;
      hiding = true;
    }
    if (repaint && (w->style & WS_VISIBLE) && (showing || sized || (flags & SWP_FRAMECHANGED)))
      invalidate_tree_l(w.get(), true);
    if (is_top_level(w.get())) {
      if (fromSystem) {
        w->sdlRect = client_rect_screen(w.get());
        w->sdlHasRect = true;
      }
      video_request_l(w.get());
    }
  }
  if (showing && !(flags & SWP_NOACTIVATE)) {
    Lock lk(S().lock);
    const bool canActivate = is_top_level(w.get()) && !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED);
    lk.unlock();
    if (canActivate) activate(w, false, fromSystem);
  } else if (!(flags & SWP_NOACTIVATE) && !hiding) {
    Lock lk(S().lock);
    const bool canActivate = is_top_level(w.get()) && (w->style & WS_VISIBLE) && S().active != h &&
                             !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED);
    lk.unlock();
    if (canActivate) activate(w, false, fromSystem);
  }
  if (hiding) leave_activation(w);
  UINT done = flags;
  if (!moved) done |= SWP_NOMOVE;
  if (!sized) done |= SWP_NOSIZE;
  WINDOWPOS changed{h, after, newRect.left, newRect.top, newRect.right - newRect.left, newRect.bottom - newRect.top,
                    done};
  SendMessageA(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return TRUE;
}

LRESULT hit_test(const WndPtr& w, POINT screen) { return hit_of(w, screen, true); }

WndPtr window_at(POINT screen, LRESULT* hit, bool sendHitTests) {
  std::vector<WndPtr> tops;
  {
    Lock lk(S().lock);
    for (const WndPtr& t : top_levels_l()) {
      if (!(t->style & WS_VISIBLE) || t->destroying) continue;
      if (sendHitTests && (t->exStyle & WS_EX_TRANSPARENT)) continue;
      if (contains(window_rect_screen(t.get()), screen)) tops.push_back(t);
    }
  }
  LRESULT dummy;
  for (const WndPtr& t : tops)
    if (WndPtr r = descend(t, screen, hit ? hit : &dummy, sendHitTests)) return r;
  return nullptr;
}

}  // namespace detail

using namespace detail;

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  {
    Lock lk(S().lock);
    Wnd* w = find_l(hwnd);
    if (!w) {
      sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!w->isDesktop) {
      *rect = window_rect_screen(w);
      return TRUE;
    }
  }
  *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  {
    Lock lk(S().lock);
    Wnd* w = find_l(hwnd);
    if (!w) {
      sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!w->isDesktop) {
      *rect = client_size(w);
      return TRUE;
    }
  }
  *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  if (!pt) return FALSE;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return FALSE;
  POINT o = client_origin_screen(w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  if (!pt) return FALSE;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return FALSE;
  POINT o = client_origin_screen(w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Lock lk(S().lock);
  Wnd* f = from ? find_l(from) : S().desktop.get();
  Wnd* t = to ? find_l(to) : S().desktop.get();
  if (!f || !t) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  POINT a = client_origin_screen(f), b = client_origin_screen(t);
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = nc_insets(style, exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WindowFromPoint(POINT pt) {
  LRESULT ht;
  WndPtr w = window_at(pt, &ht, true);
  return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Lock lk(S().lock);
  Wnd* p = find_l(parent);
  if (!p) return nullptr;
  if (!p->isDesktop && !contains(client_size(p), pt)) return nullptr;
  for (Wnd* c : p->children)
    if (contains(c->rect, pt)) return c->handle;
  return parent;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return set_window_pos(w, insertAfter, x, y, cx, cy, flags, false);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
struct DeferList {
  std::vector<WINDOWPOS> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* list = new DeferList;
  list->items.reserve(static_cast<size_t>(count));
  return reinterpret_cast<HDWP>(list);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!info) return nullptr;
  auto* list = reinterpret_cast<DeferList*>(info);
  if (!IsWindow(hwnd)) {
    // The system gives the whole set up when one window is bad.
    delete list;
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  list->items.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  if (!info) return FALSE;
  auto* list = reinterpret_cast<DeferList*>(info);
  BOOL ok = TRUE;
  for (const WINDOWPOS& p : list->items)
    if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags)) ok = FALSE;
  delete list;
  return ok;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hwnd, int command) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD style;
  RECT normal;
  {
    Lock lk(S().lock);
    style = w->style;
    normal = w->normal;
  }
  const bool wasVisible = (style & WS_VISIBLE) != 0;
  const bool iconic = (style & WS_MINIMIZE) != 0, zoomed = (style & WS_MAXIMIZE) != 0;
  auto announce = [&](bool show) {
    if (show != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  };
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      announce(false);
      set_window_pos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | keep | SWP_NOACTIVATE, false);
      return TRUE;
    case SW_SHOW:
    case SW_SHOWNA:
      announce(true);
      set_window_pos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | keep | (command == SW_SHOWNA ? SWP_NOACTIVATE : 0), false);
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE: {
      const UINT act = command == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0;
      announce(true);
      if (iconic || zoomed) {
        bool toMax = false;
        {
          Lock lk(S().lock);
          toMax = iconic && w->restoreMaximized;
          w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        }
        if (toMax && command == SW_RESTORE) {
          POINT pos, size;
          maximize_box(w, &pos, &size);
          {
            Lock lk(S().lock);
            w->style |= WS_MAXIMIZE;
          }
          set_window_pos(w, nullptr, pos.x, pos.y, size.x, size.y, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | act,
                         false);
        } else {
          set_window_pos(w, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                         SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | act, false);
        }
      } else {
        set_window_pos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | keep | act, false);
      }
      break;
    }
    case SW_SHOWMAXIMIZED: {
      announce(true);
      MINMAXINFO mmi{};
      maximize_box(w, &mmi.ptMaxPosition, &mmi.ptMaxSize);
      mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      {
        Lock lk(S().lock);
        if (!iconic && !zoomed) w->normal = w->rect;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      }
      set_window_pos(w, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED, false);
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (command != SW_MINIMIZE || wasVisible) announce(true);
      {
        Lock lk(S().lock);
        if (!iconic && !zoomed) w->normal = w->rect;
        w->restoreMaximized = zoomed || (iconic && w->restoreMaximized);
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
      }
      const UINT show = (command == SW_MINIMIZE && !wasVisible) ? 0 : SWP_SHOWWINDOW;
      set_window_pos(w, nullptr, -32000, -32000, 160, 28, show | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE,
                     false);
      leave_activation(w);
      break;
    }
    default:
      sys::SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  return w && visible_chain(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  placement->flags = w->restoreMaximized ? 2u : 0u;  // WPF_RESTORETOMAXIMIZED
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                  : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->rect;
  return TRUE;
}

void SetPaintDcProvider(const PaintDcProvider* provider) {
  std::lock_guard<std::mutex> g(g_providerLock);
  g_hasProvider = provider != nullptr;
  g_provider = provider ? *provider : PaintDcProvider{};
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock lk(S().lock);
  if (!hwnd) {
    for (Wnd* t : S().desktop->children) invalidate_tree_l(t, erase != FALSE);
    return TRUE;
  }
  Wnd* w = find_l(hwnd);
  if (!w) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  invalidate_l(w, rect ? *rect : client_size(w), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return FALSE;
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    w->hasUpdate = false;
    w->updateErase = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->hasUpdate ? w->update : RECT{};
  return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  WndPtr w = find_ptr(hwnd);
  if (!w) return FALSE;
  bool paint;
  {
    Lock lk(S().lock);
    paint = w->hasUpdate && visible_chain(w.get());
  }
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  RECT r{};
  bool erase = false;
  {
    Lock lk(S().lock);
    Wnd* w = find_l(hwnd);
    if (!w) {
      sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->hasUpdate) r = w->update;
    erase = w->updateErase;
    w->hasUpdate = false;
    w->updateErase = false;
    w->update = RECT{};
  }
  PaintDcProvider p;
  bool has;
  {
    std::lock_guard<std::mutex> g(g_providerLock);
    p = g_provider;
    has = g_hasProvider;
  }
  HDC dc = has && p.acquire ? p.acquire(p.context, hwnd, &r) : nullptr;
  paint->hdc = dc;
  paint->rcPaint = r;
  paint->fErase = FALSE;
  if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  PaintDcProvider p;
  bool has;
  {
    std::lock_guard<std::mutex> g(g_providerLock);
    p = g_provider;
    has = g_hasProvider;
  }
  if (has && p.release && paint->hdc) p.release(p.context, hwnd, paint->hdc);
  return TRUE;
}

namespace detail {
// The class background through the drawing layer (DefWindowProc).
BOOL erase_background(HWND hwnd, HDC dc) {
  HBRUSH brush = nullptr;
  RECT r{};
  {
    Lock lk(S().lock);
    Wnd* w = find_l(hwnd);
    if (!w || !w->cls) return FALSE;
    brush = w->cls->background;
    r = client_size(w);
  }
  if (!brush) return FALSE;
  PaintDcProvider p;
  bool has;
  {
    std::lock_guard<std::mutex> g(g_providerLock);
    p = g_provider;
    has = g_hasProvider;
  }
  return has && p.erase ? p.erase(p.context, hwnd, dc, brush, &r) : FALSE;
}
}  // namespace detail

}  // namespace plat::win
