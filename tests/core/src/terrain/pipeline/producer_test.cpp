#include "core/src/terrain/pipeline/producer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/report_capture.h"

namespace {

// A key of three words; cells of one column are related, so the column
// and the level choose the bucket.
struct CellKey {
  std::uint32_t u, v, level;
  std::uint32_t HashSum() const { return u + level; }
  friend bool operator==(const CellKey&, const CellKey&) = default;
};

struct Result : IRefCount {
  int value = 0;
};

class CellRequest : public Pipeline::TRequest<CellKey, TSmartPtr<Result>> {
 public:
  explicit CellRequest(const CellKey& key) : TRequest(key) {}
  std::int32_t KeyDiffers(const TRequest& other) const override {
    if (GetKey() == other.GetKey()) return Pipeline::KEY_SAME;
    return GetKey().u == other.GetKey().u && GetKey().level == other.GetKey().level ? 2 : Pipeline::KEY_UNRELATED;
  }
  std::atomic<int> completions{0};

 protected:
  void OnComplete(std::int32_t) override { ++completions; }
};

class CellProducer : public Pipeline::TProducer<CellKey, CellRequest> {
 public:
  void HandleRequest(CellRequest* request) override {
    ++handled;
    if (produceAtOnce) {
      *request->GetResultForWrite() = new Result;
      ResolvePendingRequest(request, Pipeline::REQUEST_COMPLETE);
    }
  }
  std::atomic<int> handled{0};
  bool produceAtOnce = false;
};

class ProducerTest : public testing::Test {
 protected:
  ProducerTest() { Pipeline::g_bPipelineAttached = 1; }
  ~ProducerTest() override { Pipeline::g_bPipelineAttached = 0; }

  static TSmartPtr<CellRequest> Make(std::uint32_t u, std::uint32_t v, std::uint32_t level = 10) {
    return TSmartPtr<CellRequest>(new CellRequest(CellKey{u, v, level}));
  }
  CellProducer producer;
};

TEST_F(ProducerTest, OneKeyTwiceIsProducedOnceAndSharesItsResult) {
  auto first = Make(1, 2);
  auto second = Make(1, 2);
  EXPECT_EQ(producer.SubmitRequest(first), 1);
  EXPECT_EQ(producer.SubmitRequest(second), 1);
  EXPECT_EQ(producer.handled, 1);
  *first->GetResultForWrite() = new Result;
  EXPECT_EQ(producer.ResolvePendingRequest(first, Pipeline::REQUEST_COMPLETE), Pipeline::REQUEST_COMPLETE);
  EXPECT_EQ(second->GetState(), Pipeline::REQUEST_COMPLETE);
  EXPECT_EQ(second->GetResult().Get(), first->GetResult().Get());
  EXPECT_TRUE(second->IsResultSet());
  EXPECT_EQ(producer.GetPendingCount(), 0u);
}

TEST_F(ProducerTest, ARelatedKeyWaitsAndIsThenProducedOnItsOwn) {
  auto first = Make(1, 2);
  auto related = Make(1, 3);
  producer.SubmitRequest(first);
  producer.SubmitRequest(related);
  EXPECT_EQ(producer.handled, 1);
  producer.ResolvePendingRequest(first, Pipeline::REQUEST_FAILED);
  EXPECT_EQ(related->GetState(), Pipeline::REQUEST_PENDING);
  EXPECT_EQ(producer.handled, 2);
  EXPECT_EQ(producer.GetPendingCount(), 1u);
}

TEST_F(ProducerTest, ClosedProducersCancelAtOnceWithoutWork) {
  struct Case {
    const char* what;
    std::uint8_t attached;
    bool enabled;
  };
  const Case cases[] = {{"detached", 0, true}, {"disabled", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipeline::g_bPipelineAttached = c.attached;
    producer.SetEnabled(c.enabled);
    auto request = Make(4, 4);
    EXPECT_EQ(producer.SubmitRequest(request), 1);
    EXPECT_EQ(request->GetState(), Pipeline::REQUEST_CANCELLED);
    EXPECT_EQ(producer.handled, 0);
  }
}

TEST_F(ProducerTest, CancelAllResolvesEveryChainMemberOnce) {
  std::vector<TSmartPtr<CellRequest>> requests;
  for (std::uint32_t i = 0; i < 40; ++i) {
    requests.push_back(Make(i % 5, i % 3));  // same keys and related ones
    producer.SubmitRequest(requests.back());
  }
  producer.CancelAllRequests();
  for (const auto& r : requests) {
    EXPECT_EQ(r->GetState(), Pipeline::REQUEST_CANCELLED);
    EXPECT_EQ(r->completions, 1);
  }
  EXPECT_EQ(producer.GetPendingCount(), 0u);
}

TEST_F(ProducerTest, AResolvedRequestKeepsItsState) {
  auto request = Make(1, 1);
  producer.SubmitRequest(request);
  producer.ResolvePendingRequest(request, Pipeline::REQUEST_FAILED);
  EXPECT_EQ(producer.ResolvePendingRequest(request, Pipeline::REQUEST_COMPLETE), Pipeline::REQUEST_FAILED);
  EXPECT_EQ(request->completions, 1);
}

TEST_F(ProducerTest, NoRequestIsRefusedWithItsProducersName) {
  ozv_test::ExpectReports expect{{DEBUGR_LEVEL_ERROR, "TProducer<"}, {DEBUGR_LEVEL_ERROR, "SubmitRequest: bad params"}};
  EXPECT_EQ(producer.SubmitRequest(nullptr), 0);
}

TEST_F(ProducerTest, ABucketGrowsPastItsFirstCapacity) {
  std::vector<TSmartPtr<CellRequest>> requests;
  // Keys of one hash sum share a bucket.
  for (std::uint32_t i = 0; i < 100; ++i) {
    requests.push_back(Make(i * 32, 0, 0));
    producer.SubmitRequest(requests.back());
  }
  EXPECT_EQ(producer.GetPendingCount(), 100u);
  EXPECT_EQ(producer.handled, 100);
}

TEST_F(ProducerTest, ManyThreadsSubmittingAndResolvingAtOnce) {
  producer.produceAtOnce = true;
  constexpr int kThreads = 16;
  constexpr int kPerThread = 200;
  std::vector<std::vector<TSmartPtr<CellRequest>>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        made[t].push_back(Make(static_cast<std::uint32_t>(i % 7), static_cast<std::uint32_t>(i % 11)));
        producer.SubmitRequest(made[t].back());
        if (i % 50 == 0) producer.CancelAllRequests();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  producer.CancelAllRequests();
  for (const auto& list : made)
    for (const auto& r : list) {
      EXPECT_NE(r->GetState(), Pipeline::REQUEST_PENDING);
      EXPECT_EQ(r->completions, 1);
    }
}

}  // namespace
