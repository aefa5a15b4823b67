#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/src/libraries/lf/lf.h"
#include "tests/core/src/libraries/lf/lf_test_support.h"

// A lock destroyed while held keeps its record (and its wait objects) for
// the threads still inside it; the leak checker is told so.
extern "C" void __lsan_ignore_object(const void*) __attribute__((weak));

namespace {

using lf_test::eventually;
using lf_test::WaitHook;

DWORD acquire(LFLock* l, DWORD mode) { return LFLockAcquire(l, mode, FALSE, LF_INFINITE, FALSE); }

DWORD acquire_hooked(LFLock* l, DWORD mode, WaitHook& hook) {
  return LFLockAcquireEx(l, mode, FALSE, LF_INFINITE, FALSE, &hook, &WaitHook::wait);
}

DWORD on_other_thread(const std::function<DWORD()>& f) {
  DWORD r = 0;
  std::thread([&] { r = f(); }).join();
  return r;
}

class LFLockTest : public testing::Test {
 protected:
  void TearDown() override {
    if (m_lock) {
      EXPECT_NE(LFLockDestroy(m_lock), 0u);
    }
  }
  LFLock* m_lock = nullptr;
};

TEST_F(LFLockTest, OwnerTrackedLockRefusesTheOwnersNestedRequestsAndOthersReleases) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), LF_E_RECURSION);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_SHARED), LF_E_RECURSION);
  EXPECT_EQ(on_other_thread([&] { return LFLockRelease(m_lock, TRUE, FALSE); }), LF_E_NOT_HELD);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), LF_E_NOT_HELD);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), LF_E_NOT_HELD);
}

TEST_F(LFLockTest, RecursiveLockCountsNestedHolds) {
  m_lock = LFLockCreate(TRUE, TRUE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
  // Still held once: another thread cannot get in.
  EXPECT_EQ(on_other_thread([&] { return acquire(m_lock, LF_LOCK_SHARED | LF_LOCK_TRY); }),
            LF_WAIT_TIMEOUT);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
  EXPECT_EQ(on_other_thread([&] {
              DWORD r = acquire(m_lock, LF_LOCK_SHARED | LF_LOCK_TRY);
              LFLockRelease(m_lock, FALSE, FALSE);
              return r;
            }),
            0u);
}

TEST_F(LFLockTest, SharedRequestWaitsBehindAWaitingExclusiveRequest) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  WaitHook writerHook, readerHook;
  std::atomic<bool> writerIn{false}, readerIn{false}, readerSawWriter{false};
  std::thread writer([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_EXCLUSIVE, writerHook), 0u);
    writerIn = true;
    EXPECT_FALSE(readerIn.load());
    LFLockRelease(m_lock, TRUE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return writerHook.waiting.load() > 0; }));
  // Only shared holds exist, yet a new reader queues behind the writer.
  EXPECT_EQ(acquire(m_lock, LF_LOCK_SHARED | LF_LOCK_TRY), LF_WAIT_TIMEOUT);
  std::thread reader([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_SHARED, readerHook), 0u);
    readerSawWriter = writerIn.load();
    readerIn = true;
    LFLockRelease(m_lock, FALSE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return readerHook.waiting.load() > 0; }));
  EXPECT_FALSE(writerIn.load());
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  writer.join();
  reader.join();
  EXPECT_TRUE(readerSawWriter.load());
}

TEST_F(LFLockTest, SecondUpgradeIsRefusedWhileOneIsPending) {
  m_lock = LFLockCreate(TRUE, FALSE);
  WaitHook hook;
  std::atomic<bool> mainHoldsShared{false};
  std::thread first([&] {
    ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
    ASSERT_TRUE(eventually([&] { return mainHoldsShared.load(); }));
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_UPGRADE, hook), 0u);
    LFLockRelease(m_lock, TRUE, FALSE);
  });
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  mainHoldsShared = true;
  ASSERT_TRUE(eventually([&] { return hook.waiting.load() > 0; }));
  EXPECT_EQ(acquire(m_lock, LF_LOCK_UPGRADE), LF_E_UPGRADE_PENDING);
  // The refused caller still holds its shared hold; giving it up lets the
  // pending upgrade through.
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  first.join();
}

TEST_F(LFLockTest, UpgradeIsRefusedWhileExclusiveRequestsWaitUnlessForced) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  WaitHook hook;
  std::atomic<bool> mainExclusive{true};
  std::thread writer([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_EXCLUSIVE, hook), 0u);
    EXPECT_FALSE(mainExclusive.load());
    LFLockRelease(m_lock, TRUE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return hook.waiting.load() > 0; }));
  EXPECT_EQ(acquire(m_lock, LF_LOCK_UPGRADE), LF_E_UPGRADE_REFUSED);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_UPGRADE_FORCE), 0u);
  mainExclusive = false;
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
  writer.join();
}

TEST_F(LFLockTest, ExclusiveReleaseWakesOneWriterBeforeWaitingReaders) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  WaitHook readerHook, writerHook;
  std::atomic<bool> readerIn{false};
  std::atomic<bool> writerSawReader{true};
  std::thread reader([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_SHARED, readerHook), 0u);
    readerIn = true;
    LFLockRelease(m_lock, FALSE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return readerHook.waiting.load() > 0; }));
  std::thread writer([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_EXCLUSIVE, writerHook), 0u);
    writerSawReader = readerIn.load();
    LFLockRelease(m_lock, TRUE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return writerHook.waiting.load() > 0; }));
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
  writer.join();
  reader.join();
  EXPECT_FALSE(writerSawReader.load());
}

TEST_F(LFLockTest, WriterThatGivesUpLetsTheReadersItHeldBackIn) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  WaitHook writerHook, readerHook;
  writerHook.giveUp = true;
  DWORD writerResult = 0;
  std::thread writer([&] { writerResult = acquire_hooked(m_lock, LF_LOCK_EXCLUSIVE, writerHook); });
  ASSERT_TRUE(eventually([&] { return writerHook.waiting.load() > 0; }));
  std::atomic<bool> readerIn{false};
  std::thread reader([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_SHARED, readerHook), 0u);
    readerIn = true;
  });
  ASSERT_TRUE(eventually([&] { return readerHook.waiting.load() > 0; }));
  writerHook.open_gate();
  writer.join();
  EXPECT_EQ(writerResult, LF_WAIT_TIMEOUT);
  // The reader joins the main thread's shared hold.
  reader.join();
  EXPECT_TRUE(readerIn.load());
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE | LF_LOCK_TRY), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
}

TEST_F(LFLockTest, UpgradeThatGivesUpKeepsItsSharedHold) {
  m_lock = LFLockCreate(TRUE, FALSE);
  WaitHook hook;
  hook.giveUp = true;
  std::atomic<bool> ready{false}, mainHolds{false};
  DWORD upgradeResult = 0;
  std::thread upgrader([&] {
    ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
    ready = true;
    ASSERT_TRUE(eventually([&] { return mainHolds.load(); }));
    upgradeResult = acquire_hooked(m_lock, LF_LOCK_UPGRADE, hook);
    EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  });
  ASSERT_TRUE(eventually([&] { return ready.load(); }));
  ASSERT_EQ(acquire(m_lock, LF_LOCK_SHARED), 0u);
  mainHolds = true;
  ASSERT_TRUE(eventually([&] { return hook.waiting.load() > 0; }));
  hook.open_gate();
  upgrader.join();
  EXPECT_EQ(upgradeResult, LF_WAIT_TIMEOUT);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), LF_E_NOT_HELD);
}

TEST_F(LFLockTest, DowngradeLetsWaitingReadersJoin) {
  m_lock = LFLockCreate(TRUE, FALSE);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_DOWNGRADE), LF_E_NOT_HELD);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  EXPECT_EQ(on_other_thread([&] { return acquire(m_lock, LF_LOCK_DOWNGRADE); }), LF_E_NOT_HELD);
  WaitHook hook;
  std::thread reader([&] {
    ASSERT_EQ(acquire_hooked(m_lock, LF_LOCK_SHARED, hook), 0u);
    LFLockRelease(m_lock, FALSE, FALSE);
  });
  ASSERT_TRUE(eventually([&] { return hook.waiting.load() > 0; }));
  ASSERT_EQ(acquire(m_lock, LF_LOCK_DOWNGRADE), 0u);
  reader.join();
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), LF_E_NOT_HELD);
  EXPECT_EQ(LFLockRelease(m_lock, FALSE, FALSE), 0u);
}

TEST_F(LFLockTest, ZeroTimeoutAndTryNeverWait) {
  m_lock = LFLockCreate(TRUE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  WaitHook hook;
  const DWORD results[] = {
      on_other_thread([&] { return LFLockAcquireEx(m_lock, LF_LOCK_SHARED, FALSE, 0, FALSE, &hook, &WaitHook::wait); }),
      on_other_thread([&] { return LFLockAcquireEx(m_lock, LF_LOCK_EXCLUSIVE, FALSE, 0, FALSE, &hook, &WaitHook::wait); }),
      on_other_thread([&] { return acquire_hooked(m_lock, LF_LOCK_EXCLUSIVE | LF_LOCK_TRY, hook); }),
  };
  for (DWORD r : results) EXPECT_EQ(r, LF_WAIT_TIMEOUT);
  EXPECT_EQ(hook.waiting.load(), 0);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
}

TEST_F(LFLockTest, BadArgumentsAreRefused) {
  m_lock = LFLockCreate(FALSE, FALSE);
  struct Case {
    LFLock* lock;
    DWORD mode;
    BOOL hint;
  };
  const Case cases[] = {{nullptr, LF_LOCK_SHARED, FALSE}, {m_lock, 5, FALSE}, {m_lock, 7, FALSE},
                        {m_lock, 16 + LF_LOCK_SHARED, FALSE}, {m_lock, LF_LOCK_SHARED, TRUE}};
  for (const Case& c : cases)
    EXPECT_EQ(LFLockAcquire(c.lock, c.mode, c.hint, LF_INFINITE, FALSE), 87u) << c.mode;
  EXPECT_EQ(LFLockRelease(nullptr, TRUE, FALSE), 87u);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_UPGRADE), 87u);  // no shared hold to upgrade
  EXPECT_EQ(LFLockDestroy(nullptr), 87u);
  EXPECT_EQ(LFLockCreateEx(TRUE, FALSE, nullptr, 3, [](void*, SIZE_T) -> void* { return nullptr; },
                           [](void*, void*) {}),
            nullptr);
}

TEST_F(LFLockTest, LockWithoutOwnerTrackingMayBeReleasedByAnyThread) {
  m_lock = LFLockCreate(FALSE, FALSE);
  ASSERT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE), 0u);
  EXPECT_EQ(on_other_thread([&] { return LFLockRelease(m_lock, TRUE, TRUE); }), 0u);
  EXPECT_EQ(acquire(m_lock, LF_LOCK_EXCLUSIVE | LF_LOCK_TRY), 0u);
  EXPECT_EQ(LFLockRelease(m_lock, TRUE, FALSE), 0u);
}

TEST(LFLock, DestroyingAHeldLockReturnsZeroAndLeavesItUnusable) {
  lf_test::TestAllocator alloc(8, /*keep=*/true);
  const LFAllocator* r = alloc.record();
  LFLock* l = LFLockCreateEx(TRUE, FALSE, r->context, r->alignment, r->allocate, r->free);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(acquire(l, LF_LOCK_SHARED), 0u);
  EXPECT_EQ(LFLockDestroy(l), 0u);
  if (__lsan_ignore_object) __lsan_ignore_object(l);
  EXPECT_EQ(LFLockRelease(l, FALSE, FALSE), 87u);
  EXPECT_EQ(acquire(l, LF_LOCK_SHARED), 87u);
  EXPECT_EQ(LFLockDestroy(l), 87u);
  EXPECT_EQ(alloc.live(), 1);  // the record stays for whoever is still inside

  LFLock* idle = LFLockCreateEx(TRUE, FALSE, r->context, r->alignment, r->allocate, r->free);
  EXPECT_NE(LFLockDestroy(idle), 0u);
  EXPECT_EQ(alloc.live(), 1);
}

TEST(LFLock, ReadersAndWritersExcludeEachOtherUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kIterations = 3000;
  LFLock* l = LFLockCreate(TRUE, FALSE);
  std::atomic<int> readers{0}, writers{0};
  std::atomic<bool> broken{false};
  long long counter = 0;
  std::atomic<long long> exclusiveEntries{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kIterations; ++i) {
        const int kind = (i + t) % 4;
        if (kind == 0) {
          ASSERT_EQ(acquire(l, LF_LOCK_EXCLUSIVE), 0u);
        } else {
          ASSERT_EQ(acquire(l, LF_LOCK_SHARED), 0u);
          readers.fetch_add(1);
          if (writers.load() != 0) broken = true;
          const long long seen = counter;
          readers.fetch_sub(1);
          if (seen < 0) broken = true;
          if (kind != 3) {
            ASSERT_EQ(LFLockRelease(l, FALSE, FALSE), 0u);
            continue;
          }
          // Upgrade as the memory pools do: on refusal, start over exclusively.
          const DWORD r = acquire(l, LF_LOCK_UPGRADE);
          if (r != 0) {
            ASSERT_TRUE(r == LF_E_UPGRADE_PENDING || r == LF_E_UPGRADE_REFUSED) << r;
            ASSERT_EQ(LFLockRelease(l, FALSE, FALSE), 0u);
            ASSERT_EQ(acquire(l, LF_LOCK_EXCLUSIVE), 0u);
          }
        }
        if (writers.fetch_add(1) != 0 || readers.load() != 0) broken = true;
        ++counter;
        exclusiveEntries.fetch_add(1);
        writers.fetch_sub(1);
        ASSERT_EQ(LFLockRelease(l, TRUE, FALSE), 0u);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(broken.load());
  EXPECT_EQ(counter, exclusiveEntries.load());
  EXPECT_NE(LFLockDestroy(l), 0u);
}

}  // namespace
