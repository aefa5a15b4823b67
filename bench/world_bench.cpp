// The world registry with 10,000 objects: look-up by id, register + remove
// (bare, and with listeners and handlers), a walk over one class, an inline
// CreateInstance with its reclaim, and the render pass of one window.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/scenery/world/worldimpl.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/window/awind.h"
#include "tests/support/display_device_double.h"
#include "tests/support/null_g2d.h"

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
  bool IsRenderable() override { return m_world; }
  bool PreRender(IG2D* renderer) override {
    benchmark::DoNotOptimize(renderer);
    return true;
  }
  int RegisterEvent(const GUID* id) override { return m_events ? m_events->RegisterEvent(id) : -1; }
  int UnregisterEvent(const GUID* id) override { return m_events ? m_events->UnregisterEvent(id) : -1; }
  bool RegisterEventHandler(const GUID* id, IEventHandler* h, std::uint32_t v) override {
    return m_events && m_events->RegisterEventHandler(id, h, v);
  }
  bool UnregisterEventHandler(const GUID* id, IEventHandler* h) override {
    return m_events && m_events->UnregisterEventHandler(id, h);
  }
  bool FireEvent(const GUID* id, IEventParams* p) override { return m_events && m_events->FireEvent(id, p); }
  // Gives the object an event host of its own.
  void HostEvents() { m_events = std::make_unique<ObjectEventList>(); }

 private:
  std::atomic<ULONG> m_refs{1};
  OBJID m_id = 0;
  ClassId m_class;
  bool m_active = true;
  bool m_world;
  std::unique_ptr<ObjectEventList> m_events;
};

// A registry holding 10,000 objects of ten classes. They are plain system
// objects unless asked: the world-object records come from a pool of 64 a
// page, which reports past 100 pages (once, through the quiet reporter of
// a benchmark program).
struct Populated {
  explicit Populated(bool world = false) {
    world_init();
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      objects.emplace_back(new BenchObject(1 + i % 10, world));
      if (world && i % 2 == 0) objects.back()->HostEvents();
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

class NullListener final : public IWorldCallback {
 public:
  void OnRegisterObject(ISimSystemObject* o) override { benchmark::DoNotOptimize(o); }
  void OnRemoveObject(ISimSystemObject* o) override { benchmark::DoNotOptimize(o); }
};

class NullHandler final : public IEventHandler {
 public:
  void Handler(IEventParams* p) override { benchmark::DoNotOptimize(p); }
};

// Register + remove with 8 listeners and a handler on each of the world's
// two events, against the bare pair timed in the same run.
void BM_WorldRegisterRemoveWithListeners(benchmark::State& state) {
  Populated world;
  WorldImpl* w = world_impl();
  BenchObject extra(3, true);
  auto pair = [&] {
    w->RegisterObject(&extra, REQUEST_NEW_ID, true);
    w->RemoveObject(&extra);
  };
  constexpr int kBare = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kBare; ++i) pair();
  const double bareUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kBare;

  NullListener listeners[8];
  NullHandler onRegister, onRemove;
  for (NullListener& l : listeners) w->AddObjectListener(&l);
  w->RegisterEventHandler(&RegisterObjectEventID, &onRegister, 0);
  w->RegisterEventHandler(&RemoveObjectEventID, &onRemove, 0);
  pair();  // the queues are applied here, not in the timed loop
  const long long heapBefore = bench::allocations();
  std::int64_t n = 0;
  const auto timedStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pair();
    ++n;
  }
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - timedStart).count() /
      static_cast<double>(n ? n : 1);
  state.counters["heap_calls"] = n ? static_cast<double>(bench::allocations() - heapBefore) / n : 0.0;
  state.counters["us_per_pair"] = us;
  state.counters["bare_us_per_pair"] = bareUs;
  state.counters["us_over_bare"] = us - bareUs;
  for (NullListener& l : listeners) w->RemoveObjectListener(&l);
  w->UnregisterEventHandler(&RegisterObjectEventID, &onRegister);
  w->UnregisterEventHandler(&RemoveObjectEventID, &onRemove);
  pair();
}
BENCHMARK(BM_WorldRegisterRemoveWithListeners);

class BenchDevice final : public ozv_test::DisplayDeviceDouble {
 public:
  explicit BenchDevice(IG2D* g) { SetG2D(g); }
};

// One window's render pass over 10,000 renderable objects, half of them
// with a render event and one handler.
void BM_WorldPreRender(benchmark::State& state) {
  // 10,000 world objects take the record pool past 100 pages, which it
  // reports once; that is known here, so the box is answered quietly.
  debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
  Populated world(true);
  debugr_box_answer_set(nullptr, nullptr);
  NullHandler onRender;
  for (BenchObject* o : world.objects)
    if (o->RegisterEvent(&PrepareToRenderEventID) == 0) o->RegisterEventHandler(&PrepareToRenderEventID, &onRender, 0);
  ozv_test::NullG2D g2d;
  BenchDevice device(&g2d);
  AWIND window{};
  window.pAppDevice = &device;
  timed(state, "ns_per_object", kObjects, [&] { chain_broadcast(13, 0, &window); });
  for (BenchObject* o : world.objects)
    if (o->UnregisterEventHandler(&PrepareToRenderEventID, &onRender)) o->UnregisterEvent(&PrepareToRenderEventID);
}
BENCHMARK(BM_WorldPreRender);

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
