#include "core/src/platform/sys/mmtimer.h"

#include <time.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace plat::sys {
namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

struct Timer {
  std::atomic<bool> stop{false};
  std::thread thread;
};

struct State {
  std::mutex lock;
  std::map<UINT, std::shared_ptr<Timer>> timers;
  UINT nextId = 1;
  bool capsOverride = false;
  bool capsFail = false;
  TIMECAPS caps{kPeriodMin, kPeriodMax};
};
State& S() {
  static State* state = new State;  // timer threads may outlive static teardown
  return *state;
}

thread_local UINT t_currentTimer = 0;

void add_ms(timespec& t, UINT ms) {
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
}

void run(std::shared_ptr<Timer> timer, UINT id, UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
  t_currentTimer = id;
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    add_ms(due, delay);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) {
    }
    if (timer->stop) return;
    callback(id, 0, user, 0, 0);
    if (!periodic) return;
    // A tick that fell behind is not made up for with a burst.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > due.tv_sec + 1) due = now;
  }
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.capsOverride && s.capsFail) return TIMERR_NOCANDO;
  *caps = s.capsOverride ? s.caps : TIMECAPS{kPeriodMin, kPeriodMax};
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  return period >= kPeriodMin && period <= kPeriodMax ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period) { return timeBeginPeriod(period); }

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay < kPeriodMin || delay > kPeriodMax) return 0;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  const UINT id = s.nextId++;
  auto timer = std::make_shared<Timer>();
  timer->thread = std::thread(run, timer, id, delay, callback, user, (flags & TIME_PERIODIC) != 0);
  s.timers[id] = timer;
  return id;
}

MMRESULT timeKillEvent(UINT timerId) {
  std::shared_ptr<Timer> timer;
  {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.timers.find(timerId);
    if (it == s.timers.end()) return TIMERR_NOCANDO;
    timer = it->second;
    s.timers.erase(it);
  }
  timer->stop = true;
  if (t_currentTimer == timerId)
    timer->thread.detach();
  else if (timer->thread.joinable())
    timer->thread.join();
  return TIMERR_NOERROR;
}

void MmTimerSetCapsForTest(const TIMECAPS* caps, bool fail) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.capsOverride = caps != nullptr || fail;
  s.capsFail = fail;
  if (caps) s.caps = *caps;
}

}  // namespace plat::sys
