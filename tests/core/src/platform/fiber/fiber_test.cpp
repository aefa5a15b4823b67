#include "core/src/platform/fiber/fiber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace plat::fiber;

// A fiber that counts up, handing control back to its caller after each step.
struct Counter {
  void* caller = nullptr;
  void* self = nullptr;
  std::vector<int> seen;
  int steps = 0;
};

void counter_routine(void* p) {
  auto* c = static_cast<Counter*>(p);
  // A local that must survive every switch.
  char stackText[64];
  std::strcpy(stackText, "kept across switches");
  for (int i = 0;; ++i) {
    EXPECT_STREQ(stackText, "kept across switches");
    EXPECT_EQ(GetCurrentFiber(), c->self);
    EXPECT_EQ(GetFiberData(), c);
    c->seen.push_back(i);
    SwitchToFiber(c->caller);
  }
}

// Uses a good part of the stack before switching back, so the stack's
// size and the sanitizer's view of it are both exercised.
int deep(int depth, void* caller) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth == 0) {
    SwitchToFiber(caller);
    return pad[0];
  }
  return deep(depth - 1, caller) + pad[0];
}

struct DeepArgs {
  void* caller;
  int result;
};

void deep_routine(void* p) {
  auto* a = static_cast<DeepArgs*>(p);
  a->result = deep(200, a->caller);
  for (;;) SwitchToFiber(a->caller);
}

TEST(Fiber, ThreadBecomesFiberOnceAndBackAgain) {
  int data = 0;
  EXPECT_EQ(GetCurrentFiber(), nullptr);
  EXPECT_FALSE(ConvertFiberToThread());
  void* me = ConvertThreadToFiber(&data);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(GetCurrentFiber(), me);
  EXPECT_EQ(GetFiberData(), &data);
  EXPECT_EQ(ConvertThreadToFiber(nullptr), nullptr);
  EXPECT_TRUE(ConvertFiberToThread());
  EXPECT_EQ(GetCurrentFiber(), nullptr);
  EXPECT_EQ(GetFiberData(), nullptr);
}

TEST(Fiber, SwitchesResumeWhereEachFiberStopped) {
  Counter c;
  c.caller = ConvertThreadToFiber(nullptr);
  ASSERT_NE(c.caller, nullptr);
  c.self = CreateFiber(64 * 1024, counter_routine, &c);
  ASSERT_NE(c.self, nullptr);
  for (int i = 0; i < 5; ++i) {
    SwitchToFiber(c.self);
    EXPECT_EQ(GetCurrentFiber(), c.caller);
  }
  EXPECT_EQ(c.seen, (std::vector<int>{0, 1, 2, 3, 4}));
  DeleteFiber(c.self);
  EXPECT_TRUE(ConvertFiberToThread());
}

TEST(Fiber, DeepStackSurvivesSuspension) {
  DeepArgs a{ConvertThreadToFiber(nullptr), -1};
  void* f = CreateFiber(0, deep_routine, &a);
  ASSERT_NE(f, nullptr);
  SwitchToFiber(f);  // suspended at the bottom of the recursion
  EXPECT_EQ(a.result, -1);
  SwitchToFiber(f);  // unwinds
  int expected = 0;
  for (int d = 200; d >= 1; --d) expected += static_cast<char>(d);
  EXPECT_EQ(a.result, expected);
  DeleteFiber(f);
  EXPECT_TRUE(ConvertFiberToThread());
}

TEST(Fiber, RunningFiberAndThreadFiberCannotBeDeleted) {
  void* me = ConvertThreadToFiber(nullptr);
  DeleteFiber(me);  // refused: it is running
  EXPECT_EQ(GetCurrentFiber(), me);
  EXPECT_TRUE(ConvertFiberToThread());
}

TEST(Fiber, CreateRefusesANullRoutine) {
  EXPECT_EQ(CreateFiber(0, nullptr, nullptr), nullptr);
}

TEST(Fiber, ThreadsSwitchTheirOwnFibersIndependently) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&failures] {
      Counter a, b;
      a.caller = b.caller = ConvertThreadToFiber(nullptr);
      a.self = CreateFiber(64 * 1024, counter_routine, &a);
      b.self = CreateFiber(64 * 1024, counter_routine, &b);
      for (int i = 0; i < kRounds; ++i) {
        SwitchToFiber(a.self);
        SwitchToFiber(b.self);
      }
      if (static_cast<int>(a.seen.size()) != kRounds || a.seen.back() != kRounds - 1 ||
          static_cast<int>(b.seen.size()) != kRounds)
        ++failures;
      DeleteFiber(a.self);
      DeleteFiber(b.self);
      if (!ConvertFiberToThread()) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Fibers switching among themselves, not only with the thread's fiber.
struct Ring {
  void* fibers[3];
  void* home;
  std::string trace;
  int laps = 0;
};

void ring_routine(void* p) {
  auto* r = static_cast<Ring*>(p);
  for (;;) {
    for (int i = 0; i < 3; ++i) {
      if (GetCurrentFiber() != r->fibers[i]) continue;
      r->trace += static_cast<char>('a' + i);
      if (i == 2) {
        ++r->laps;
        SwitchToFiber(r->home);
      } else {
        SwitchToFiber(r->fibers[i + 1]);
      }
    }
  }
}

TEST(Fiber, FibersSwitchDirectlyToEachOther) {
  Ring r;
  r.home = ConvertThreadToFiber(nullptr);
  for (auto& f : r.fibers) f = CreateFiber(32 * 1024, ring_routine, &r);
  SwitchToFiber(r.fibers[0]);
  SwitchToFiber(r.fibers[0]);
  EXPECT_EQ(r.trace, "abcabc");
  EXPECT_EQ(r.laps, 2);
  for (auto& f : r.fibers) DeleteFiber(f);
  EXPECT_TRUE(ConvertFiberToThread());
}

}  // namespace
