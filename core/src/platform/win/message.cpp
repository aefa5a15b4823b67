#include "core/src/platform/win/message.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/userstate.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

// Work handed to the main thread waits this long for it before running on
// the calling thread instead: the main thread may itself be blocked waiting
// for the caller, and a box must never hang the program.
constexpr auto kMainGrace = std::chrono::milliseconds(1000);
// While the display is up the main thread looks at its events this often
// when it would otherwise sleep.
constexpr DWORD kPumpSliceMs = 10;

struct QueueHolder {
  QueuePtr q;
  ~QueueHolder();
};
thread_local QueueHolder t_holder;
thread_local int t_inSend = 0;  // handling a message sent by another thread
std::uint64_t g_nextItemId = 1;

bool is_key_message(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

bool matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (min != 0 || max != 0) {
    if (m.message < min || m.message > max) return false;
  }
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return m.hwnd == nullptr;
  if (m.hwnd == filter) return true;
  Wnd* f = find_l(filter);
  Wnd* w = find_l(m.hwnd);
  return f && w && is_descendant(f, w);
}

bool filter_allows(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// The first window of `thread` (parents before children, front first) that
// has something to paint.
Wnd* paint_candidate(Wnd* w, DWORD thread, HWND filter) {
  if (!w->isDesktop && !(w->style & WS_VISIBLE)) return nullptr;
  if (!w->isDesktop && w->thread == thread && w->hasUpdate) {
    bool ok = !filter || w->handle == filter;
    if (!ok) {
      Wnd* f = find_l(filter);
      ok = f && is_descendant(f, w);
    }
    if (ok) return w;
  }
  for (Wnd* c : w->children)
    if (Wnd* p = paint_candidate(c, thread, filter)) return p;
  return nullptr;
}

Wnd* paint_pending_l(Queue& q, HWND filter) { return paint_candidate(S().desktop.get(), q.thread, filter); }

// Delivers the messages other threads sent to this one (lock held; let go
// around each call).
bool serve_sent(Lock& lk, Queue& q) {
  bool any = false;
  while (!q.sent.empty()) {
    std::shared_ptr<Sent> s = q.sent.front();
    q.sent.pop_front();
    s->started = true;
    any = true;
    WndPtr w = s->task ? nullptr : find_ptr_l(s->hwnd);
    lk.unlock();
    LRESULT r = 0;
    if (s->task) {
      r = s->task();
    } else if (w) {
      ++t_inSend;
      r = call_proc(w, s->msg, s->wParam, s->lParam);
      --t_inSend;
    }
    lk.lock();
    s->result = r;
    s->done = true;
    if (s->sender) s->sender->cv.notify_all();
  }
  return any;
}

// One wait of at most `ms` for `ready`, serving sent messages; on the main
// thread the display's events are pumped between short slices.
template <typename Ready>
void wait_once(Lock& lk, Queue& q, DWORD ms, Ready ready) {
  bool pump = is_main_thread() && video_active();
  if (pump && (ms == sys::INFINITE || ms > kPumpSliceMs)) ms = kPumpSliceMs;
  ++q.waiting;
  auto pred = [&] { return ready() || !q.sent.empty() || q.wake; };
  if (ms == sys::INFINITE) {
    q.cv.wait(lk, pred);
  } else {
    q.cv.wait_for(lk, std::chrono::milliseconds(ms), pred);
  }
  --q.waiting;
  q.wake = false;
  serve_sent(lk, q);
  if (pump) {
    lk.unlock();
    video_pump();
    lk.lock();
  }
}

// Calls the thread's hooks of `type` from the newest; the first decides
// (each may pass on with CallNextHookEx).
LRESULT run_hooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC first = nullptr;
  {
    Lock lk(S().lock);
    DWORD me = this_thread();
    for (const Hook& h : S().hooks) {
      if (h.type == type && (h.thread == 0 || h.thread == me)) {
        first = h.proc;
        break;
      }
    }
  }
  return first ? first(code, wParam, lParam) : 0;
}

bool has_hooks(int type) {
  Lock lk(S().lock);
  DWORD me = this_thread();
  for (const Hook& h : S().hooks)
    if (h.type == type && (h.thread == 0 || h.thread == me)) return true;
  return false;
}

std::deque<QItem>::iterator find_item(Queue& q, std::uint64_t id) {
  return std::find_if(q.items.begin(), q.items.end(), [id](const QItem& i) { return i.id == id; });
}

// The retrieval order of the header: sent, posted and input, quit, paint,
// timers.
bool peek_impl(MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  QueuePtr qp = my_queue();
  Queue& q = *qp;
  if (is_main_thread()) video_pump();
  const bool remove = (flags & PM_REMOVE) != 0;
  Lock lk(S().lock);
  serve_sent(lk, q);
restart:
  for (auto it = q.items.begin(); it != q.items.end(); ++it) {
    if (it->kind == QItem::System) {
      std::function<void()> task = std::move(it->task);
      q.items.erase(it);
      lk.unlock();
      if (task) task();
      lk.lock();
      serve_sent(lk, q);
      goto restart;
    }
    if (it->kind == QItem::Input) {
      cook_input_l(lk, q, it);
      serve_sent(lk, q);
      goto restart;
    }
    if (!matches(it->msg, filter, min, max)) continue;
    MSG m = it->msg;
    const std::uint64_t id = it->id;
    const bool input = it->fromInput;
    if (input && is_key_message(m.message)) {
      lk.unlock();
      bool hooked = has_hooks(WH_KEYBOARD);
      LRESULT eat = hooked ? run_hooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam) : 0;
      lk.lock();
      auto again = find_item(q, id);
      if (again == q.items.end()) goto restart;
      if (eat) {
        q.items.erase(again);
        goto restart;
      }
      it = again;
    }
    *out = m;
    q.lastTime = m.time;
    q.lastPos = m.pt;
    if (remove) {
      q.items.erase(it);
      if (input && is_key_message(m.message)) key_sync_update(m.message, m.wParam, m.lParam);
    }
    return true;
  }
  if (q.quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, sys::GetTickCount(), cursor_pos()};
    if (remove) q.quit = false;
    return true;
  }
  if (filter_allows(WM_PAINT, min, max)) {
    if (Wnd* w = paint_pending_l(q, filter)) {
      *out = MSG{w->handle, WM_PAINT, 0, 0, sys::GetTickCount(), cursor_pos()};
      return true;
    }
  }
  if (timers_take_l(q, filter, min, max, remove, out)) return true;
  return false;
}

// Something retrievable may have come: a new item, quit, paint or a timer.
bool news_l(Queue& q, std::uint64_t seen, HWND filter, UINT min, UINT max) {
  if (q.seq != seen || q.quit) return true;
  if (filter_allows(WM_PAINT, min, max) && paint_pending_l(q, filter)) return true;
  MSG unused;
  return timers_take_l(q, filter, min, max, false, &unused);
}

DWORD timer_wait_ms_l(Queue& q) { return timers_wait_l(q); }

void run_idle_hooks() {
  if (has_hooks(WH_FOREGROUNDIDLE)) run_hooks(WH_FOREGROUNDIDLE, HC_ACTION, 0, 0);
}

bool ready_for_mask_l(Queue& q, DWORD mask) {
  for (const QItem& i : q.items) {
    if (i.kind == QItem::Input || i.fromInput) {
      if (mask & QS_INPUT) return true;
    } else if (mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
      return true;
    }
  }
  if (q.quit && (mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE))) return true;
  if ((mask & QS_PAINT) && paint_pending_l(q, nullptr)) return true;
  MSG unused;
  if ((mask & QS_TIMER) && timers_take_l(q, nullptr, 0, 0, false, &unused)) return true;
  return false;
}

}  // namespace

State& S() {
  static State* s = [] {
    auto* st = new State;  // outlives every static user
    auto d = std::make_shared<Wnd>();
    d->handle = reinterpret_cast<HWND>(st->nextHandle);
    st->nextHandle += 0x10;
    d->isDesktop = true;
    d->created = true;
    d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
    st->windows[reinterpret_cast<std::uintptr_t>(d->handle)] = d;
    st->desktop = d;
    return st;
  }();
  return *s;
}

DWORD this_thread() { return sys::GetCurrentThreadId(); }
DWORD main_thread_id() { return sys::GetCurrentProcessId(); }
bool is_main_thread() { return this_thread() == main_thread_id(); }

QueuePtr my_queue() {
  if (t_holder.q) return t_holder.q;
  auto q = std::make_shared<Queue>();
  q->thread = this_thread();
  {
    Lock lk(S().lock);
    S().queues[q->thread] = q;
  }
  t_holder.q = q;
  return q;
}

QueueHolder::~QueueHolder() {
  if (!q) return;
  const DWORD me = q->thread;
  // The system destroys the windows of a thread that ends. The main thread's
  // go with the process: its procedures may use objects already gone.
  if (me != main_thread_id()) {
    std::vector<HWND> mine;
    {
      Lock lk(S().lock);
      for (auto& [h, w] : S().windows) {
        if (w->dead || w->isDesktop || w->thread != me) continue;
        if (w->parent && !w->parent->isDesktop && w->parent->thread == me) continue;
        mine.push_back(w->handle);
      }
    }
    for (HWND h : mine) DestroyWindow(h);
  }
  Lock lk(S().lock);
  q->alive = false;
  S().queues.erase(me);
  for (auto& s : q->sent) {
    s->done = true;
    s->result = 0;
    if (s->sender) s->sender->cv.notify_all();
  }
  q->sent.clear();
  q->items.clear();
  q->timers.clear();
  auto& hooks = S().hooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [me](const Hook& h) { return h.thread == me; }),
              hooks.end());
}

QueuePtr queue_of_l(DWORD thread) {
  auto it = S().queues.find(thread);
  return it == S().queues.end() ? nullptr : it->second;
}

void post_item_l(Queue& q, QItem item) {
  item.id = g_nextItemId++;
  q.items.push_back(std::move(item));
  ++q.seq;
  q.cv.notify_all();
}

void wake_l(Queue& q) {
  q.wake = true;
  q.cv.notify_all();
}

void post_system(DWORD thread, std::function<void()> task) {
  Lock lk(S().lock);
  QueuePtr q = queue_of_l(thread);
  if (!q || !q->alive) return;
  QItem item;
  item.kind = QItem::System;
  item.task = std::move(task);
  post_item_l(*q, std::move(item));
}

LRESULT call_proc(const WndPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Lock lk(S().lock);
    if (w->dead) return 0;
    proc = w->proc;
  }
  return proc ? proc(w->handle, msg, wParam, lParam) : 0;
}

void send_or_notify(const WndPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (w->thread == this_thread()) {
    call_proc(w, msg, wParam, lParam);
    return;
  }
  SendNotifyMessageA(w->handle, msg, wParam, lParam);
}

int run_on_main(std::function<int()> fn) {
  if (is_main_thread()) return fn();
  QueuePtr me = my_queue();
  auto s = std::make_shared<Sent>();
  s->task = [fn] { return static_cast<LRESULT>(fn()); };
  s->sender = me;
  Lock lk(S().lock);
  QueuePtr mq = queue_of_l(main_thread_id());
  if (!mq || !mq->alive) {
    lk.unlock();
    return fn();
  }
  mq->sent.push_back(s);
  mq->cv.notify_all();
  const auto start = Clock::now();
  while (!s->done) {
    if (serve_sent(lk, *me)) continue;
    if (!s->started && Clock::now() - start >= kMainGrace) {
      auto it = std::find(mq->sent.begin(), mq->sent.end(), s);
      if (it != mq->sent.end()) {
        mq->sent.erase(it);
        lk.unlock();
        return fn();
      }
    }
    me->cv.wait_for(lk, std::chrono::milliseconds(50), [&] { return s->done || !me->sent.empty(); });
  }
  return static_cast<int>(s->result);
}

}  // namespace detail

using namespace detail;

BOOL IsMainThread() { return is_main_thread() ? TRUE : FALSE; }

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(this_thread(), msg, wParam, lParam);
  my_queue();
  Lock lk(S().lock);
  Wnd* w = find_l(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QueuePtr q = queue_of_l(w->thread);
  if (!q || !q->alive) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QItem item;
  item.msg = MSG{hwnd, msg, wParam, lParam, sys::GetTickCount(), cursor_pos()};
  post_item_l(*q, std::move(item));
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId == this_thread()) my_queue();
  Lock lk(S().lock);
  QueuePtr q = queue_of_l(threadId);
  if (!q || !q->alive) {
    sys::SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  QItem item;
  item.msg = MSG{nullptr, msg, wParam, lParam, sys::GetTickCount(), cursor_pos()};
  post_item_l(*q, std::move(item));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  q->quit = true;
  q->quitCode = exitCode;
  ++q->seq;
  q->cv.notify_all();
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread == this_thread()) return call_proc(w, msg, wParam, lParam);
  QueuePtr me = my_queue();
  auto s = std::make_shared<Sent>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->sender = me;
  Lock lk(S().lock);
  QueuePtr target = queue_of_l(w->thread);
  if (!target || !target->alive) return 0;
  target->sent.push_back(s);
  target->cv.notify_all();
  while (!s->done) wait_once(lk, *me, sys::INFINITE, [&] { return s->done; });
  return s->result;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WndPtr w = find_ptr(hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread == this_thread()) {
    call_proc(w, msg, wParam, lParam);
    return TRUE;
  }
  auto s = std::make_shared<Sent>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->notify = true;
  Lock lk(S().lock);
  QueuePtr target = queue_of_l(w->thread);
  if (!target || !target->alive) return FALSE;
  target->sent.push_back(s);
  target->cv.notify_all();
  return TRUE;
}

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  return peek_impl(msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !IsWindow(hwnd)) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  QueuePtr qp = my_queue();
  Queue& q = *qp;
  bool idleDone = false;
  for (;;) {
    std::uint64_t seen;
    {
      Lock lk(S().lock);
      seen = q.seq;
    }
    if (peek_impl(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (!idleDone) {
      // The thread is about to go idle: the idle hooks may run work and
      // post to wake it; they run once per wait.
      idleDone = true;
      if (has_hooks(WH_FOREGROUNDIDLE)) {
        run_idle_hooks();
        continue;
      }
    }
    Lock lk(S().lock);
    DWORD ms = timer_wait_ms_l(q);
    wait_once(lk, q, ms, [&] { return news_l(q, seen, hwnd, filterMin, filterMax); });
    if (q.seq != seen) idleDone = false;
  }
}

BOOL WaitMessage() {
  QueuePtr qp = my_queue();
  Queue& q = *qp;
  run_idle_hooks();
  Lock lk(S().lock);
  const std::uint64_t seen = q.seq;
  for (;;) {
    if (news_l(q, seen, nullptr, 0, 0)) return TRUE;
    for (const QItem& i : q.items)
      if (i.kind != QItem::Posted) return TRUE;
    wait_once(lk, q, timer_wait_ms_l(q), [&] { return news_l(q, seen, nullptr, 0, 0); });
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  const int vk = static_cast<int>(msg->wParam);
  UINT ch = 0;
  UINT out = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  switch (vk) {
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = 9; break;
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
    default:
      if (vk >= 'A' && vk <= 'Z') {
        if (m == WM_SYSKEYDOWN) ch = static_cast<UINT>(vk - 'A' + 'a');
        else if (key_async_down(VK_CONTROL) && !key_async_down(VK_MENU)) ch = static_cast<UINT>(vk - 'A' + 1);
      }
      break;
  }
  if (!ch) return TRUE;
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  QItem item;
  item.id = g_nextItemId++;
  item.msg = MSG{msg->hwnd, out, ch, msg->lParam, msg->time, msg->pt};
  q->items.push_front(std::move(item));
  ++q->seq;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, sys::GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WndPtr w = find_ptr(msg->hwnd);
  if (!w || w->isDesktop) {
    sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread != this_thread()) {
    sys::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  return call_proc(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  return q->lastTime;
}

DWORD GetMessagePos() {
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(q->lastPos.x), static_cast<WORD>(q->lastPos.y)));
}

DWORD GetQueueStatus(UINT flags) {
  QueuePtr qp = my_queue();
  Lock lk(S().lock);
  Queue& q = *qp;
  DWORD bits = 0;
  for (const QItem& i : q.items) {
    if (i.kind == QItem::Input || i.fromInput) {
      UINT m = i.kind == QItem::Input ? (i.raw.kind == RawInput::Mouse ? i.raw.mouseMsg : WM_KEYDOWN) : i.msg.message;
      bits |= m == WM_MOUSEMOVE ? QS_MOUSEMOVE : (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ? QS_MOUSEBUTTON : QS_KEY;
    } else {
      bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
  }
  if (q.quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q.sent.empty()) bits |= QS_SENDMESSAGE;
  if (paint_pending_l(q, nullptr)) bits |= QS_PAINT;
  MSG unused;
  if (timers_take_l(q, nullptr, 0, 0, false, &unused)) bits |= QS_TIMER;
  bits &= flags;
  return bits | (bits << 16);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if (count > 63 || (count > 0 && !handles) || (flags & MWMO_WAITALL)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return sys::WAIT_FAILED;
  }
  QueuePtr qp = my_queue();
  Queue& q = *qp;
  if (is_main_thread()) video_pump();
  const auto start = Clock::now();
  DWORD slice = 1;
  for (;;) {
    for (DWORD i = 0; i < count; ++i) {
      DWORD r = sys::WaitForSingleObject(handles[i], 0);
      if (r == sys::WAIT_OBJECT_0) return sys::WAIT_OBJECT_0 + i;
      if (r == sys::WAIT_FAILED) return sys::WAIT_FAILED;
    }
    Lock lk(S().lock);
    if (serve_sent(lk, q) && (wakeMask & QS_SENDMESSAGE)) return sys::WAIT_OBJECT_0 + count;
    if (ready_for_mask_l(q, wakeMask)) return sys::WAIT_OBJECT_0 + count;
    for (const QItem& i : q.items)
      if (i.kind == QItem::System) return sys::WAIT_OBJECT_0 + count;
    DWORD left = sys::INFINITE;
    if (milliseconds != sys::INFINITE) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (spent >= milliseconds) return sys::WAIT_TIMEOUT;
      left = milliseconds - static_cast<DWORD>(spent);
    }
    DWORD ms = std::min(left, timer_wait_ms_l(q));
    // System handles cannot wake this wait: look at them again soon, less
    // often the longer nothing happens.
    if (count > 0) {
      ms = std::min(ms, slice);
      slice = std::min<DWORD>(slice * 2, 8);
    }
    const std::uint64_t seen = q.seq;
    wait_once(lk, q, ms, [&] { return q.seq != seen || q.quit; });
  }
}

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (type != WH_KEYBOARD && type != WH_FOREGROUNDIDLE) {
    sys::SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (threadId == this_thread()) my_queue();
  Lock lk(S().lock);
  if (threadId != 0 && !queue_of_l(threadId)) {
    sys::SetLastError(ERROR_INVALID_THREAD_ID);
    return nullptr;
  }
  HHOOK h = reinterpret_cast<HHOOK>(S().nextHook);
  S().nextHook += 0x10;
  S().hooks.insert(S().hooks.begin(), Hook{h, type, proc, threadId});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Lock lk(S().lock);
  auto& hooks = S().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) {
    sys::SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC next = nullptr;
  {
    Lock lk(S().lock);
    DWORD me = this_thread();
    auto& hooks = S().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) return 0;
    const int type = it->type;
    for (++it; it != hooks.end(); ++it) {
      if (it->type == type && (it->thread == 0 || it->thread == me)) {
        next = it->proc;
        break;
      }
    }
  }
  return next ? next(code, wParam, lParam) : 0;
}

}  // namespace plat::win
