#include "core/src/platform/win/timer.h"

#include <algorithm>
#include <atomic>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/systime.h"
#include "core/src/platform/win/userstate.h"

namespace plat::win {
namespace detail {
namespace {

constexpr UINT kMinimum = 10;
constexpr UINT kMaximum = 0x7FFFFFFF;
std::atomic<DWORD (*)()> g_clock{nullptr};

bool due(const Timer& t, DWORD now) { return static_cast<LONG>(now - t.due) >= 0; }

bool window_matches_l(HWND timerWnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return timerWnd == nullptr;
  if (timerWnd == filter) return true;
  Wnd* f = find_l(filter);
  Wnd* w = find_l(timerWnd);
  return f && w && is_descendant(f, w);
}

}  // namespace

DWORD timer_now() {
  DWORD (*clock)() = g_clock.load();
  return clock ? clock() : sys::GetTickCount();
}

DWORD timers_wait_l(Queue& q) {
  if (q.timers.empty()) return sys::INFINITE;
  const DWORD now = timer_now();
  DWORD best = sys::INFINITE;
  for (const Timer& t : q.timers) {
    if (due(t, now)) return 0;
    best = std::min(best, t.due - now);
  }
  return best;
}

bool timers_take_l(Queue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  if (q.timers.empty()) return false;
  if (!((min == 0 && max == 0) || (WM_TIMER >= min && WM_TIMER <= max))) return false;
  const DWORD now = timer_now();
  for (Timer& t : q.timers) {
    if (!due(t, now) || !window_matches_l(t.hwnd, filter)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, cursor_pos()};
    if (remove) t.due = now + t.elapse;
    // Served in turn: the next look starts with the others.
    if (remove) std::rotate(q.timers.begin(), q.timers.begin() + (&t - q.timers.data()) + 1, q.timers.end());
    return true;
  }
  return false;
}

void kill_timers_of_l(Queue& q, HWND hwnd) {
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
}

}  // namespace detail

using namespace detail;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  if (hwnd) {
    Wnd* w = find_l(hwnd);
    if (!w || w->isDesktop) {
      sys::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != this_thread()) {
      sys::SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  elapse = std::clamp(elapse, kMinimum, kMaximum);
  const DWORD now = timer_now();
  if (hwnd) {
    for (Timer& t : q->timers) {
      if (t.hwnd == hwnd && t.id == id) {
        t.elapse = elapse;
        t.due = now + elapse;
        t.proc = proc;
        wake_l(*q);
        return id ? id : 1;
      }
    }
  } else {
    // A thread timer's id is the layer's, unless the caller renews one.
    bool renew = id && std::any_of(q->timers.begin(), q->timers.end(),
                                   [id](const Timer& t) { return !t.hwnd && t.id == id; });
    if (renew) {
      for (Timer& t : q->timers) {
        if (!t.hwnd && t.id == id) {
          t.elapse = elapse;
          t.due = now + elapse;
          t.proc = proc;
        }
      }
      wake_l(*q);
      return id;
    }
    id = S().nextThreadTimer++;
  }
  q->timers.push_back(Timer{hwnd, id, elapse, now + elapse, proc});
  wake_l(*q);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  QueuePtr q = my_queue();
  Lock lk(S().lock);
  auto& v = q->timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == v.end()) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  v.erase(it);
  return TRUE;
}

void TimerSetClockForTest(DWORD (*now)()) { g_clock.store(now); }

}  // namespace plat::win
