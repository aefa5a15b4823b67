#include "core/src/platform/win/msgbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/win/message.h"
#include "tests/support/headless_video.h"

namespace {

using namespace plat::win;

struct BoxSeen {
  std::atomic<DWORD> thread{0};
  std::atomic<int> calls{0};
};

int record_box(void* ctx, const char*, const char*, UINT type) {
  auto* seen = static_cast<BoxSeen*>(ctx);
  seen->thread = plat::sys::GetCurrentThreadId();
  ++seen->calls;
  return MessageBoxDefaultAnswer(type);
}

class MsgBoxTest : public testing::Test {
 protected:
  void SetUp() override { ozv_test::use_headless_video(); }
  void TearDown() override {
    MessageBoxMarshalForTest(false);
    // Back to the answer every test gets.
    MessageBoxSetHook([](void*, const char*, const char*, UINT type) { return MessageBoxDefaultAnswer(type); },
                      nullptr);
  }
};

TEST_F(MsgBoxTest, BoxAskedForOnAnotherThreadIsShownByTheMainThread) {
  ASSERT_TRUE(IsMainThread());
  BoxSeen seen;
  MessageBoxSetHook(&record_box, &seen);
  MessageBoxMarshalForTest(true);
  const DWORD main = plat::sys::GetCurrentThreadId();
  // The main thread's queue exists before the worker asks: a box or a post
  // to a thread without a queue does not wait for one to appear.
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  std::atomic<int> answer{0};
  std::thread worker([&] {
    answer = MessageBoxA(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2);
    PostThreadMessageA(main, WM_USER + 1, 0, 0);
  });
  // The main thread's message wait serves the box, then sees the worker's
  // message.
  while (GetMessageA(&m, nullptr, 0, 0) > 0 && m.message != WM_USER + 1) {
  }
  worker.join();
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_EQ(seen.calls.load(), 1);
  EXPECT_EQ(seen.thread.load(), main);
}

TEST_F(MsgBoxTest, BoxOnTheMainThreadIsShownThere) {
  BoxSeen seen;
  MessageBoxSetHook(&record_box, &seen);
  MessageBoxMarshalForTest(true);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OKCANCEL), IDOK);
  EXPECT_EQ(seen.thread.load(), plat::sys::GetCurrentThreadId());
}

TEST_F(MsgBoxTest, HeadlessBoxTakesTheDefaultButton) {
  MessageBoxSetHook(nullptr, nullptr);
  struct Case {
    UINT type;
    int want;
  } cases[] = {{MB_OK, IDOK},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
               {MB_YESNO | MB_DEFBUTTON3, IDYES}};  // past the last button: the first
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "headless", "test", c.type), c.want) << c.type;
}

TEST_F(MsgBoxTest, HeadlessBoxLineNamesItsAnswerAndLeavesOutTextAlreadyShown) {
  MessageBoxSetHook(nullptr, nullptr);
  testing::internal::CaptureStderr();
  MessageBoxA(nullptr, "the text", "Caption", MB_YESNO | MB_DEFBUTTON2);
  MessageBoxTextShownA(nullptr, "the text", "Caption", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[message box] Caption: the text -> No\n[message box] Caption -> Retry\n");
}

}  // namespace
