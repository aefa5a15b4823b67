// The window layer's own state, shared by its sources (not for callers).
// One lock guards all of it; window procedures, hooks and timer procedures
// are always called with the lock released.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/src/platform/win/winuser.h"

namespace plat::win::detail {

struct Queue;
struct Wnd;
using WndPtr = std::shared_ptr<Wnd>;
using QueuePtr = std::shared_ptr<Queue>;

struct WndClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windows = 0;  // live windows of the class
};

struct Prop {
  ATOM atom;
  HANDLE data;
  bool ownsAtom;  // added by SetProp from a name: released with the property
};

struct Wnd {
  HWND handle = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD thread = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;  // GWLP_ID: the child id, or the menu of a top-level
  LONG_PTR user = 0;
  std::vector<BYTE> extra;
  std::string text;
  Wnd* parent = nullptr;  // the desktop for top-level windows
  Wnd* owner = nullptr;
  std::vector<Wnd*> children;  // front first
  // Both in the parent's client coordinates (screen for top-level windows).
  RECT rect{};
  RECT client{};
  RECT normal{};  // the restored rectangle while minimised or maximised
  bool restoreMaximized = false;
  // Painting bookkeeping: the bounding box of what needs painting.
  bool hasUpdate = false;
  bool updateErase = false;
  RECT update{};
  std::vector<Prop> props;
  bool created = false;     // WM_NCCREATE answered
  bool destroying = false;  // DestroyWindow has begun
  bool dead = false;        // WM_NCDESTROY sent; the handle is gone
  bool isDesktop = false;
  bool trackLeave = false;  // TrackMouseEvent(TME_LEAVE)
  // The SDL window of a top-level window (owned by the main thread).
  // What was last applied to it, so that a change the display reported is
  // not pushed back and each request changes only what differs.
  void* sdl = nullptr;
  unsigned sdlId = 0;
  bool sdlDirty = false;
  RECT sdlRect{};
  bool sdlHasRect = false;
  int sdlShown = -1;  // -1 unknown, 0 hidden, 1 shown
  int sdlState = 0;   // 0 normal, 1 minimised, 2 maximised
  bool sdlBordered = true;
  std::string sdlTitle;
};

// Raw input, turned into messages by the thread that retrieves it.
struct RawInput {
  enum Kind { None, Mouse, Key, Char } kind = None;
  POINT pt{};         // screen position (mouse)
  UINT mouseMsg = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN... (client form)
  int clicks = 0;     // 2 for the second press of a double click; 0: work it out
  int wheel = 0;
  WORD xbutton = 0;
  int vk = 0;         // key
  int scan = 0;
  bool extended = false;
  bool down = false;
  bool repeat = false;
  UINT codepoint = 0;  // char
  WPARAM keys = 0;     // MK_* flags when it happened
  bool alt = false;    // Alt held (and Ctrl not) when it happened
  DWORD time = 0;
};

struct QItem {
  enum Kind { Posted, Input, System } kind = Posted;
  std::uint64_t id = 0;  // finds the item again after the lock was let go
  MSG msg{};
  bool fromInput = false;  // a cooked input message (hooks, key state)
  RawInput raw;
  std::function<void()> task;  // System: runs on the owning thread
};

struct Sent {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<LRESULT()> task;  // instead of a message: work for this thread
  bool notify = false;            // nobody waits for the result
  bool started = false;
  bool done = false;
  LRESULT result = 0;
  QueuePtr sender;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

struct Queue {
  DWORD thread = 0;
  bool alive = true;
  std::condition_variable cv;
  std::deque<QItem> items;
  std::uint64_t seq = 0;  // counts items put in, so a wait sees new ones
  std::deque<std::shared_ptr<Sent>> sent;
  bool quit = false;
  int quitCode = 0;
  bool wake = false;
  std::vector<Timer> timers;
  DWORD lastTime = 0;
  POINT lastPos{};
  int waiting = 0;  // inside a wait that serves sent messages
};

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD thread;  // 0: every thread
};

struct State {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, WndPtr> windows;
  std::uintptr_t nextHandle = 0x10010;
  std::vector<std::shared_ptr<WndClass>> classes;
  std::unordered_map<DWORD, QueuePtr> queues;
  WndPtr desktop;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  bool appActive = false;
  std::vector<Hook> hooks;  // newest first
  std::uintptr_t nextHook = 0x4800;
  UINT_PTR nextThreadTimer = 0x7F00;
  HWND mouseTracked = nullptr;
  HWND lastClickWnd = nullptr;
};

State& S();
using Lock = std::unique_lock<std::mutex>;

// Threads.
DWORD this_thread();
bool is_main_thread();
DWORD main_thread_id();

// Windows (lock held).
Wnd* find_l(HWND h);
WndPtr find_ptr_l(HWND h);
WndPtr find_ptr(HWND h);
bool is_top_level(const Wnd* w);
Wnd* root_of(Wnd* w);
bool is_descendant(const Wnd* ancestor, const Wnd* w);
POINT client_origin_screen(const Wnd* w);  // where w's client (0,0) is on screen
RECT window_rect_screen(const Wnd* w);
RECT client_rect_screen(const Wnd* w);
bool visible_chain(const Wnd* w);
std::vector<WndPtr> top_levels_l();
void invalidate_tree_l(Wnd* w, bool erase);

// Non-client geometry from the styles: how far the client lies inside.
RECT nc_insets(DWORD style, DWORD exStyle, bool menu);

// Calls the window's procedure now, on this thread (lock not held).
LRESULT call_proc(const WndPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);
// Same thread: a call; other thread: a notification that nobody waits for.
void send_or_notify(const WndPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);

// Queues.
QueuePtr my_queue();
QueuePtr queue_of_l(DWORD thread);
void post_item_l(Queue& q, QItem item);
void wake_l(Queue& q);
void post_system(DWORD thread, std::function<void()> task);
// Runs `fn` on the main thread and waits; served by the main thread's
// waits. When the main thread does not serve it soon, it runs here.
int run_on_main(std::function<int()> fn);

// Windows registered for device arrivals and removals (lock held).
std::vector<HWND> device_notification_windows_l();
void device_notes_forget_l(HWND hwnd);

// Windows helpers used across sources.
BOOL set_window_pos(const WndPtr& w, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromSystem);
void activate(const WndPtr& w, bool byMouse, bool fromSystem);
void app_deactivate();
void window_destroyed_l(Wnd* w);  // focus, capture and activation drop it
void kill_timers_of_l(Queue& q, HWND hwnd);
LRESULT hit_test(const WndPtr& w, POINT screen);
WndPtr window_at(POINT screen, LRESULT* hit, bool sendHitTests);
void run_move_size(const WndPtr& w, WPARAM command, LPARAM where);
BOOL erase_background(HWND hwnd, HDC dc);

// Timers (lock held): the next due time (ms from now) or INFINITE, and the
// next due WM_TIMER for the filter.
DWORD timers_wait_l(Queue& q);
bool timers_take_l(Queue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out);
DWORD timer_now();

// Input.
void cook_input_l(Lock& lock, Queue& q, std::deque<QItem>::iterator it);
void deliver_mouse(const RawInput& raw);
void deliver_key(const RawInput& raw);
void key_sync_update(UINT msg, WPARAM vk, LPARAM flags);
void key_async_set(int vk, bool down);
bool key_async_down(int vk);
bool key_toggled(int vk);
void key_toggles_init(bool caps, bool num, bool scroll);
int key_sided(int vk, int scan, bool extended);  // VK_LSHIFT... or 0
WPARAM mouse_key_flags();
POINT cursor_pos();
void cursor_pos_set_tracked(POINT pt);

// Video (SDL, main thread). Requests apply at once on the main thread and
// at its next pump otherwise.
void video_request_l(Wnd* w);
bool video_init();       // main thread: starts SDL video once; else reports it
void video_pump();       // main thread, lock not held
bool video_active();     // SDL video is up
bool video_headless();   // no real display
void video_cursor_changed();
void cursor_wanted(WORD* id, bool* visible);  // the standard id (0: none)
void video_capture_changed(bool captured);
void video_warp(POINT pt);
void video_raise(HWND h);

// Tests: display events queued as SDL would deliver them for a top-level
// window, so that they take the whole way through the translation. FALSE
// when the window has no SDL window (yet).
enum class TestEvent { Moved, Resized, Close, FocusGained, FocusLost, Exposed, DeviceAdded, DisplayChanged };
bool video_realized(HWND h);
bool video_push_key_for_test(HWND top, int scancode, bool down, bool numLock);
bool video_push_text_for_test(HWND top, const char* utf8);
bool video_push_window_for_test(HWND top, TestEvent event, int a, int b);
bool video_push_button_for_test(HWND top, int x, int y, bool down, int clicks);

}  // namespace plat::win::detail
