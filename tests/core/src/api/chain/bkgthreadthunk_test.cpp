#include "core/src/api/chain/bkgthreadthunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/src/api/window/paramedit.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"
#include "core/src/platform/sys/thread.h"
#include "core/src/platform/win/window.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

using namespace plat::sys;

constexpr DWORD kBound = 10000;  // ms

// Waits (bounded) for a condition another thread makes true.
template <typename Pred>
bool eventually(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

struct Event {
  HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~Event() { CloseHandle(h); }
  static void set(void* e, void*) { SetEvent(static_cast<Event*>(e)->h); }
  bool wait(DWORD ms = kBound) { return WaitForSingleObject(h, ms) == WAIT_OBJECT_0; }
};

void count_call(void* counter, void*) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }
void shown_in_rows(void*, void*) {}

class BackgroundThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Verbose tracing of both source files, as the settings would switch it.
    DEBUGR_OPTIONS options;
    options.outputDebugString = false;
    options.verbosityList = "chain\\bkgthreadthunk=2\0chain\\backgroundthread=2\0";
    debugr_init(&options);
  }
  void TearDown() override {
    chain_stop_background_thread();
    debugr_deinit(0);
  }
};

TEST_F(BackgroundThreadTest, EntriesFromTwoThreadsRunInAppendOrderOneAtATime) {
  ASSERT_EQ(chain_start_background_thread(), 0);
  struct Log {
    std::mutex postLock;  // makes the ticket order the append order
    int nextTicket = 0;
    std::vector<int> ran;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    char threadName[16] = {};
    DWORD threadId = 0;
  } log;
  struct Ticket {
    Log* log;
    int number;
  };
  std::vector<Ticket> tickets(400);
  auto run = [](void* t, void*) {
    auto* ticket = static_cast<Ticket*>(t);
    Log* l = ticket->log;
    if (l->running.fetch_add(1) != 0) l->overlapped = true;
    l->ran.push_back(ticket->number);
    GetCurrentThreadName(l->threadName, sizeof l->threadName);
    l->threadId = GetCurrentThreadId();
    l->running.fetch_sub(1);
  };
  auto poster = [&](int first) {
    for (int i = first; i < 400; i += 2) {
      std::lock_guard<std::mutex> g(log.postLock);
      tickets[i] = {&log, log.nextTicket++};
      EXPECT_EQ(chain_insert_background_thread(run, &tickets[i], nullptr), 0);
    }
  };
  std::thread a(poster, 0), b(poster, 1);
  a.join();
  b.join();
  Event done;
  ASSERT_EQ(chain_insert_background_thread(&Event::set, &done, nullptr), 0);
  ASSERT_TRUE(done.wait());
  ASSERT_EQ(log.ran.size(), 400u);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(log.ran[i], i);
  EXPECT_FALSE(log.overlapped);
  EXPECT_STREQ(log.threadName, "BGChain");
  EXPECT_NE(log.threadId, GetCurrentThreadId());
}

TEST_F(BackgroundThreadTest, PostingWithoutARunningThreadFailsAndTracesIt) {
  ozv_test::ReportCapture capture;
  std::atomic<int> calls{0};
  EXPECT_EQ(chain_insert_background_thread(&count_call, &calls, nullptr), -1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "g_pCriticalSection != 0"), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_DETAIL, "chain_insert_background_thread FAILED"), 1);
  ASSERT_EQ(chain_start_background_thread(), 0);
  EXPECT_EQ(chain_stop_background_thread(), 0);
  EXPECT_EQ(chain_insert_background_thread(&count_call, &calls, nullptr), -1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_DETAIL, "chain_insert_background_thread FAILED"), 2);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_TRUE(capture.contains("BkgThreadThunk::chain_start_background_thread\n"));
  EXPECT_TRUE(capture.contains("BkgThreadThunk::chain_stop_background_thread\n"));
}

TEST_F(BackgroundThreadTest, PostsAreTracedWithTheFunctionAndItsArguments) {
  ozv_test::ReportCapture capture;
  ASSERT_EQ(chain_start_background_thread(), 0);
  Event done;
  ASSERT_EQ(chain_insert_background_thread(&Event::set, &done, reinterpret_cast<void*>(0xBEEF)), 0);
  ASSERT_TRUE(done.wait());
  chain_stop_background_thread();
  EXPECT_TRUE(capture.contains("BkgThreadThunk::chain_insert_background_thread Func: "));
  EXPECT_TRUE(capture.contains("Arg2: 0xbeef\n"));
  EXPECT_TRUE(capture.contains("Background executing: "));
  EXPECT_TRUE(capture.contains("Background finished:  "));
}

TEST_F(BackgroundThreadTest, ASecondStartIsRefusedAndLeavesTheThreadRunning) {
  ozv_test::ReportCapture capture;
  ASSERT_EQ(chain_start_background_thread(), 0);
  EXPECT_EQ(chain_start_background_thread(), -1);
  EXPECT_TRUE(capture.contains("This code should never be called more than once."));
  Event done;
  ASSERT_EQ(chain_insert_background_thread(&Event::set, &done, nullptr), 0);
  EXPECT_TRUE(done.wait());
}

TEST_F(BackgroundThreadTest, StoppingLetsTheRunningEntryFinishAndDropsTheRest) {
  ozv_test::ReportCapture capture;
  ASSERT_EQ(chain_start_background_thread(), 0);
  struct Gate {
    Event started, release;
    std::atomic<bool> finished{false};
  } gate;
  auto blocking = [](void* g, void*) {
    auto* gt = static_cast<Gate*>(g);
    SetEvent(gt->started.h);
    gt->release.wait();
    gt->finished = true;
  };
  std::atomic<int> calls{0};
  ASSERT_EQ(chain_insert_background_thread(blocking, &gate, nullptr), 0);
  ASSERT_TRUE(gate.started.wait());
  for (int i = 0; i < 4; ++i) ASSERT_EQ(chain_insert_background_thread(&count_call, &calls, nullptr), 0);
  std::thread stopper([] { chain_stop_background_thread(); });
  // The stop request is in once the thread can no longer be reached.
  ASSERT_TRUE(eventually([] { return chain_background_thread_entry_count() == 0; }));
  SetEvent(gate.release.h);
  stopper.join();
  EXPECT_TRUE(gate.finished);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_TRUE(capture.contains("Deleting Background Processing Queue, Number of pending Entries: 4\n"));
}

TEST_F(BackgroundThreadTest, SuspendedThreadHoldsBetweenEntriesAndStopsCleanly) {
  ASSERT_EQ(chain_start_background_thread(), 0);
  chain_suspend_background_thread();
  chain_suspend_background_thread();
  Event ran;
  ASSERT_EQ(chain_insert_background_thread(&Event::set, &ran, nullptr), 0);
  EXPECT_FALSE(ran.wait(20));
  EXPECT_EQ(chain_background_thread_entry_count(), 1u);
  chain_resume_background_thread();
  EXPECT_FALSE(ran.wait(20));  // suspended twice, resumed once
  chain_resume_background_thread();
  EXPECT_TRUE(ran.wait());
  // A stop reaches a suspended thread instead of waiting for it forever.
  chain_suspend_background_thread();
  std::atomic<int> calls{0};
  ASSERT_EQ(chain_insert_background_thread(&count_call, &calls, nullptr), 0);
  EXPECT_EQ(chain_stop_background_thread(), 0);
  EXPECT_EQ(calls.load(), 0);
}

TEST_F(BackgroundThreadTest, SuspendAndResumeWithoutAThreadAreReported) {
  ozv_test::ReportCapture capture;
  chain_suspend_background_thread();
  chain_resume_background_thread();
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "g_pCBackgroundProcessingQueue != NULL"), 2);
}

TEST_F(BackgroundThreadTest, DebugRowsShowWaitingEntriesThenDashes) {
  ASSERT_EQ(chain_start_background_thread(), 0);
  chain_suspend_background_thread();
  ASSERT_EQ(chain_insert_background_thread(&shown_in_rows, reinterpret_cast<void*>(0x1234),
                                           reinterpret_cast<void*>(0xABCDEF)),
            0);
  EXPECT_EQ(chain_background_thread_entry_count(), 1u);
  const std::string row0 = chain_background_thread_row_text(0);
  EXPECT_NE(row0.find("shown_in_rows"), std::string::npos) << row0;
  EXPECT_NE(row0.find(" (0x00001234, 0x00ABCDEF)"), std::string::npos) << row0;
  EXPECT_STREQ(chain_background_thread_row_text(1), "01 ---");
  EXPECT_STREQ(chain_background_thread_row_text(19), "19 ---");
  chain_stop_background_thread();
}

TEST_F(BackgroundThreadTest, TheDebugWindowShowsTheLengthAndTheWaitingEntries) {
  ozv_test::use_headless_video();
  ASSERT_EQ(chain_start_background_thread(), 0);
  chain_suspend_background_thread();
  ASSERT_EQ(chain_insert_background_thread(&shown_in_rows, nullptr, nullptr), 0);
  BackgroundThreadDebugMenu();
  ParamEdit* e = ParamEdit_First();
  ASSERT_NE(e, nullptr);
  char text[256] = "";
  plat::win::GetWindowTextA(e->GetHWnd(), text, sizeof text);
  EXPECT_STREQ(text, "Chain Background Queue");
  ASSERT_EQ(e->GetCount(), 22);
  EXPECT_STREQ(e->GetItem(0).m_label, "Background Thread");
  EXPECT_STREQ(e->GetItem(1).m_label, "Number of Entries");
  e->Refresh();
  plat::win::GetWindowTextA(e->GetItem(1).m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Number of Entries: 1");
  plat::win::GetWindowTextA(e->GetItem(2).m_hwnd, text, sizeof text);
  EXPECT_NE(std::string(text).find("shown_in_rows"), std::string::npos) << text;
  plat::win::GetWindowTextA(e->GetItem(21).m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Fn: 19 ---");
  // Rows read nothing once the thread is gone.
  chain_stop_background_thread();
  e->Refresh();
  plat::win::GetWindowTextA(e->GetItem(1).m_hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Number of Entries: 0");
  ParamEdit_Close(e);
}

TEST_F(BackgroundThreadTest, AFullQueueIsReportedFromTheWarningMarkAndRefusedAtTheLimit) {
  // The queue itself, held suspended and dropped at the end, so that the
  // verbose traces' symbol lookups do not run 16384 times.
  std::atomic<int> calls{0};
  {
    CBackgroundProcessingQueue queue;
    ASSERT_TRUE(queue.IsValid());
    queue.Suspend();
    for (int i = 0; i < g_iMaxNumberOfQueueEntries_c - 1000; ++i)
      ASSERT_TRUE(queue.AddFunction(&count_call, &calls, nullptr));
    ozv_test::ReportCapture capture;
    // Each post from the warning mark on is reported but still accepted.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(queue.AddFunction(&count_call, &calls, nullptr));
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "g_iMaxNumberOfQueueEntries_c - 1000"), 1000);
    EXPECT_EQ(queue.GetCount(), static_cast<DWORD>(g_iMaxNumberOfQueueEntries_c));
    EXPECT_FALSE(queue.AddFunction(&count_call, &calls, nullptr));
    EXPECT_EQ(queue.GetCount(), static_cast<DWORD>(g_iMaxNumberOfQueueEntries_c));
    EXPECT_EQ(capture.count(DEBUGR_LEVEL_ASSERT, "< g_iMaxNumberOfQueueEntries_c\r\n"), 1);
  }
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
