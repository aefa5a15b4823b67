// Shared pieces of the window layer's tests: a window class whose procedure
// records every message, and a fixture that starts each test on headless
// video with an empty queue and removes what the test left behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "tests/support/headless_video.h"

namespace win_test {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message of a recording window, and an optional hook that may answer
// one instead of the default procedure.
struct Recorder {
  std::mutex lock;
  std::vector<Seen> seen;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;

  void clear() {
    std::lock_guard<std::mutex> g(lock);
    seen.clear();
  }
  std::vector<Seen> all() {
    std::lock_guard<std::mutex> g(lock);
    return seen;
  }
  // The messages of `hwnd` (all windows when null) that are in `interesting`.
  std::vector<UINT> of(HWND hwnd, const std::vector<UINT>& interesting) {
    std::vector<UINT> out;
    for (const Seen& s : all())
      if ((!hwnd || s.hwnd == hwnd) &&
          std::find(interesting.begin(), interesting.end(), s.msg) != interesting.end())
        out.push_back(s.msg);
    return out;
  }
  int count(HWND hwnd, UINT msg) {
    int n = 0;
    for (const Seen& s : all())
      if (s.hwnd == hwnd && s.msg == msg) ++n;
    return n;
  }
  bool last(HWND hwnd, UINT msg, Seen* out) {
    bool found = false;
    for (const Seen& s : all())
      if (s.hwnd == hwnd && s.msg == msg) {
        *out = s;
        found = true;
      }
    return found;
  }
};

inline Recorder& recorder() {
  static Recorder* r = new Recorder;
  return *r;
}

inline LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Recorder& r = recorder();
  {
    std::lock_guard<std::mutex> g(r.lock);
    r.seen.push_back(Seen{hwnd, msg, wParam, lParam});
  }
  LRESULT result = 0;
  if (r.answer && r.answer(hwnd, msg, wParam, lParam, &result)) return result;
  return plat::win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr const char* kClass = "OzvTestRecorder";

inline void register_recorder() {
  static bool done = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &recording_proc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = kClass;
    return plat::win::RegisterClassExA(&wc) != 0;
  }();
  ASSERT_TRUE(done);
}

// Empties this thread's queue (posted messages, paints, timers' due ticks).
inline void drain() {
  MSG m;
  for (int i = 0; i < 1000 && plat::win::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_QUIT) continue;
    plat::win::DispatchMessageA(&m);
  }
}

class WinTest : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    register_recorder();
    drain();
    recorder().answer = nullptr;
    recorder().clear();
  }
  void TearDown() override {
    recorder().answer = nullptr;
    for (HWND h : m_windows)
      if (plat::win::IsWindow(h)) plat::win::DestroyWindow(h);
    drain();
    recorder().clear();
  }
  HWND top(const char* title = "top", DWORD style = WS_OVERLAPPEDWINDOW, RECT r = {100, 100, 500, 400}) {
    HWND h = plat::win::CreateWindowExA(0, kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                        nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    m_windows.push_back(h);
    return h;
  }
  HWND child(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, LONG_PTR id = 1) {
    HWND h = plat::win::CreateWindowExA(0, kClass, "child", style, r.left, r.top, r.right - r.left,
                                        r.bottom - r.top, parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  std::vector<HWND> m_windows;
};

}  // namespace win_test
