#include "core/src/platform/win/message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/thread_sys.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/platform/win/win_fixture.h"

namespace {

using namespace plat::win;
using win_test::recorder;
using win_test::Seen;
using win_test::WinTest;

// A second thread with a window of its own and a message loop, ended by
// posting WM_QUIT to it.
class OtherThread {
 public:
  OtherThread() {
    ready_ = plat::sys::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] {
      hwnd_ = CreateWindowExA(0, win_test::kClass, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
      id_ = plat::sys::GetCurrentThreadId();
      plat::sys::SetEvent(ready_);
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
      if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    });
    plat::sys::WaitForSingleObject(ready_, plat::sys::INFINITE);
  }
  ~OtherThread() {
    stop();
    plat::sys::CloseHandle(ready_);
  }
  void stop() {
    if (!thread_.joinable()) return;
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD id() const { return id_; }

 private:
  HANDLE ready_;
  std::thread thread_;
  HWND hwnd_ = nullptr;
  DWORD id_ = 0;
};

TEST_F(WinTest, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
  HWND h = top();
  PostMessageA(h, WM_USER + 1, 1, 0);
  PostMessageA(h, WM_USER + 2, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_EQ(m.hwnd, h);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(WinTest, FiltersPickByWindowAndRangeAndKeepTheRest) {
  HWND a = top("a");
  HWND b = top("b");
  HWND c = child(a, RECT{0, 0, 1, 1});
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostMessageA(c, WM_USER + 2, 0, 0);
  PostMessageA(a, WM_USER + 3, 0, 0);
  PostThreadMessageA(plat::sys::GetCurrentThreadId(), WM_USER + 4, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);  // a's child counts as a
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 3, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 4u);
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
}

TEST_F(WinTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND h = top();
  PostQuitMessage(3);
  PostMessageA(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WinTest, PostingToNowhereFails) {
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0u, WM_USER, 0, 0));
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_INVALID_THREAD_ID);
  EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
}

TEST_F(WinTest, SendMessageToAnotherThreadRunsThereAndWaitsForTheAnswer) {
  OtherThread other;
  std::atomic<DWORD> ranOn{0};
  std::atomic<bool> inSend{false};
  recorder().answer = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_USER + 7) return false;
    ranOn = plat::sys::GetCurrentThreadId();
    inSend = InSendMessage() != FALSE;
    *r = static_cast<LRESULT>(w * 2);
    return true;
  };
  EXPECT_EQ(SendMessageA(other.hwnd(), WM_USER + 7, 21, 0), 42);
  EXPECT_EQ(ranOn.load(), other.id());
  EXPECT_TRUE(inSend.load());
  EXPECT_FALSE(InSendMessage());
}

TEST_F(WinTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = top("mine");
  OtherThread other;
  recorder().answer = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h == mine && m == WM_USER + 2) {
      *r = 5;
      return true;
    }
    if (h == other.hwnd() && m == WM_USER + 1) {
      // The first thread is waiting in SendMessage: it takes this one.
      *r = SendMessageA(mine, WM_USER + 2, 0, 0) + 1;
      return true;
    }
    return false;
  };
  EXPECT_EQ(SendMessageA(other.hwnd(), WM_USER + 1, 0, 0), 6);
}

TEST_F(WinTest, CopyDataRecordIsReadByTheOtherThreadWhileTheSenderWaits) {
  OtherThread other;
  std::string got;
  recorder().answer = [&](HWND, UINT m, WPARAM from, LPARAM l, LRESULT* r) {
    if (m != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    *r = cds->dwData == 0x20000000 && from == 0 ? TRUE : FALSE;
    return true;
  };
  char record[532] = "C:\\flights\\a.flt";
  COPYDATASTRUCT cds{0x20000000, sizeof record, record};
  EXPECT_EQ(SendMessageA(other.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), TRUE);
  EXPECT_EQ(got.size(), 532u);
  EXPECT_EQ(got.substr(0, 3), "C:\\");
}

TEST_F(WinTest, NotifiedMessagesDoNotWaitForTheOtherThread) {
  OtherThread other;
  HANDLE done = plat::sys::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  recorder().answer = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER + 3) plat::sys::SetEvent(done);
    return false;
  };
  EXPECT_TRUE(SendNotifyMessageA(other.hwnd(), WM_USER + 3, 0, 0));
  EXPECT_EQ(plat::sys::WaitForSingleObject(done, 10000), plat::sys::WAIT_OBJECT_0);
  plat::sys::CloseHandle(done);
}

TEST_F(WinTest, WindowsOfAnEndingThreadAreDestroyed) {
  HWND left = nullptr;
  std::thread([&] {
    left = CreateWindowExA(0, win_test::kClass, "left", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }).join();
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(IsWindow(left));
  EXPECT_EQ(recorder().count(left, WM_NCDESTROY), 1);
  EXPECT_EQ(SendMessageA(left, WM_USER, 0, 0), 0);
}

TEST_F(WinTest, DispatchingAnotherThreadsWindowIsRefused) {
  OtherThread other;
  MSG m{other.hwnd(), WM_USER + 9, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&m), 0);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
  EXPECT_EQ(recorder().count(other.hwnd(), WM_USER + 9), 0);
}

TEST_F(WinTest, MsgWaitReturnsForAHandleAMessageOrTheTimeout) {
  HWND h = top();
  HANDLE ev = plat::sys::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), plat::sys::WAIT_TIMEOUT);
  PostMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), plat::sys::WAIT_OBJECT_0 + 1);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_TIMER), plat::sys::WAIT_TIMEOUT);
  plat::sys::SetEvent(ev);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), plat::sys::WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, TRUE, 0, QS_ALLINPUT), plat::sys::WAIT_FAILED);
  plat::sys::CloseHandle(ev);
}

DWORD send_from_thread(void* param) {
  HWND h = static_cast<HWND>(param);
  return static_cast<DWORD>(SendMessageA(h, WM_USER + 11, 0, 0));
}

TEST_F(WinTest, MsgWaitServesMessagesSentWhileItWaits) {
  HWND h = top();
  recorder().answer = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER + 11) return false;
    *r = 77;
    return true;
  };
  HANDLE t = plat::sys::CreateThread(nullptr, 0, &send_from_thread, h, 0, nullptr);
  ASSERT_NE(t, nullptr);
  // The sender needs this thread to answer before it can end.
  DWORD r = plat::sys::WAIT_TIMEOUT;
  for (int i = 0; i < 100 && r != plat::sys::WAIT_OBJECT_0; ++i)
    r = MsgWaitForMultipleObjects(1, &t, FALSE, 10000, QS_POSTMESSAGE);
  EXPECT_EQ(r, plat::sys::WAIT_OBJECT_0);
  DWORD code = 0;
  plat::sys::GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 77u);
  plat::sys::CloseHandle(t);
}

TEST_F(WinTest, IdleHookRunsWhenGetMessageWouldWait) {
  static int s_calls;
  s_calls = 0;
  HHOOK hook = SetWindowsHookExA(
      WH_FOREGROUNDIDLE,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        ++s_calls;
        if (code == HC_ACTION) PostThreadMessageA(plat::sys::GetCurrentThreadId(), WM_NULL, 0, 0);
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, plat::sys::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_NULL);
  EXPECT_EQ(s_calls, 1);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  EXPECT_EQ(SetWindowsHookExA(99, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0), nullptr);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_INVALID_HOOK_FILTER);
}

TEST_F(WinTest, TranslateMessageMakesCharactersForControlKeys) {
  HWND h = top();
  struct Case {
    UINT msg;
    int vk;
    UINT wantMsg;
    WPARAM wantChar;
  } cases[] = {
      {WM_KEYDOWN, VK_RETURN, WM_CHAR, 13},
      {WM_KEYDOWN, VK_BACK, WM_CHAR, 8},
      {WM_KEYDOWN, VK_ESCAPE, WM_CHAR, 27},
      {WM_SYSKEYDOWN, 'F', WM_SYSCHAR, 'f'},
      {WM_KEYDOWN, 'A', 0, 0},  // letters come from the text input
      {WM_KEYUP, VK_RETURN, 0, 0},
  };
  for (const Case& c : cases) {
    MSG key{h, c.msg, static_cast<WPARAM>(c.vk), 0x001C0001, 0, {0, 0}};
    TranslateMessage(&key);
    MSG m;
    if (!c.wantMsg) {
      EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << c.vk;
      continue;
    }
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << c.vk;
    EXPECT_EQ(m.message, c.wantMsg);
    EXPECT_EQ(m.wParam, c.wantChar);
    EXPECT_EQ(m.lParam, 0x001C0001);
  }
}

TEST_F(WinTest, QueueStatusTellsWhatIsWaiting) {
  HWND h = top();
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT) & 0xFFFF, 0u);
  PostMessageA(h, WM_USER, 0, 0);
  EXPECT_NE(GetQueueStatus(QS_POSTMESSAGE) & QS_POSTMESSAGE, 0u);
  EXPECT_EQ(GetQueueStatus(QS_TIMER), 0u);
}

}  // namespace
