// The world registry with 10,000 objects: look-up by id, register + remove,
// a walk over one class, and an inline CreateInstance with its reclaim.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/src/scenery/world/worldimpl.h"

namespace {

constexpr int kObjects = 10000;

class BenchObject final : public ISimWorldObject {
 public:
  BenchObject(ClassId c, bool world) : m_class(c), m_world(world) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!(iid == IID_IUnknown || SupportsInterface(iid))) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }
  bool SupportsInterface(REFIID iid) override {
    return (m_world && iid == IID_ISimWorldObject) || iid == IID_ISimSystemObject;
  }
  OBJID* GetID(OBJID* out) override {
    *out = m_id;
    return out;
  }
  void SetID(OBJID id) override { m_id = id; }
  bool IsObjectType(ClassId c) override { return c == m_class; }
  ClassId GetClassId() override { return m_class; }
  void Activate(bool on) override { m_active = on; }
  bool IsActive() override { return m_active; }
  bool IsUser() override { return false; }
  bool GetLLA(LATLONALT* out) override {
    *out = {};
    return true;
  }
  bool IsRenderable() override { return false; }
  bool PreRender(IG2D*) override { return true; }
  int RegisterEvent(const GUID*) override { return -1; }
  int UnregisterEvent(const GUID*) override { return -1; }
  bool RegisterEventHandler(const GUID*, IEventHandler*, std::uint32_t) override { return false; }
  bool UnregisterEventHandler(const GUID*, IEventHandler*) override { return false; }
  bool FireEvent(const GUID*, IEventParams*) override { return false; }

 private:
  std::atomic<ULONG> m_refs{1};
  OBJID m_id = 0;
  ClassId m_class;
  bool m_active = true;
  bool m_world;
};

// A registry holding 10,000 objects of ten classes. They are plain system
// objects: the world-object records come from a pool of 64 a page, which
// reports past 100 pages.
struct Populated {
  Populated() {
    world_init();
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      objects.emplace_back(new BenchObject(1 + i % 10, false));
      world_impl()->RegisterObject(objects.back(), REQUEST_NEW_ID, false);
    }
  }
  ~Populated() {
    for (BenchObject* o : objects) world_impl()->RemoveObject(o);
    world_deinit();
    for (BenchObject* o : objects) delete o;
  }
  std::vector<BenchObject*> objects;
};

template <typename Fn>
void timed(benchmark::State& state, const char* counter, double scale, Fn fn) {
  std::int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    fn();
    ++n;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters[counter] = n ? ns / static_cast<double>(n) / scale : 0.0;
}

void BM_WorldLookupById(benchmark::State& state) {
  Populated world;
  WorldImpl* w = world_impl();
  std::uint32_t i = 0;
  timed(state, "ns_per_lookup", 1.0, [&] {
    i = i * 1103515245u + 12345u;
    benchmark::DoNotOptimize(w->FindObjectById(1 + (i >> 8) % kObjects));
  });
}
BENCHMARK(BM_WorldLookupById);

void BM_WorldRegisterRemove(benchmark::State& state) {
  Populated world;
  WorldImpl* w = world_impl();
  BenchObject extra(3, true);
  timed(state, "us_per_pair", 1e3, [&] {
    w->RegisterObject(&extra, REQUEST_NEW_ID, true);
    w->RemoveObject(&extra);
  });
}
BENCHMARK(BM_WorldRegisterRemove);

void BM_WorldClassWalk(benchmark::State& state) {
  Populated world;
  WorldImpl* w = world_impl();
  timed(state, "us_per_walk", 1e3, [&] {
    IWorld::IObjectIt* it = w->CreateObjectIteratorByClassId(4, nullptr, 0);
    int count = 0;
    for (ISimSystemObject* o = it->GetCurrent(); o; o = it->Next()) ++count;
    benchmark::DoNotOptimize(count);
    delete it;
  });
}
BENCHMARK(BM_WorldClassWalk);

std::uint64_t inline_create(CREATE_INSTANCE_PARAMS* params) {
  CREATE_INSTANCE_CALLBACK_PARAMS done{*params->puRequestID, params->pContext, nullptr, {FAILURE, 0}};
  params->pCallback(&done);
  return 0;
}
void completed(CREATE_INSTANCE_CALLBACK_PARAMS* p) { benchmark::DoNotOptimize(p->uRequestID); }

void BM_WorldCreateInstanceAndReclaim(benchmark::State& state) {
  Populated world;
  WorldImpl* w = world_impl();
  const OBJECT_FACTORY factory{&inline_create, 8};
  w->RegisterFactory(5, &factory);
  std::uint32_t id = 0;
  const CREATE_INSTANCE_PARAMS params{nullptr, &id, nullptr, nullptr, &completed, nullptr};
  timed(state, "us_per_request", 1e3, [&] {
    w->CreateInstance(5, &params);
    w->PurgeCompletedRequests();
  });
  w->UnregisterFactory(5);
}
BENCHMARK(BM_WorldCreateInstanceAndReclaim);

}  // namespace

BENCHMARK_MAIN();
