#include "core/src/api/window/childshadow.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/window/appwindow.h"
#include "core/src/api/window/childwindow.h"
#include "core/src/api/window/windowlayer.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/g2d/ig2d.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/shell/appstate_iface.h"
#include "core/src/shell/mainwindow_iface.h"
#include "core/src/window/window_services.h"

OZV_DBG_OBJ(0);

using namespace plat::win;

namespace {

struct Published {
  int device = -1;
  RECT outline{};
};
Published g_shadow;

bool intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void offset(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

RECT client_on_screen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool is_left_mode(int m) { return m == HTLEFT || m == HTTOPLEFT || m == HTBOTTOMLEFT; }
bool is_right_mode(int m) { return m == HTRIGHT || m == HTTOPRIGHT || m == HTBOTTOMRIGHT; }
bool is_top_mode(int m) { return m == HTTOP || m == HTTOPLEFT || m == HTTOPRIGHT; }
bool is_bottom_mode(int m) { return m == HTBOTTOM || m == HTBOTTOMLEFT || m == HTBOTTOMRIGHT; }

void run_frame() {
  cursor_hide_countdown = 100;
  if (g_ShellServices.RunSim) g_ShellServices.RunSim();
}

bool cut_scene() { return g_WindowServices.WindowCutSceneActive && g_WindowServices.WindowCutSceneActive(); }

DisplayDevice* device_of(HWND hwnd) {
  DisplayDeviceManager* m = display_device_manager();
  if (!m || !hwnd) return nullptr;
  if (DisplayDevice* d = m->GetDeviceFromDeviceWindow(hwnd)) return d;
  return m->GetDeviceFromWindowPlacement(hwnd);
}

BOOL collect_child(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

bool snap_sibling(HWND hwnd, HWND target) {
  if (hwnd == target) return false;
  if (!window_class_is(hwnd, APP_WINDOW_CLASS)) return false;
  const AWIND* w = app_window_from_hwnd(hwnd);
  return w && (w->window_flags & WF_VISIBLE) && !(w->window_flags & WF_FULLSCREEN) && w->type >= 2 && w->type <= 4;
}

// Shifts r so that one of its edges meets `edge` when the two lie less than
// the snap distance apart; lo/hi are r's edges on that axis.
void snap_axis(RECT* r, bool horizontal, LONG cLow, LONG cHigh) {
  LONG& lo = horizontal ? r->left : r->top;
  LONG& hi = horizontal ? r->right : r->bottom;
  LONG shift = 0;
  if (std::abs(lo - cHigh) < CHILD_SHADOW_SNAP && cHigh < hi)
    shift = cHigh - lo;
  else if (std::abs(hi - cLow) < CHILD_SHADOW_SNAP && lo < cLow)
    shift = cLow - hi;
  if (horizontal)
    offset(r, shift, 0);
  else
    offset(r, 0, shift);
}

void snap_to_parent_axis(RECT* r, bool horizontal, LONG pLow, LONG pHigh) {
  LONG& lo = horizontal ? r->left : r->top;
  LONG& hi = horizontal ? r->right : r->bottom;
  LONG shift = 0;
  if (std::abs(lo - pLow) < CHILD_SHADOW_SNAP && hi < pHigh)
    shift = pLow - lo;
  else if (std::abs(hi - pHigh) < CHILD_SHADOW_SNAP && pLow < lo)
    shift = pHigh - hi;
  if (horizontal)
    offset(r, shift, 0);
  else
    offset(r, 0, shift);
}

}  // namespace

int child_shadow_device_index() { return g_shadow.device; }
RECT child_shadow_outline_rect() { return g_shadow.outline; }

int ChildShadowWindow::CreateChildShadowWindow(HWND hWndShadowFor, POINT grab, int mode) {
  OZV_ASSERT(hWndShadowFor && IsWindow(hWndShadowFor));
  if (!hWndShadowFor || !IsWindow(hWndShadowFor)) return 0;
  AWIND* record = app_window_from_hwnd(hWndShadowFor);
  OZV_TRACE(DEBUGR_LEVEL_TRACE,
            "ChildShadowWindow::CreateChildShadowWindow: Creating a ChildShadowWindow for hWnd = 0x%08X, PAWIND = "
            "0x%08X '%s'.\n",
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hWndShadowFor)),
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(record)),
            record && record->title ? record->title : "[Unknown]");
  const RECT start = client_on_screen(hWndShadowFor);
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, CHILD_SHADOW_WINDOW_CLASS,
                              CHILD_SHADOW_WINDOW_TITLE, WS_POPUP, start.left, start.top, start.right - start.left,
                              start.bottom - start.top, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 0;
  auto* self = new (std::nothrow) ChildShadowWindow;
  if (!self) {
    DestroyWindow(hwnd);
    return 0;
  }
  self->m_hWnd = hwnd;
  self->m_hWndShadowFor = hWndShadowFor;
  SendMessageA(hWndShadowFor, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&self->m_MinMaxInfo));
  OZV_TRACE(DEBUGR_LEVEL_TRACE,
            "ChildShadowWindow::CreateChildShadowWindow: ptMinTrackSize = (%d,%d), ptMaxTrackSize = (%d,%d)\n",
            self->m_MinMaxInfo.ptMinTrackSize.x, self->m_MinMaxInfo.ptMinTrackSize.y,
            self->m_MinMaxInfo.ptMaxTrackSize.x, self->m_MinMaxInfo.ptMaxTrackSize.y);
  self->m_rcStart = start;
  self->m_ptGrab = grab;
  self->m_nMode = mode;
  POINT s = grab;
  ClientToScreen(hWndShadowFor, &s);
  const bool left = s.x < start.left + CHILD_SHADOW_EDGE;
  const bool right = s.x >= start.right - CHILD_SHADOW_EDGE;
  const bool above = s.y < start.top + CHILD_SHADOW_EDGE;
  const bool below = s.y >= start.bottom - CHILD_SHADOW_EDGE;
  LRESULT edge = 0;
  if (left && above)
    edge = HTTOPLEFT;
  else if (left && below)
    edge = HTBOTTOMLEFT;
  else if (right && above)
    edge = HTTOPRIGHT;
  else if (right && below)
    edge = HTBOTTOMRIGHT;
  else if (left)
    edge = HTLEFT;
  else if (right)
    edge = HTRIGHT;
  else if (above)
    edge = HTTOP;
  else if (below)
    edge = HTBOTTOM;
  if (edge) self->m_nMode = static_cast<int>(edge);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  // The grab point in the shadow's client coordinates: the shadow lies
  // exactly over the target's client area.
  self->OnMouseMove(MK_LBUTTON, grab);
  return 1;
}

int ChildShadowWindow::OnMouseMove(WPARAM flags, POINT point) {
  if (!(flags & MK_LBUTTON)) {
    run_frame();
    return 1;
  }
  POINT m = point;
  ClientToScreen(m_hWnd, &m);
  const bool sizing = m_nMode != CHILD_SHADOW_MOVE;
  OZV_TRACE(DEBUGR_LEVEL_DETAIL, "ChildShadowWindow::OnMouseMove: %s (%d, %d).\n", sizing ? "Sizing" : "Moving", m.x,
            m.y);
  HWND parent = GetParent(m_hWndShadowFor);
  OZV_ASSERT(parent && parent != GetDesktopWindow());
  RECT r{};
  if (!sizing) {
    RECT c{};
    GetClientRect(m_hWnd, &c);
    r = RECT{m.x - m_ptGrab.x, m.y - m_ptGrab.y, m.x - m_ptGrab.x + c.right, m.y - m_ptGrab.y + c.bottom};
    SetWindowPos(m_hWnd, nullptr, m.x, m.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    if (parent) {
      const RECT p = client_on_screen(parent);
      m.x = std::clamp(m.x, p.left, std::max(p.left, p.right));
      m.y = std::clamp(m.y, p.top, std::max(p.top, p.bottom));
    }
    r = m_rcStart;
    const LONG dx = m.x - m_ptGrab.x - m_rcStart.left;
    const LONG dy = m.y - m_ptGrab.y - m_rcStart.top;
    if (is_left_mode(m_nMode)) r.left = m.x - m_ptGrab.x;
    if (is_right_mode(m_nMode)) r.right = m_rcStart.right + dx;
    if (is_top_mode(m_nMode)) r.top = m.y - m_ptGrab.y;
    if (is_bottom_mode(m_nMode)) r.bottom = m_rcStart.bottom + dy;
    const LONG minW = m_MinMaxInfo.ptMinTrackSize.x, maxW = m_MinMaxInfo.ptMaxTrackSize.x;
    const LONG minH = m_MinMaxInfo.ptMinTrackSize.y, maxH = m_MinMaxInfo.ptMaxTrackSize.y;
    if (is_left_mode(m_nMode)) {
      if (r.right - r.left < minW)
        r.left = r.right - minW;
      else if (maxW && r.right - r.left > maxW)
        r.left = r.right - maxW;
    }
    if (is_right_mode(m_nMode)) {
      if (r.right - r.left < minW) r.right = r.left + minW;
      if (maxW && r.right - r.left > maxW) r.right = r.left + maxW;
    }
    if (is_top_mode(m_nMode)) {
      if (r.bottom - r.top < minH)
        r.top = r.bottom - minH;
      else if (maxH && r.bottom - r.top > maxH)
        r.top = r.bottom - maxH;
    }
    if (is_bottom_mode(m_nMode)) {
      if (r.bottom - r.top < minH) r.bottom = r.top + minH;
      if (maxH && r.bottom - r.top > maxH) r.bottom = r.top + maxH;
    }
    SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND dest = parent;
  DisplayDevice* device = nullptr;
  GetFinalPosition(&r, &dest, &device);
  if (dest) MapWindowPoints(nullptr, dest, reinterpret_cast<POINT*>(&r), 2);
  if (device && !cut_scene()) {
    g_shadow.device = device->GetDeviceIndex();
    g_shadow.outline = r;
  }
  m_hWndDest = dest;
  m_rcFinal = r;
  run_frame();
  return 1;
}

void ChildShadowWindow::GetFinalPosition(RECT* rect, HWND* destination, DisplayDevice** device) {
  RECT r = *rect;
  HWND dest = *destination;
  DisplayDevice* dev = nullptr;
  DisplayDeviceManager* manager = display_device_manager();
  if (g_pMainWindow && g_pMainWindow->IsFullScreen() && manager) {
    // The display under the middle of the proposed rectangle takes it.
    const POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (int i = 0; i < static_cast<int>(manager->GetDeviceCount()); ++i) {
      D3D10DisplayDevice* d = d3d10_display_device(i);
      HWND w = d ? d->GetDeviceWindow() : nullptr;
      if (!w) continue;
      const RECT area = client_on_screen(w);
      if (mid.x >= area.left && mid.x < area.right && mid.y >= area.top && mid.y < area.bottom) {
        dest = w;
        dev = d;
        break;
      }
    }
  }
  if (!dev) dev = device_of(dest);
  const RECT p = dest ? client_on_screen(dest) : RECT{};
  const AWIND* target = app_window_from_hwnd(m_hWndShadowFor);
  const bool constrained =
      target && (target->offscreen_num != NO_SHARED_BUFFER || (target->window_flags & WF_KEEP_INSIDE));

  if (dest) {
    std::vector<HWND> children;
    EnumChildWindows(dest, &collect_child, reinterpret_cast<LPARAM>(&children));
    for (HWND h : children) {
      if (!snap_sibling(h, m_hWndShadowFor)) continue;
      const RECT c = client_on_screen(h);
      const RECT grown{c.left - CHILD_SHADOW_SNAP, c.top - CHILD_SHADOW_SNAP, c.right + CHILD_SHADOW_SNAP,
                       c.bottom + CHILD_SHADOW_SNAP};
      if (!intersects(grown, r)) continue;
      snap_axis(&r, true, c.left, c.right);
      snap_axis(&r, false, c.top, c.bottom);
    }
    snap_to_parent_axis(&r, true, p.left, p.right);
    snap_to_parent_axis(&r, false, p.top, p.bottom);

    if (constrained) {
      if (r.left < p.left + CHILD_SHADOW_SNAP) offset(&r, p.left - r.left, 0);
      if (r.right > p.right - CHILD_SHADOW_SNAP) offset(&r, p.right - r.right, 0);
      if (r.top < p.top + CHILD_SHADOW_SNAP) offset(&r, 0, p.top - r.top);
      if (r.bottom > p.bottom - CHILD_SHADOW_SNAP) offset(&r, 0, p.bottom - r.bottom);
      if (is_left_mode(m_nMode)) r.right = m_rcStart.right;
      if (is_right_mode(m_nMode)) r.left = m_rcStart.left;
      if (is_top_mode(m_nMode)) r.bottom = m_rcStart.bottom;
      if (is_bottom_mode(m_nMode)) r.top = m_rcStart.top;
      r = RECT{std::max(r.left, p.left), std::max(r.top, p.top), std::min(r.right, p.right),
               std::min(r.bottom, p.bottom)};
    } else {
      if (r.right < p.left + CHILD_SHADOW_SNAP) offset(&r, p.left + CHILD_SHADOW_SNAP - r.right, 0);
      if (r.left > p.right - CHILD_SHADOW_SNAP) offset(&r, p.right - CHILD_SHADOW_SNAP - r.left, 0);
      if (r.bottom < p.top + CHILD_SHADOW_SNAP) offset(&r, 0, p.top + CHILD_SHADOW_SNAP - r.bottom);
      if (r.top > p.bottom - CHILD_SHADOW_SNAP) offset(&r, 0, p.bottom - CHILD_SHADOW_SNAP - r.top);
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "ChildShadowWindow::GetFinalPosition: Keep edge in parent -> newR (%d,%d,%d,%d) rectP "
                "(%d,%d,%d,%d).\n",
                r.left, r.top, r.right, r.bottom, p.left, p.top, p.right, p.bottom);
    }
  }
  *rect = r;
  *destination = dest;
  *device = dev;
}

void ChildShadowWindow::OnMouseButton() {
  g_shadow.device = -1;
  HWND target = m_hWndShadowFor;
  if (m_hWndDest && IsWindow(target) && m_hWndDest != GetParent(target)) {
    const bool focused = GetFocus() == target;
    child_window_parent_set(target, m_hWndDest);
    if (focused) SetFocus(target);
  }
  DisplayDeviceManager* manager = display_device_manager();
  DisplayDevice* device = manager && m_hWndDest ? device_of(m_hWndDest) : nullptr;
  if (device && IsWindow(target)) {
    const RECT& r = m_rcFinal;
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "ChildShadowWindow::OnMouseButton: Positioning window to (%d,%d), w = %d, h = %d).\n",
              r.left, r.top, r.right - r.left, r.bottom - r.top);
    MoveWindow(target, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "ChildShadowWindow::OnMouseButton: Sending WM_L_SET.\n");
    SendMessageA(target, WM_L_SET, 0, 0);
  } else {
    OZV_TRACE(DEBUGR_LEVEL_TRACE,
              "ChildShadowWindow::OnMouseButton: Unable to determine device. No window position set.\n");
  }
  cursor_hide_countdown = 100;
  DestroyWindow(m_hWnd);
}

LRESULT ChildShadowWindow::ChildShadowWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pThis = reinterpret_cast<ChildShadowWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (message == WM_CREATE) {
    OZV_ASSERT(pThis == NULL);
    SetCapture(hWnd);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      ValidateRect(hWnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCPAINT:
      return 0;
    default:
      break;
  }
  if (!pThis) return DefWindowProcA(hWnd, message, wParam, lParam);
  OZV_ASSERT(pThis->m_hWnd == hWnd);
  ++pThis->m_lRef;
  LRESULT result = 0;
  switch (message) {
    case WM_DESTROY: {
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "ChildShadowWindow::ChildShadowWindowProc: WM_DESTROY: wParam = 0x%08x, lParam = 0x%08x\n",
                static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
      if (GetCapture() == hWnd) ReleaseCapture();
      if (AWIND* record = app_window_from_hwnd(pThis->m_hWndShadowFor)) app_window_bring_to_front(record);
      --pThis->m_lRef;  // the creation reference
      break;
    }
    case WM_MOUSEMOVE:
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "ChildShadowWindow::ChildShadowWindowProc: WM_MOUSEMOVE: wParam = 0x%08x, lParam = 0x%08x\n",
                static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
      result = pThis->OnMouseMove(wParam, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      break;
    case WM_LBUTTONUP:
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "ChildShadowWindow::ChildShadowWindowProc: WM_LBUTTONUP: wParam = 0x%08x, lParam = 0x%08x\n",
                static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
      pThis->OnMouseButton();
      break;
    case WM_L_CONTEXTENDED:
      OZV_TRACE(DEBUGR_LEVEL_DETAIL,
                "ChildShadowWindow::ChildShadowWindowProc: WM_L_CONTEXTENDED: wParam = 0x%08x, lParam = 0x%08x\n",
                static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
      cursor_hide_countdown = 100;
      g_shadow.device = -1;
      DestroyWindow(hWnd);
      break;
    default:
      result = DefWindowProcA(hWnd, message, wParam, lParam);
      break;
  }
  if (--pThis->m_lRef == 0) {
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    delete pThis;
  } else {
    OZV_ASSERT(pThis->m_lRef >= 0);
  }
  return result;
}

void child_shadow_draw_outline(DisplayDevice* device) {
  if (!device || g_shadow.device < 0 || device->GetDeviceIndex() != g_shadow.device) return;
  IG2D* g = device->GetIG2D();
  if (!g) return;
  // Inside the composition pass the scene is already open.
  const bool begin = !g->IsInScene();
  if (begin && g->BeginScene() != 0) return;
  const RECT& r = g_shadow.outline;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int t = std::min({3, w, h});
  device->Fill(r.left, r.top, w, t, CHILD_SHADOW_OUTLINE_COLOR);
  device->Fill(r.left, r.top, t, h, CHILD_SHADOW_OUTLINE_COLOR);
  device->Fill(r.left, r.bottom - t, w, t, CHILD_SHADOW_OUTLINE_COLOR);
  device->Fill(r.right - t, r.top, t, h, CHILD_SHADOW_OUTLINE_COLOR);
  if (begin) g->EndScene();
}
