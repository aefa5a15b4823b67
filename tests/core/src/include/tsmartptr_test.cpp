#include "core/src/include/tsmartptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/src/include/tmanagedsingleton.h"
#include "tests/support/report_capture.h"

namespace {

std::atomic<int> g_destroyed{0};

class Counted : public IRefCount {
 public:
  ~Counted() override { ++g_destroyed; }
  int value = 7;
};

}  // namespace

TEST(TSmartPtr, LastReleaseDeletesTheObjectOnce) {
  g_destroyed = 0;
  {
    TSmartPtr<Counted> a(new Counted);
    EXPECT_EQ(a.GetRefCount(), 1);
    TSmartPtr<Counted> b = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    b = nullptr;
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(a->value, 7);
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST(TSmartPtr, SelfAssignmentKeepsTheObject) {
  g_destroyed = 0;
  TSmartPtr<Counted> a(new Counted);
  TSmartPtr<Counted>& same = a;
  a = same;
  a = a.Get();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(TSmartPtr, GetRefCountNeverDeletesAnUnheldObject) {
  g_destroyed = 0;
  auto* raw = new Counted;
  raw->AddRef();
  {
    TSmartPtr<Counted> p(raw);
    // An owner that released its own reference behind the pointer's back
    // leaves the count at 0 while the pointer still holds the object: the
    // count is read, not taken and dropped.
    raw->m_cRef = 0;
    EXPECT_EQ(p.GetRefCount(), 0);
    EXPECT_EQ(g_destroyed, 0);
    raw->m_cRef = 2;
  }
  EXPECT_EQ(g_destroyed, 0);
  raw->Release();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(TSmartPtr, NullPointerIsSkippedAndItsCountAsserted) {
  ozv_test::ReportCapture reports;
  TSmartPtr<Counted> p;
  TSmartPtr<Counted> q = p;
  EXPECT_EQ(p.GetRefCount(), 0);
  EXPECT_TRUE(reports.contains("m_ptr"));
}

TEST(TSmartPtr, CopiesDroppedOnManyThreadsDeleteExactlyOnce) {
  g_destroyed = 0;
  for (int round = 0; round < 50; ++round) {
    std::vector<std::thread> threads;
    {
      TSmartPtr<Counted> shared(new Counted);
      for (int t = 0; t < 4; ++t) {
        threads.emplace_back([copy = shared]() mutable {
          for (int i = 0; i < 200; ++i) {
            TSmartPtr<Counted> local = copy;
          }
          copy = nullptr;
        });
      }
    }
    for (auto& t : threads) t.join();
  }
  EXPECT_EQ(g_destroyed, 50);
}

namespace {

struct Service {
  Service() { ++constructed; }
  ~Service() { ++destroyed; }
  static inline int constructed = 0;
  static inline int destroyed = 0;
  int state = 3;
};

}  // namespace

TEST(TManagedSingleton, CreateDestroyAndTheirMisuse) {
  using S = TManagedSingleton<Service>;
  ozv_test::ReportCapture reports;
  EXPECT_EQ(S::Instance(), nullptr);
  EXPECT_TRUE(reports.contains("m_pInstance"));
  reports.clear();

  S::Create();
  Service* first = S::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->state, 3);
  S::Create();
  EXPECT_TRUE(reports.contains("!m_pInstance"));
  EXPECT_EQ(S::Instance(), first);
  EXPECT_EQ(Service::constructed, 1);

  reports.clear();
  S::Destroy();
  EXPECT_EQ(Service::destroyed, 1);
  EXPECT_EQ(reports.assertions(), 0);
  S::Destroy();
  EXPECT_EQ(reports.assertions(), 1);
  EXPECT_TRUE(reports.contains("cond:\tm_pInstance"));
  EXPECT_EQ(Service::destroyed, 1);
}
