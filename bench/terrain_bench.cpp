// The terrain pipeline's producer: a request for a new key submitted and
// resolved while many others wait (the 32 buckets keep the scan short), a
// request merged onto a pending key, and the conversion of positions to
// level-30 points.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/pipeline/producer.h"
#include "core/src/terrain/terrain.h"

namespace {

struct Key {
  std::uint32_t u, v, level;
  std::uint32_t HashSum() const { return u + v + level; }
  friend bool operator==(const Key&, const Key&) = default;
};

struct Value : IRefCount {};

class Request : public Pipeline::TRequest<Key, TSmartPtr<Value>> {
 public:
  explicit Request(const Key& key) : TRequest(key) {}
};

class Producer : public Pipeline::TProducer<Key, Request> {
 public:
  void HandleRequest(Request*) override {}
};

// `pending` requests wait in the producer while one more is submitted and
// resolved.
void BM_ProducerSubmitResolve(benchmark::State& state) {
  Pipeline::g_bPipelineAttached = 1;
  Producer producer;
  std::vector<TSmartPtr<Request>> waiting;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    waiting.emplace_back(new Request(Key{static_cast<std::uint32_t>(i), 1, 15}));
    producer.SubmitRequest(waiting.back());
  }
  std::uint32_t n = 0;
  for (auto _ : state) {
    TSmartPtr<Request> request(new Request(Key{0x40000000u + n++, 2, 15}));
    producer.SubmitRequest(request);
    producer.ResolvePendingRequest(request, Pipeline::REQUEST_COMPLETE);
  }
  producer.CancelAllRequests();
  Pipeline::g_bPipelineAttached = 0;
}
BENCHMARK(BM_ProducerSubmitResolve)->Arg(0)->Arg(1000);

// A second request for a pending key joins its chain and shares its result.
void BM_ProducerMergeOntoPendingKey(benchmark::State& state) {
  Pipeline::g_bPipelineAttached = 1;
  Producer producer;
  for (auto _ : state) {
    TSmartPtr<Request> first(new Request(Key{7, 7, 12}));
    TSmartPtr<Request> second(new Request(Key{7, 7, 12}));
    producer.SubmitRequest(first);
    producer.SubmitRequest(second);
    producer.ResolvePendingRequest(first, Pipeline::REQUEST_COMPLETE);
    benchmark::DoNotOptimize(second->GetState());
  }
  Pipeline::g_bPipelineAttached = 0;
}
BENCHMARK(BM_ProducerMergeOntoPendingKey);

void BM_LatLonToQmic(benchmark::State& state) {
  QMIC out;
  double lon = -359.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LatLonToQmic(45.0, lon, &out));
    lon = lon > 359.0 ? -359.0 : lon + 0.7;
  }
}
BENCHMARK(BM_LatLonToQmic);

}  // namespace

BENCHMARK_MAIN();
