// Classes, creation and destruction, window words, text, relations,
// enumeration and properties.
#include "core/src/platform/win/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/atom.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"

namespace plat::win {
namespace detail {
namespace {

bool same_name(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::shared_ptr<WndClass> find_class_l(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : S().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
                             : same_name(c->name, name))
      return c;
  }
  return nullptr;
}

bool class_matches(const Wnd* w, LPCSTR name) {
  if (!name) return true;
  if (w->isDesktop || !w->cls) return false;
  if (IS_INTRESOURCE(name)) return w->cls->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  return same_name(w->cls->name, name);
}

bool text_matches(const Wnd* w, LPCSTR text) { return !text || same_name(w->text, text); }

// Where the n-th window made with CW_USEDEFAULT goes: cascading from the
// primary work area's corner.
int g_cascade = 0;

void link_child_l(Wnd* parent, Wnd* w) {
  w->parent = parent;
  if (!parent->isDesktop) {
    parent->children.push_back(w);  // the system puts new children last
    return;
  }
  // New top-level windows go in front, but behind the topmost ones.
  auto& c = parent->children;
  auto it = c.begin();
  if (!(w->exStyle & WS_EX_TOPMOST))
    while (it != c.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  c.insert(it, w);
}

void unlink_l(Wnd* w) {
  if (!w->parent) return;
  auto& c = w->parent->children;
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
  w->parent = nullptr;
}

// After WM_NCDESTROY: the handle is gone and nothing refers to the window.
void finalize_l(Wnd* w) {
  if (QueuePtr q = queue_of_l(w->thread)) kill_timers_of_l(*q, w->handle);
  for (const Prop& p : w->props)
    if (p.ownsAtom) GlobalDeleteAtom(p.atom);
  w->props.clear();
  for (Wnd* c : std::vector<Wnd*>(w->children)) unlink_l(c);
  for (auto& [h, o] : S().windows)
    if (o->owner == w) o->owner = nullptr;
  const bool top = w->parent && w->parent->isDesktop;
  unlink_l(w);
  window_destroyed_l(w);
  device_notes_forget_l(w->handle);
  if (w->cls) --w->cls->windows;
  w->dead = true;
  if (top || w->sdl) video_request_l(w);
  S().windows.erase(reinterpret_cast<std::uintptr_t>(w->handle));
}

// WM_DESTROY to the window, then its children in turn, WM_NCDESTROY last.
void send_destroy(const WndPtr& w) {
  call_proc(w, WM_DESTROY, 0, 0);
  std::vector<WndPtr> kids;
  {
    Lock lk(S().lock);
    for (Wnd* c : w->children) {
      c->destroying = true;
      kids.push_back(find_ptr_l(c->handle));
    }
  }
  for (auto& c : kids)
    if (c) send_destroy(c);
  call_proc(w, WM_NCDESTROY, 0, 0);
  Lock lk(S().lock);
  finalize_l(w.get());
}

void default_placement(const RECT& work, int& x, int& y, int& cx, int& cy) {
  if (x == CW_USEDEFAULT) {
    int step = (g_cascade++ % 8) * 26;
    x = work.left + step;
    y = work.top + step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = (work.right - work.left) * 3 / 4;
    cy = (work.bottom - work.top) * 3 / 4;
  }
}

LONG_PTR* word_l(Wnd* w, int index) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return nullptr;
  return reinterpret_cast<LONG_PTR*>(w->extra.data() + index);
}

}  // namespace

Wnd* find_l(HWND h) {
  if (!h) return nullptr;
  auto it = S().windows.find(reinterpret_cast<std::uintptr_t>(h));
  return it == S().windows.end() || it->second->dead ? nullptr : it->second.get();
}

WndPtr find_ptr_l(HWND h) {
  if (!h) return nullptr;
  auto it = S().windows.find(reinterpret_cast<std::uintptr_t>(h));
  return it == S().windows.end() || it->second->dead ? nullptr : it->second;
}

WndPtr find_ptr(HWND h) {
  Lock lk(S().lock);
  return find_ptr_l(h);
}

bool is_top_level(const Wnd* w) { return w->parent && w->parent->isDesktop; }

Wnd* root_of(Wnd* w) {
  while (w->parent && !w->parent->isDesktop) w = w->parent;
  return w;
}

bool is_descendant(const Wnd* ancestor, const Wnd* w) {
  for (const Wnd* p = w->parent; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

bool visible_chain(const Wnd* w) {
  for (const Wnd* p = w; p && !p->isDesktop; p = p->parent)
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

std::vector<WndPtr> top_levels_l() {
  std::vector<WndPtr> out;
  for (Wnd* w : S().desktop->children)
    if (WndPtr p = find_ptr_l(w->handle)) out.push_back(p);
  return out;
}

}  // namespace detail

using namespace detail;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc || !wc->lpszClassName ||
      IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lk(S().lock);
  if (find_class_l(wc->lpszClassName)) {
    sys::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ATOM atom = GlobalAddAtomA(wc->lpszClassName);
  if (!atom) return 0;
  auto c = std::make_shared<WndClass>();
  c->name = wc->lpszClassName;
  c->atom = atom;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSm = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  S().classes.push_back(c);
  return atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Lock lk(S().lock);
  auto c = find_class_l(className);
  if (!c) {
    sys::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    sys::SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& all = S().classes;
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
  GlobalDeleteAtom(c->atom);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
  if (!out) return FALSE;
  Lock lk(S().lock);
  auto c = find_class_l(className);
  if (!c) {
    sys::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), c->style, c->proc, c->clsExtra, c->wndExtra, c->instance, c->icon,
                     c->cursor, c->background, nullptr, c->name.c_str(), c->iconSm};
  return c->atom;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::string name = w->isDesktop ? "#32769" : w->cls->name;
  size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  my_queue();
  RECT work{0, 0, 1024, 768};
  if (!(style & WS_CHILD) && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi)) work = mi.rcWork;
  }
  auto w = std::make_shared<Wnd>();
  {
    Lock lk(S().lock);
    auto cls = find_class_l(className);
    if (!cls) {
      sys::SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Wnd* par = S().desktop.get();
    if (style & WS_CHILD) {
      par = find_l(parent);
      if (!par) {
        sys::SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
    } else if (parent) {
      Wnd* o = find_l(parent);
      if (!o) {
        sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (!o->isDesktop) w->owner = root_of(o);
    }
    if (!(style & WS_CHILD)) {
      style |= WS_CLIPSIBLINGS;
      if (!(style & WS_POPUP)) style |= WS_CAPTION;  // overlapped windows always have a caption
      default_placement(work, x, y, width, height);
    } else {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    }
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->thread = this_thread();
    w->instance = instance;
    w->id = reinterpret_cast<LONG_PTR>(menu);
    w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->client = w->rect;
    w->normal = w->rect;
    w->handle = reinterpret_cast<HWND>(S().nextHandle);
    S().nextHandle += 0x10;
    S().windows[reinterpret_cast<std::uintptr_t>(w->handle)] = w;
    ++cls->windows;
    link_child_l(par, w.get());
  }
  const HWND h = w->handle;
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  if (!(style & WS_CHILD)) {
    MINMAXINFO mmi{};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    call_proc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    Lock lk(S().lock);
    int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    if (cx > mmi.ptMaxTrackSize.x) cx = mmi.ptMaxTrackSize.x;
    if (cy > mmi.ptMaxTrackSize.y) cy = mmi.ptMaxTrackSize.y;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
    w->client = w->rect;
    w->normal = w->rect;
  }
  if (!call_proc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    call_proc(w, WM_NCDESTROY, 0, 0);
    Lock lk(S().lock);
    w->destroying = true;
    finalize_l(w.get());
    return nullptr;
  }
  RECT r;
  {
    Lock lk(S().lock);
    w->created = true;
    r = w->rect;
  }
  call_proc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  {
    Lock lk(S().lock);
    w->client = r;
    if (is_top_level(w.get())) video_request_l(w.get());
  }
  if (call_proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  RECT c;
  {
    Lock lk(S().lock);
    c = w->client;
  }
  call_proc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  call_proc(w, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  if (style & WS_MAXIMIZE) ShowWindow(h, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINNOACTIVE);
  else if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread != this_thread()) {
    sys::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::vector<HWND> owned;
  {
    Lock lk(S().lock);
    if (w->destroying) return FALSE;
    w->destroying = true;
    for (Wnd* t : S().desktop->children)
      if (t->owner == w.get() && t->thread == w->thread) owned.push_back(t->handle);
  }
  for (HWND o : owned) DestroyWindow(o);
  if (IsWindowVisible(hwnd) || (w->style & WS_VISIBLE))
    set_window_pos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
                   false);
  // Focus and capture leave the window before it hears of its end.
  auto inside = [&w](HWND h) {
    Lock lk(S().lock);
    Wnd* x = find_l(h);
    return x && (x == w.get() || is_descendant(w.get(), x));
  };
  if (HWND focus = GetFocus(); focus && inside(focus)) SetFocus(nullptr);
  if (HWND cap = GetCapture(); cap && inside(cap)) ReleaseCapture();
  if (GetActiveWindow() == hwnd) {
    WndPtr next;
    {
      Lock lk(S().lock);
      for (Wnd* t : S().desktop->children)
        if (t != w.get() && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
          next = find_ptr_l(t->handle);
          break;
        }
    }
    if (next) activate(next, false, false);
    else app_deactivate();
  }
  send_destroy(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  Lock lk(S().lock);
  return find_l(hwnd) ? TRUE : FALSE;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user;
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent->handle
                                                              : (w->owner ? w->owner->handle : nullptr));
    default: break;
  }
  if (LONG_PTR* p = word_l(w, index)) return *p;
  sys::SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{};
    {
      Lock lk(S().lock);
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    ss.styleNew = static_cast<DWORD>(value);
    if (w->thread == this_thread()) call_proc(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      Lock lk(S().lock);
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
      if (is_top_level(w.get())) video_request_l(w.get());
    }
    if (w->thread == this_thread()) call_proc(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG_PTR>(ss.styleOld);
  }
  Lock lk(S().lock);
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_USERDATA: old = w->user; w->user = value; return old;
    case GWLP_HWNDPARENT:
      if (!(w->style & WS_CHILD)) {
        old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
        Wnd* o = find_l(reinterpret_cast<HWND>(value));
        w->owner = o && !o->isDesktop ? root_of(o) : nullptr;
        return old;
      }
      sys::SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    default: break;
  }
  if (LONG_PTR* p = word_l(w.get(), index)) {
    old = *p;
    *p = value;
    return old;
  }
  sys::SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) {
    buffer[0] = 0;
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
  while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

int GetWindowTextLengthA(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

HWND GetDesktopWindow() { return S().desktop->handle; }

HWND GetParent(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
  return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  WndPtr w = find_ptr(child);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Lock lk(S().lock);
    Wnd* p = newParent ? find_l(newParent) : S().desktop.get();
    if (!p || p == w.get() || is_descendant(w.get(), p)) {
      sys::SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    old = w->parent ? w->parent->handle : nullptr;
    if (w->parent == p) return old;
    const bool wasTop = is_top_level(w.get());
    // The position keeps its numbers, now in the new parent's client area.
    unlink_l(w.get());
    w->parent = p;
    p->children.insert(p->children.begin(), w.get());
    if (wasTop || is_top_level(w.get())) video_request_l(w.get());
    if (w->style & WS_VISIBLE) invalidate_tree_l(w.get(), true);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return root_of(w)->handle;
    case GA_ROOTOWNER: {
      Wnd* r = root_of(w);
      while (r->owner) r = root_of(r->owner);
      return r->handle;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT command) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (command == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  if (!w->parent) return nullptr;
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return sib.front()->handle;
    case GW_HWNDLAST: return sib.back()->handle;
    case GW_HWNDNEXT: return (it != sib.end() && it + 1 != sib.end()) ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return (it != sib.end() && it != sib.begin()) ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock lk(S().lock);
  Wnd* p = find_l(parent);
  Wnd* w = find_l(hwnd);
  if (!p || !w) return FALSE;
  for (Wnd* q = w; q && (q->style & WS_CHILD); q = q->parent)
    if (q->parent == p) return TRUE;
  return FALSE;
}

HWND GetLastActivePopup(HWND hwnd) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return nullptr;
  Wnd* a = find_l(S().active);
  for (Wnd* o = a ? a->owner : nullptr; o; o = o->owner)
    if (o == w) return a->handle;
  return hwnd;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(::getpid());
  return w->isDesktop ? main_thread_id() : w->thread;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Lock lk(S().lock);
  Wnd* p = parent ? find_l(parent) : S().desktop.get();
  if (!p) return nullptr;
  bool started = childAfter == nullptr;
  for (Wnd* c : p->children) {
    if (!started) {
      started = c->handle == childAfter;
      continue;
    }
    if (!c->destroying && class_matches(c, className) && text_matches(c, windowName)) return c->handle;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

namespace {
BOOL enum_list(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

void collect_descendants_l(Wnd* w, std::vector<HWND>& out) {
  for (Wnd* c : w->children) {
    out.push_back(c->handle);
    collect_descendants_l(c, out);
  }
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    Lock lk(S().lock);
    for (Wnd* c : S().desktop->children) list.push_back(c->handle);
  }
  return enum_list(list, proc, param);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    Lock lk(S().lock);
    for (Wnd* c : S().desktop->children)
      if (c->thread == threadId) list.push_back(c->handle);
  }
  return enum_list(list, proc, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    Lock lk(S().lock);
    Wnd* p = parent ? find_l(parent) : S().desktop.get();
    if (!p) return FALSE;
    collect_descendants_l(p, list);
  }
  return enum_list(list, proc, param);
}

}  // namespace plat::win
