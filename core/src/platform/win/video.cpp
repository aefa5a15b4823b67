// The display: SDL video on the main thread. Top-level windows are shown as
// SDL windows, made and changed by the main thread when it pumps; the
// display's events become input and messages for the threads that own the
// windows.
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/keymap.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/monitor.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win::detail {
namespace {

struct Video {
  std::mutex lock;  // the lists below; never held while taking the state lock
  bool tried = false;
  std::vector<HWND> dirty;
  std::vector<SDL_Window*> doomed;
  std::unordered_map<Uint32, HWND> byId;
  bool cursorDirty = false;
  bool captureDirty = false;
  bool captured = false;
  std::vector<HWND> raise;
  std::unordered_map<WORD, SDL_Cursor*> cursors;
};

Video& V() {
  static Video* v = new Video;  // outlives every static user
  return *v;
}

std::atomic<bool> g_active{false};
std::atomic<bool> g_headless{true};
DEV_BROADCAST_HDR g_deviceHeader{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};

void wake_main() {
  Lock lk(S().lock);
  if (QueuePtr q = queue_of_l(main_thread_id())) wake_l(*q);
}

HWND hwnd_of(Uint32 id) {
  Video& v = V();
  std::lock_guard<std::mutex> g(v.lock);
  auto it = v.byId.find(id);
  return it == v.byId.end() ? nullptr : it->second;
}

SDL_SystemCursor sdl_cursor_of(WORD id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

void apply_cursor() {
  WORD id;
  bool visible;
  cursor_wanted(&id, &visible);
  if (id) {
    Video& v = V();
    SDL_Cursor* c;
    {
      std::lock_guard<std::mutex> g(v.lock);
      c = v.cursors[id];
    }
    if (!c) {
      c = SDL_CreateSystemCursor(sdl_cursor_of(id));
      std::lock_guard<std::mutex> g(v.lock);
      v.cursors[id] = c;
    }
    if (c) SDL_SetCursor(c);
  }
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

struct Wanted {
  SDL_Window* sdl;
  RECT rect;
  bool shown;
  int state;
  bool bordered;
  bool resizable;
  bool tool;
  std::string title;
  RECT applied;
  bool hasApplied;
  int appliedShown;
  int appliedState;
  bool appliedBordered;
  std::string appliedTitle;
};

// Brings one top-level window's SDL window in line with it.
void sync_one(HWND h) {
  Wanted w{};
  {
    Lock lk(S().lock);
    Wnd* wnd = find_l(h);
    if (!wnd) return;
    if (!is_top_level(wnd)) {
      if (wnd->sdl) {
        Video& v = V();
        std::lock_guard<std::mutex> g(v.lock);
        v.byId.erase(wnd->sdlId);
        v.doomed.push_back(static_cast<SDL_Window*>(wnd->sdl));
        wnd->sdl = nullptr;
        wnd->sdlId = 0;
      }
      return;
    }
    w.sdl = static_cast<SDL_Window*>(wnd->sdl);
    w.rect = client_rect_screen(wnd);
    w.shown = (wnd->style & WS_VISIBLE) != 0;
    w.state = (wnd->style & WS_MINIMIZE) ? 1 : (wnd->style & WS_MAXIMIZE) ? 2 : 0;
    w.bordered = (wnd->style & WS_CAPTION) == WS_CAPTION || (wnd->style & WS_THICKFRAME);
    w.resizable = (wnd->style & WS_THICKFRAME) != 0;
    w.tool = (wnd->exStyle & WS_EX_TOOLWINDOW) != 0;
    w.title = wnd->text;
    w.applied = wnd->sdlRect;
    w.hasApplied = wnd->sdlHasRect;
    w.appliedShown = wnd->sdlShown;
    w.appliedState = wnd->sdlState;
    w.appliedBordered = wnd->sdlBordered;
    w.appliedTitle = wnd->sdlTitle;
    wnd->sdlDirty = false;
  }
  const int cw = std::max<LONG>(1, w.rect.right - w.rect.left), ch = std::max<LONG>(1, w.rect.bottom - w.rect.top);
  // A window parked off every monitor (the program's way of hiding its main
  // window) is hidden on the display rather than moved there, where a window
  // manager would pull it back into view.
  const RECT probe{w.rect.left, w.rect.top, w.rect.left + cw, w.rect.top + ch};
  const bool parked = w.state == 0 && MonitorFromRect(&probe, MONITOR_DEFAULTTONULL) == nullptr;
  if (parked) {
    w.shown = false;
    w.rect = w.hasApplied ? w.applied : w.rect;
  }
  bool created = false;
  if (!w.sdl) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!w.bordered) flags |= SDL_WINDOW_BORDERLESS;
    if (w.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (w.tool) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    w.sdl = SDL_CreateWindow(w.title.c_str(), w.rect.left, w.rect.top, cw, ch, flags);
    if (!w.sdl) return;
    created = true;
    w.applied = w.rect;
    w.hasApplied = true;
    w.appliedShown = 0;
    w.appliedState = 0;
    w.appliedBordered = w.bordered;
    w.appliedTitle = w.title;
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    v.byId[SDL_GetWindowID(w.sdl)] = h;
  }
  if (w.title != w.appliedTitle) SDL_SetWindowTitle(w.sdl, w.title.c_str());
  if (w.bordered != w.appliedBordered) SDL_SetWindowBordered(w.sdl, w.bordered ? SDL_TRUE : SDL_FALSE);
  if (w.state == 0 && w.appliedState == 0 && (!w.hasApplied || std::memcmp(&w.rect, &w.applied, sizeof(RECT)) != 0)) {
    SDL_SetWindowPosition(w.sdl, w.rect.left, w.rect.top);
    SDL_SetWindowSize(w.sdl, cw, ch);
  }
  if (w.state != w.appliedState) {
    if (w.state == 1) SDL_MinimizeWindow(w.sdl);
    else if (w.state == 2) SDL_MaximizeWindow(w.sdl);
    else SDL_RestoreWindow(w.sdl);
  }
  if ((w.shown ? 1 : 0) != w.appliedShown) {
    if (w.shown) SDL_ShowWindow(w.sdl);
    else SDL_HideWindow(w.sdl);
  }
  Lock lk(S().lock);
  Wnd* wnd = find_l(h);
  if (!wnd) {
    // Gone meanwhile: its SDL window goes with it.
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    v.byId.erase(SDL_GetWindowID(w.sdl));
    v.doomed.push_back(w.sdl);
    return;
  }
  wnd->sdl = w.sdl;
  if (created) wnd->sdlId = SDL_GetWindowID(w.sdl);
  wnd->sdlRect = w.state == 0 ? w.rect : wnd->sdlRect;
  if (parked) wnd->sdlRect = client_rect_screen(wnd);  // a later move back is a change
  wnd->sdlHasRect = true;
  wnd->sdlShown = w.shown ? 1 : 0;
  wnd->sdlState = w.state;
  wnd->sdlBordered = w.bordered;
  wnd->sdlTitle = w.title;
}

void sync_windows() {
  std::vector<HWND> dirty;
  std::vector<SDL_Window*> doomed;
  {
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    dirty.swap(v.dirty);
    doomed.swap(v.doomed);
  }
  for (SDL_Window* s : doomed) SDL_DestroyWindow(s);
  if (dirty.empty() || !video_init()) return;
  for (HWND h : dirty) sync_one(h);
}

DWORD owner_of(HWND h) {
  Lock lk(S().lock);
  Wnd* w = find_l(h);
  return w ? w->thread : 0;
}

// The display moved or sized a window, or changed its state: the owner
// learns it as if the program had done it, without sending it back.
void system_move(HWND h, int x, int y) {
  WndPtr w = find_ptr(h);
  if (!w) return;
  RECT r;
  {
    Lock lk(S().lock);
    if (w->style & WS_MINIMIZE) return;
    RECT c = client_rect_screen(w.get());
    const LONG dx = x - c.left, dy = y - c.top;
    if (!dx && !dy) return;
    r = w->rect;
    r.left += dx;
    r.top += dy;
  }
  set_window_pos(w, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, true);
}

void system_size(HWND h, int cw, int ch) {
  WndPtr w = find_ptr(h);
  if (!w) return;
  int width, height;
  {
    Lock lk(S().lock);
    if (w->style & WS_MINIMIZE) return;
    const LONG oldCw = w->client.right - w->client.left, oldCh = w->client.bottom - w->client.top;
    if (cw == oldCw && ch == oldCh) return;
    width = (w->rect.right - w->rect.left) + (cw - oldCw);
    height = (w->rect.bottom - w->rect.top) + (ch - oldCh);
  }
  set_window_pos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, true);
}

void system_state(HWND h, int state) {
  WndPtr w = find_ptr(h);
  if (!w) return;
  {
    Lock lk(S().lock);
    const int now = (w->style & WS_MINIMIZE) ? 1 : (w->style & WS_MAXIMIZE) ? 2 : 0;
    if (now == state) return;
    w->sdlState = state;
  }
  ShowWindow(h, state == 1 ? SW_SHOWMINNOACTIVE : state == 2 ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

POINT to_screen(Uint32 windowId, int x, int y) {
  HWND h = hwnd_of(windowId);
  Lock lk(S().lock);
  if (Wnd* w = find_l(h)) {
    RECT c = client_rect_screen(w);
    return POINT{c.left + x, c.top + y};
  }
  POINT p = cursor_pos();
  return p;
}

void window_event(const SDL_WindowEvent& e) {
  HWND h = hwnd_of(e.windowID);
  if (!h) return;
  const DWORD thread = owner_of(h);
  if (!thread) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: {
      const int x = e.data1, y = e.data2;
      post_system(thread, [h, x, y] { system_move(h, x, y); });
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const int cw = e.data1, ch = e.data2;
      post_system(thread, [h, cw, ch] { system_size(h, cw, ch); });
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED: post_system(thread, [h] { system_state(h, 1); }); break;
    case SDL_WINDOWEVENT_MAXIMIZED: post_system(thread, [h] { system_state(h, 2); }); break;
    case SDL_WINDOWEVENT_RESTORED: post_system(thread, [h] { system_state(h, 0); }); break;
    case SDL_WINDOWEVENT_EXPOSED: {
      Lock lk(S().lock);
      if (Wnd* w = find_l(h)) invalidate_tree_l(w, true);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      post_system(thread, [h] { activate(find_ptr(h), false, true); });
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      post_system(thread, [h] {
        if (GetActiveWindow() == h) app_deactivate();
      });
      break;
    case SDL_WINDOWEVENT_CLOSE: PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
}

void mouse_button(const SDL_MouseButtonEvent& e) {
  RawInput raw;
  raw.kind = RawInput::Mouse;
  raw.pt = to_screen(e.windowID, e.x, e.y);
  raw.clicks = e.clicks;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  switch (e.button) {
    case SDL_BUTTON_LEFT: raw.mouseMsg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: raw.mouseMsg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: raw.mouseMsg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
      raw.mouseMsg = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      raw.xbutton = e.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
      break;
    default: return;
  }
  deliver_mouse(raw);
}

// Each UTF-8 character of the text becomes one WM_CHAR.
void text_input(const char* text) {
  // Alt and Ctrl combinations are keys for the program, not text.
  if (key_async_down(VK_CONTROL) || key_async_down(VK_LMENU)) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    UINT cp = *p;
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    if (extra) cp &= 0x3Fu >> extra;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    RawInput raw;
    raw.kind = RawInput::Char;
    raw.codepoint = cp;
    deliver_key(raw);
  }
}

void device_change(bool arrived) {
  std::vector<HWND> tops, registered;
  {
    Lock lk(S().lock);
    for (const WndPtr& t : top_levels_l()) tops.push_back(t->handle);
    registered = device_notification_windows_l();
  }
  for (HWND t : tops) PostMessageA(t, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  for (HWND r : registered)
    PostMessageA(r, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                 reinterpret_cast<LPARAM>(&g_deviceHeader));
}

void display_change() {
  MonitorsRefresh();
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  DEVMODEA dm{};
  const DWORD bits = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm) ? dm.dmBitsPerPel : 32;
  std::vector<HWND> tops;
  {
    Lock lk(S().lock);
    for (const WndPtr& t : top_levels_l()) tops.push_back(t->handle);
  }
  for (HWND t : tops) PostMessageA(t, WM_DISPLAYCHANGE, bits, MAKELPARAM(w, h));
}

void translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: window_event(e.window); break;
    case SDL_MOUSEMOTION: {
      RawInput raw;
      raw.kind = RawInput::Mouse;
      raw.mouseMsg = WM_MOUSEMOVE;
      raw.pt = to_screen(e.motion.windowID, e.motion.x, e.motion.y);
      deliver_mouse(raw);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouse_button(e.button); break;
    case SDL_MOUSEWHEEL: {
      float y = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      const int delta = static_cast<int>(std::lround(y * WHEEL_DELTA));
      if (!delta) break;
      RawInput raw;
      raw.kind = RawInput::Mouse;
      raw.mouseMsg = WM_MOUSEWHEEL;
      raw.wheel = delta;
      raw.pt = cursor_pos();
      deliver_mouse(raw);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyInfo k = KeyFromScancode(e.key.keysym.scancode, e.key.keysym.sym, (e.key.keysym.mod & KMOD_NUM) != 0);
      if (!k.vk) break;
      RawInput raw;
      raw.kind = RawInput::Key;
      raw.vk = k.vk;
      raw.scan = k.scan;
      raw.extended = k.extended;
      raw.down = e.type == SDL_KEYDOWN;
      deliver_key(raw);
      break;
    }
    case SDL_TEXTINPUT: text_input(e.text.text); break;
    case SDL_DISPLAYEVENT: display_change(); break;
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_AUDIODEVICEADDED: device_change(true); break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_AUDIODEVICEREMOVED: device_change(false); break;
    default: break;
  }
}

}  // namespace

bool video_init() {
  if (!is_main_thread()) return g_active.load();
  Video& v = V();
  {
    std::lock_guard<std::mutex> g(v.lock);
    if (v.tried) return g_active.load();
    v.tried = true;
  }
  // Signals stay the program's; closing the last window is not quitting.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // No display: the program runs on SDL's offscreen video.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  g_headless.store(!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  g_active.store(true);
  const SDL_Keymod mod = SDL_GetModState();
  key_toggles_init((mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0, false);
  SDL_StartTextInput();
  return true;
}

bool video_active() { return g_active.load(); }
bool video_headless() { return g_headless.load(); }

void video_request_l(Wnd* w) {
  Video& v = V();
  {
    std::lock_guard<std::mutex> g(v.lock);
    if (w->dead) {
      if (w->sdl) {
        v.byId.erase(w->sdlId);
        v.doomed.push_back(static_cast<SDL_Window*>(w->sdl));
        w->sdl = nullptr;
        w->sdlId = 0;
      }
    } else if (!w->sdlDirty) {
      w->sdlDirty = true;
      v.dirty.push_back(w->handle);
    }
  }
  if (!is_main_thread())
    if (QueuePtr q = queue_of_l(main_thread_id())) wake_l(*q);
}

void video_pump() {
  if (!is_main_thread()) return;
  sync_windows();
  if (!g_active.load()) return;
  bool cursor, capture, captured;
  std::vector<HWND> raise;
  {
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    cursor = v.cursorDirty;
    capture = v.captureDirty;
    captured = v.captured;
    v.cursorDirty = v.captureDirty = false;
    raise.swap(v.raise);
  }
  if (cursor) apply_cursor();
  if (capture && !g_headless.load()) SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
  for (HWND h : raise) video_raise(h);
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
}

void video_cursor_changed() {
  if (is_main_thread() && g_active.load()) {
    apply_cursor();
    return;
  }
  {
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    v.cursorDirty = true;
  }
  if (g_active.load()) wake_main();
}

void video_capture_changed(bool captured) {
  if (is_main_thread() && g_active.load()) {
    if (!g_headless.load()) SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    return;
  }
  {
    Video& v = V();
    std::lock_guard<std::mutex> g(v.lock);
    v.captureDirty = true;
    v.captured = captured;
  }
  if (g_active.load()) wake_main();
}

void video_warp(POINT pt) {
  if (is_main_thread() && g_active.load() && !g_headless.load()) SDL_WarpMouseGlobal(pt.x, pt.y);
}

void video_raise(HWND h) {
  if (!g_active.load()) return;
  if (!is_main_thread()) {
    {
      Video& v = V();
      std::lock_guard<std::mutex> g(v.lock);
      v.raise.push_back(h);
    }
    wake_main();
    return;
  }
  SDL_Window* sdl = nullptr;
  {
    Lock lk(S().lock);
    if (Wnd* w = find_l(h)) sdl = (w->style & WS_VISIBLE) ? static_cast<SDL_Window*>(w->sdl) : nullptr;
  }
  if (sdl && !g_headless.load()) SDL_RaiseWindow(sdl);
}

namespace {
Uint32 sdl_id_of(HWND h) {
  Lock lk(S().lock);
  Wnd* w = find_l(h);
  return w && w->sdl ? w->sdlId : 0;
}
}  // namespace

bool video_realized(HWND h) { return sdl_id_of(h) != 0; }

bool video_push_key_for_test(HWND top, int scancode, bool down, bool numLock) {
  const Uint32 id = sdl_id_of(top);
  if (!id) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = id;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  e.key.keysym.mod = numLock ? KMOD_NUM : KMOD_NONE;
  return SDL_PushEvent(&e) == 1;
}

bool video_push_text_for_test(HWND top, const char* utf8) {
  const Uint32 id = sdl_id_of(top);
  if (!id || std::strlen(utf8) >= sizeof(SDL_TextInputEvent::text)) return false;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::strcpy(e.text.text, utf8);
  return SDL_PushEvent(&e) == 1;
}

bool video_push_window_for_test(HWND top, TestEvent event, int a, int b) {
  const Uint32 id = sdl_id_of(top);
  if (!id) return false;
  SDL_Event e{};
  if (event == TestEvent::DeviceAdded) {
    e.type = SDL_JOYDEVICEADDED;
    return SDL_PushEvent(&e) == 1;
  }
  if (event == TestEvent::DisplayChanged) {
    e.type = SDL_DISPLAYEVENT;
    e.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    return SDL_PushEvent(&e) == 1;
  }
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.data1 = a;
  e.window.data2 = b;
  switch (event) {
    case TestEvent::Moved: e.window.event = SDL_WINDOWEVENT_MOVED; break;
    case TestEvent::Resized: e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
    case TestEvent::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case TestEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case TestEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case TestEvent::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    default: break;
  }
  return SDL_PushEvent(&e) == 1;
}

bool video_push_button_for_test(HWND top, int x, int y, bool down, int clicks) {
  const Uint32 id = sdl_id_of(top);
  if (!id) return false;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1;
}

}  // namespace plat::win::detail
