#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/propsys/objectevent.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/window/awind.h"
#include "tests/core/src/scenery/world/world_fixture.h"
#include "tests/support/display_device_double.h"
#include "tests/support/null_g2d.h"
#include "tests/support/report_capture.h"

namespace world_test {
namespace {

using Log = std::vector<std::string>;

// Notes each call in a shared log and may act inside it.
class Listener final : public IWorldCallback {
 public:
  Listener(std::string n, Log* l) : name(std::move(n)), log(l) {}
  void OnRegisterObject(ISimSystemObject* o) override {
    log->push_back(name + " reg");
    if (onRegister) onRegister(o);
  }
  void OnRemoveObject(ISimSystemObject* o) override {
    log->push_back(name + " rem");
    if (onRemove) onRemove(o);
  }
  std::string name;
  Log* log;
  std::function<void(ISimSystemObject*)> onRegister, onRemove;
};

class NoteHandler final : public IEventHandler {
 public:
  NoteHandler(std::string n, Log* l) : name(std::move(n)), log(l) {}
  void Handler(IEventParams* params) override {
    log->push_back(name);
    seen.push_back(params);
    if (on) on(params);
  }
  std::string name;
  Log* log;
  std::vector<IEventParams*> seen;
  std::function<void(IEventParams*)> on;
};

bool answers(IUnknown* u, REFIID iid) {
  void* out = nullptr;
  if (u->QueryInterface(iid, &out) < 0 || !out) return false;
  static_cast<IUnknown*>(out)->Release();
  return true;
}

TEST_F(WorldTest, TheEventHostFindsEventsByAllSixteenBytes) {
  const GUID a = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  GUID b = a;
  b.Data4[7] ^= 0xFF;  // byte 15 only
  const GUID unknown = {0x76543210, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  Log log;
  NoteHandler ha("a", &log), hb("b", &log);
  auto* params = new CRegisterObjectEventParams(&a, nullptr);
  struct Step {
    const char* what;
    std::function<int()> call;
    int expected;
  } const steps[] = {
      {"the world's register event exists", [&] { return w->RegisterEvent(&RegisterObjectEventID); }, -1},
      {"the world's remove event exists", [&] { return w->RegisterEvent(&RemoveObjectEventID); }, -1},
      {"a new id", [&] { return w->RegisterEvent(&a); }, 0},
      {"the same id again", [&] { return w->RegisterEvent(&a); }, -1},
      {"byte 15 differs: a second event", [&] { return w->RegisterEvent(&b); }, 0},
      {"handler on a", [&] { return int{w->RegisterEventHandler(&a, &ha, 0)}; }, 1},
      {"handler on b", [&] { return int{w->RegisterEventHandler(&b, &hb, 7)}; }, 1},
      {"a null handler is refused", [&] { return int{w->RegisterEventHandler(&a, nullptr, 0)}; }, 0},
      {"a null handler's removal is refused", [&] { return int{w->UnregisterEventHandler(&a, nullptr)}; }, 0},
      {"fire a", [&] { return int{w->FireEvent(&a, params)}; }, 1},
      {"only a's handler heard it", [&] { return static_cast<int>(log.size() * 10 + hb.seen.size()); }, 10},
      {"unknown: handler", [&] { return int{w->RegisterEventHandler(&unknown, &ha, 0)}; }, 0},
      {"unknown: handler removal", [&] { return int{w->UnregisterEventHandler(&unknown, &ha)}; }, 0},
      {"unknown: fire", [&] { return int{w->FireEvent(&unknown, params)}; }, 0},
      {"unknown: unregister", [&] { return w->UnregisterEvent(&unknown); }, -1},
      {"handler off a", [&] { return int{w->UnregisterEventHandler(&a, &ha)}; }, 1},
      {"handler off b", [&] { return int{w->UnregisterEventHandler(&b, &hb)}; }, 1},
      {"unregister a", [&] { return w->UnregisterEvent(&a); }, 0},
      {"unregister a again", [&] { return w->UnregisterEvent(&a); }, -1},
      {"a is gone, b stays", [&] { return int{w->FireEvent(&a, params)} * 10 + int{w->FireEvent(&b, params)}; }, 1},
      {"unregister b", [&] { return w->UnregisterEvent(&b); }, 0},
      {"nothing more was heard", [&] { return static_cast<int>(log.size()); }, 1},
  };
  for (const Step& s : steps) EXPECT_EQ(s.call(), s.expected) << s.what;
  params->Release();
}

TEST_F(WorldTest, RegistrationTellsListenersInOrderThenTheWorldsHandlers) {
  Log log;
  Listener l1("L1", &log), l2("L2", &log);
  NoteHandler h1("H1", &log), h2("H2", &log);
  w->AddObjectListener(&l1);
  w->AddObjectListener(&l2);
  w->RegisterEventHandler(&RegisterObjectEventID, &h1, 0);
  w->RegisterEventHandler(&RegisterObjectEventID, &h2, 0);
  TestObject* o = Make();
  bool checked = false;
  h1.on = [&](IEventParams* p) {
    auto* params = static_cast<IRegisterObjectEventParams*>(p);
    EXPECT_TRUE(answers(p, IID_IUnknown));
    EXPECT_TRUE(answers(p, IID_IRegisterObjectEventParams));
    EXPECT_FALSE(answers(p, IID_IRemoveObjectEventParams));
    EXPECT_EQ(*p->GetEventTypeID(), RegisterObjectEventID);
    EXPECT_EQ(params->GetObject(), o);
    EXPECT_EQ(w->FindObjectById(object_id(o)), o);
    checked = true;
  };
  Register(o, 5);
  EXPECT_EQ(log, (Log{"L1 reg", "L2 reg", "H1", "H2"}));
  EXPECT_TRUE(checked);
  EXPECT_EQ(h1.seen, h2.seen);

  // Refusals tell nobody.
  TestObject* other = Make();
  const struct {
    const char* what;
    std::function<void()> call;
  } refusals[] = {
      {"null", [&] { w->RegisterObject(nullptr, REQUEST_NEW_ID, false); }},
      {"taken id", [&] { w->RegisterObject(other, 5, false); }},
      {"already registered", [&] { w->RegisterObject(o, REQUEST_NEW_ID, false); }},
  };
  for (const auto& r : refusals) {
    log.clear();
    r.call();
    EXPECT_TRUE(log.empty()) << r.what;
  }
  w->UnregisterEventHandler(&RegisterObjectEventID, &h1);
  w->UnregisterEventHandler(&RegisterObjectEventID, &h2);
  w->RemoveObjectListener(&l1);
  w->RemoveObjectListener(&l2);
}

TEST_F(WorldTest, RemovalTellsTheObjectThenListenersThenTheWorldWithOneParameterBlock) {
  const struct Case {
    const char* what;
    bool ownEvent;
    bool user;
    Log log;
  } cases[] = {
      {"with its own remove event, the user", true, true, {"object", "L rem", "world"}},
      {"without one", false, false, {"L rem", "world"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    Listener l("L", &log);
    NoteHandler onObject("object", &log), onWorld("world", &log);
    TestObject* o = Make(1, c.user);
    Register(o);
    const OBJID old = object_id(o);
    if (c.ownEvent) {
      ASSERT_EQ(o->RegisterEvent(&RemoveObjectEventID), 0);
      o->RegisterEventHandler(&RemoveObjectEventID, &onObject, 0);
    }
    w->AddObjectListener(&l);
    w->RegisterEventHandler(&RemoveObjectEventID, &onWorld, 0);
    std::vector<std::tuple<OBJID, ISimSystemObject*, bool, ISimWorldObject*>> inside;
    auto look = [&](ISimSystemObject*) {
      inside.emplace_back(object_id(o), w->FindObjectById(old), o->active, w->GetPlayer());
    };
    auto lookAt = [&](IEventParams* p) {
      EXPECT_EQ(*p->GetEventTypeID(), RemoveObjectEventID);
      EXPECT_TRUE(answers(p, IID_IRemoveObjectEventParams));
      EXPECT_EQ(static_cast<IRemoveObjectEventParams*>(p)->GetObject(), o);
      look(o);
    };
    l.onRemove = look;
    onObject.on = onWorld.on = lookAt;

    EXPECT_EQ(w->RemoveObject(o), o);
    EXPECT_EQ(log, c.log);
    for (const auto& state : inside) EXPECT_EQ(state, std::make_tuple(old, nullptr, false, nullptr));
    EXPECT_EQ(inside.size(), c.log.size());
    if (c.ownEvent) {
      EXPECT_EQ(onObject.seen, onWorld.seen);
    }
    EXPECT_EQ(object_id(o), INVALID_OBJECT_ID);

    // No longer registered: nobody hears of it.
    log.clear();
    {
      ozv_test::ReportCapture trace;
      EXPECT_EQ(w->RemoveObject(o), nullptr);
    }
    EXPECT_TRUE(log.empty());
    o->UnregisterEventHandler(&RemoveObjectEventID, &onObject);
    o->UnregisterEvent(&RemoveObjectEventID);
    w->UnregisterEventHandler(&RemoveObjectEventID, &onWorld);
    w->RemoveObjectListener(&l);
    EXPECT_EQ(o->refs, 1u);
  }
}

TEST_F(WorldTest, AHandlerDroppingTheLastReferenceLeavesTheObjectAliveUntilRemovalReturns) {
  int deleted = 0;
  TestObject* o = TestObject::Make();  // the test's own reference is the last one
  o->deleted = &deleted;
  Register(o);
  Log log;
  NoteHandler drop("drop", &log);
  ASSERT_EQ(o->RegisterEvent(&RemoveObjectEventID), 0);
  o->RegisterEventHandler(&RemoveObjectEventID, &drop, 0);
  Listener l("L", &log);
  l.onRemove = [&](ISimSystemObject*) { EXPECT_EQ(deleted, 0); };
  w->AddObjectListener(&l);
  // The object must still be whole to let its handler go, but no later
  // than its own event.
  drop.on = [&](IEventParams*) {
    o->UnregisterEventHandler(&RemoveObjectEventID, &drop);
    o->UnregisterEvent(&RemoveObjectEventID);
    o->Release();
  };
  EXPECT_NE(w->RemoveObject(o), nullptr);
  EXPECT_EQ(log, (Log{"drop", "L rem"}));
  EXPECT_EQ(deleted, 1);
  w->RemoveObjectListener(&l);
}

TEST_F(WorldTest, FlightStartAndShutdownFireEachRemoval) {
  Log log;
  Listener l("L", &log);
  NoteHandler h("world", &log);
  w->AddObjectListener(&l);
  w->RegisterEventHandler(&RemoveObjectEventID, &h, 0);
  for (DWORD message : {39u, 55u}) {
    SCOPED_TRACE(message);
    log.clear();
    for (int i = 0; i < 3; ++i) Register(Make(), REQUEST_NEW_ID, true);
    log.clear();
    chain_broadcast(CHAIN_MESSAGE, message, nullptr);
    EXPECT_EQ(log, (Log{"L rem", "world", "L rem", "world", "L rem", "world"}));
  }
  w->UnregisterEventHandler(&RemoveObjectEventID, &h);
  w->RemoveObjectListener(&l);
}

// Each case runs in a world of its own, from world_init to world_deinit,
// with every report captured and counted.
TEST_F(WorldTest, ListenerChangesTakeEffectAtEachListsNextCall) {
  struct Ctx {
    WorldTest& t;
    Log log;
    Listener l1{"L1", &log}, l2{"L2", &log};
    void RegRem(TestObject* o) {
      t.Register(o);
      t.w->RemoveObject(o);
    }
  };
  const struct Case {
    const char* what;
    std::function<void(Ctx&)> run;
    Log log;
    std::vector<std::pair<std::string, int>> reports;
  } cases[] = {
      {"self-removal inside OnRemoveObject",
       [](Ctx& c) {
         c.l1.onRemove = [&c](ISimSystemObject*) { c.t.w->RemoveObjectListener(&c.l1); };
         c.t.w->AddObjectListener(&c.l1);
         c.t.w->AddObjectListener(&c.l2);
         c.RegRem(c.t.Make());
         c.RegRem(c.t.Make());
         c.t.w->RemoveObjectListener(&c.l2);
       },
       {"L1 reg", "L2 reg", "L1 rem", "L2 rem", "L2 reg", "L2 rem"},
       {}},
      {"added inside OnRegisterObject",
       [](Ctx& c) {
         c.l1.onRegister = [&c](ISimSystemObject*) {
           c.t.w->AddObjectListener(&c.l2);
           c.l1.onRegister = nullptr;
         };
         c.t.w->AddObjectListener(&c.l1);
         c.RegRem(c.t.Make());
         c.RegRem(c.t.Make());
         c.t.w->RemoveObjectListener(&c.l1);
         c.t.w->RemoveObjectListener(&c.l2);
       },
       {"L1 reg", "L1 rem", "L2 rem", "L1 reg", "L2 reg", "L1 rem", "L2 rem"},
       {}},
      {"added then removed before any call",
       [](Ctx& c) {
         c.t.w->AddObjectListener(&c.l1);
         c.t.w->RemoveObjectListener(&c.l1);
         c.RegRem(c.t.Make());
         c.log.push_back(std::to_string(c.t.w->RegisterListeners().Active().size() +
                                        c.t.w->RemoveListeners().Active().size()));
       },
       {"0"},
       {}},
      {"added twice",
       [](Ctx& c) {
         c.t.w->AddObjectListener(&c.l1);
         c.t.w->AddObjectListener(&c.l1);
         c.RegRem(c.t.Make());
         c.t.w->RemoveObjectListener(&c.l1);
       },
       {"L1 reg", "L1 rem"},
       {{"it == HandlerList.end()", 2}}},
      {"left at world_deinit",
       [](Ctx& c) {
         c.t.w->AddObjectListener(&c.l1);
         c.RegRem(c.t.Make());
       },
       {"L1 reg", "L1 rem"},
       {{"m_ActiveHandlerList.size() == 0", 2}}},
      {"a null listener",
       [](Ctx& c) {
         c.t.w->AddObjectListener(nullptr);
         c.t.w->RemoveObjectListener(nullptr);
         c.log.push_back(std::to_string(c.t.w->RegisterListeners().Pending() + c.t.w->RemoveListeners().Pending()));
         c.RegRem(c.t.Make());
       },
       {"0"},
       {{"pCallback != NULL", 2}}},
  };
  const int opsBefore = HandlerListOperation::GetMemoryPool().GetAllocatedCount();
  TearDown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_objects.clear();
    ozv_test::ReportCapture reports;
    SetUp();
    Ctx ctx{*this, {}};
    c.run(ctx);
    TearDown();
    EXPECT_EQ(ctx.log, c.log);
    int expected = 0;
    for (const auto& [needle, n] : c.reports) {
      EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, needle), n) << needle;
      expected += n;
    }
    EXPECT_EQ(reports.assertions(), expected);
    EXPECT_EQ(HandlerListOperation::GetMemoryPool().GetAllocatedCount(), opsBefore);
  }
  m_objects.clear();
  SetUp();
}

// Listeners that add and remove listeners and register and remove objects
// inside their calls, against a model of the two queues: every notification
// calls exactly the listeners active when it began, each once.
constexpr int kRandomListeners = 6;

struct ListModel {
  std::vector<int> active;
  std::vector<std::pair<bool, int>> queue;  // add?, listener
  int depth = 0;
  void Apply() {
    if (depth > 0) return;
    for (auto [add, l] : queue) {
      auto it = std::find(active.begin(), active.end(), l);
      if (add && it == active.end()) active.push_back(l);
      if (!add && it != active.end()) active.erase(it);
    }
    queue.clear();
  }
};

struct RandomRun;

struct RandomListener final : IWorldCallback {
  RandomRun* run = nullptr;
  int index = 0;
  void OnRegisterObject(ISimSystemObject* o) override;
  void OnRemoveObject(ISimSystemObject* o) override;
};

struct RandomRun {
  explicit RandomRun(WorldTest& test, unsigned seed) : t(test), rng(seed) {
    for (int i = 0; i < kRandomListeners; ++i) {
      listeners[i].run = this;
      listeners[i].index = i;
    }
  }
  WorldTest& t;
  std::mt19937 rng;
  RandomListener listeners[kRandomListeners];
  ListModel lists[2];  // registrations, removals
  std::vector<TestObject*> outer, nested;
  std::map<TestObject*, int> generation;
  // (object, generation, list) -> the listeners called / expected.
  std::map<std::tuple<TestObject*, int, int>, std::vector<int>> called, expected;
  // Objects whose notification is running: a nested change takes others,
  // so each call belongs to one notification.
  std::vector<TestObject*> busy;

  int Pick() { return static_cast<int>(rng() % kRandomListeners); }
  void Queue(bool add, int l) {
    for (ListModel& m : lists) m.queue.emplace_back(add, l);
    if (add)
      t.w->AddObjectListener(&listeners[l]);
    else
      t.w->RemoveObjectListener(&listeners[l]);
  }
  bool Registered(TestObject* o) {
    return object_id(o) != INVALID_OBJECT_ID && t.w->FindObjectById(object_id(o)) == o;
  }
  void Toggle(TestObject* o) {
    const int list = Registered(o) ? 1 : 0;
    ListModel& m = lists[list];
    m.Apply();
    const int gen = ++generation[o];
    expected[{o, gen, list}] = m.active;
    ++m.depth;
    busy.push_back(o);
    if (list == 0)
      t.w->RegisterObject(o, REQUEST_NEW_ID, false);
    else
      t.w->RemoveObject(o);
    busy.pop_back();
    --m.depth;
  }
  void Heard(ISimSystemObject* object, int list, int l) {
    auto* o = static_cast<TestObject*>(object);
    called[{o, generation[o], list}].push_back(l);
    switch (rng() % 6) {
      case 0: Queue(true, Pick()); break;
      case 1: Queue(false, Pick()); break;
      case 2:
        if (TestObject* o = nested[rng() % nested.size()];
            busy.size() < 3 && std::find(busy.begin(), busy.end(), o) == busy.end())
          Toggle(o);
        break;
      default: break;
    }
  }
};

void RandomListener::OnRegisterObject(ISimSystemObject* o) { run->Heard(o, 0, index); }
void RandomListener::OnRemoveObject(ISimSystemObject* o) { run->Heard(o, 1, index); }

TEST_F(WorldTest, RandomListenerChangesCallEachActiveListenerOncePerNotification) {
  const int opsBefore = HandlerListOperation::GetMemoryPool().GetAllocatedCount();
  const int regBefore = CRegisterObjectEventParams::GetMemoryPool().GetAllocatedCount();
  const int remBefore = CRemoveObjectEventParams::GetMemoryPool().GetAllocatedCount();
  for (unsigned seed : {1u, 57u, 1003u}) {
    SCOPED_TRACE(seed);
    RandomRun run(*this, seed);
    for (int i = 0; i < 8; ++i) run.outer.push_back(Make());
    for (int i = 0; i < 4; ++i) run.nested.push_back(Make());
    ozv_test::ReportCapture reports;  // listeners added twice report on purpose
    for (int step = 0; step < 400; ++step) {
      switch (run.rng() % 4) {
        case 0: run.Queue(true, run.Pick()); break;
        case 1: run.Queue(false, run.Pick()); break;
        default: run.Toggle(run.outer[run.rng() % run.outer.size()]); break;
      }
    }
    EXPECT_EQ(run.called.size(), run.expected.size() - std::count_if(run.expected.begin(), run.expected.end(),
                                                                     [](const auto& e) { return e.second.empty(); }));
    for (const auto& [key, want] : run.expected) {
      auto it = run.called.find(key);
      EXPECT_EQ(it == run.called.end() ? std::vector<int>{} : it->second, want);
    }
    EXPECT_EQ(reports.assertions(), reports.count(DEBUGR_LEVEL_ASSERT, "it == HandlerList.end()"));
    // Everything back to the start.
    for (RandomListener& l : run.listeners) w->RemoveObjectListener(&l);
    for (TestObject* o : run.outer) w->RemoveObject(o);
    for (TestObject* o : run.nested) w->RemoveObject(o);
    // One more registration and removal let both lists apply their queues.
    Register(run.outer[0]);
    w->RemoveObject(run.outer[0]);
    for (TestObject* o : run.outer) EXPECT_EQ(o->refs, 1u);
    for (TestObject* o : run.nested) EXPECT_EQ(o->refs, 1u);
    EXPECT_TRUE(w->RegisterListeners().Active().empty());
    EXPECT_TRUE(w->RemoveListeners().Active().empty());
  }
  EXPECT_EQ(HandlerListOperation::GetMemoryPool().GetAllocatedCount(), opsBefore);
  EXPECT_EQ(CRegisterObjectEventParams::GetMemoryPool().GetAllocatedCount(), regBefore);
  EXPECT_EQ(CRemoveObjectEventParams::GetMemoryPool().GetAllocatedCount(), remBefore);
}

// A display device that only hands out its graphics device.
class DeviceDouble final : public ozv_test::DisplayDeviceDouble {
 public:
  explicit DeviceDouble(IG2D* g) { SetG2D(g); }
};

// Objects at fixed ids: 10 renderable with a render event, 20 renderable
// without, 30 not renderable, 40 the user, 50 a plain system object, 60
// renderable without an event. Each preparation notes the id.
TEST_F(WorldTest, EachDrawnWindowPreparesTheRenderableObjectsButTheUsersInIdOrder) {
  ozv_test::NullG2D g2d;
  DeviceDouble device(&g2d), bare(nullptr);
  const struct Case {
    const char* what;
    D3D10DisplayDevice* device;
    bool data;
    bool changeInside;  // 10's handler removes 20, registers 5 and 70
    std::vector<OBJID> prepared;
    const char* report;
  } cases[] = {
      {"a window with a device", &device, true, false, {10, 20, 60}, nullptr},
      {"objects come and go inside the pass", &device, true, true, {10, 60, 70}, nullptr},
      {"no window", &device, false, false, {}, nullptr},
      {"a window without a device", nullptr, true, false, {}, "pRenderer != NULL"},
      {"a device without a renderer", &bare, true, false, {}, "pRenderer != NULL"},
  };
  const int paramsBefore = CRenderEventParams::GetMemoryPool().GetAllocatedCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OBJID> prepared;
    std::map<OBJID, TestObject*> at;
    for (OBJID id : {10u, 20u, 30u, 40u, 50u, 60u}) {
      TestObject* o = Make(1, id == 40);
      o->renderable = id != 30;
      o->worldObject = id != 50;
      o->prepared = &prepared;
      ASSERT_EQ(Register(o, id), id);
      at[id] = o;
    }
    TestObject* early = Make();
    TestObject* late = Make();
    early->renderable = late->renderable = true;
    early->prepared = late->prepared = &prepared;
    Log log;
    NoteHandler onRender("render", &log), onUser("user", &log);
    onRender.on = [&](IEventParams* p) {
      auto* params = static_cast<IRenderEventParams*>(p);
      EXPECT_EQ(*p->GetEventTypeID(), PrepareToRenderEventID);
      EXPECT_TRUE(answers(p, IID_IRenderEventParams));
      EXPECT_EQ(params->GetRenderedObject(), at[10]);
      EXPECT_EQ(params->GetG2D(), &g2d);
      prepared.push_back(object_id(params->GetRenderedObject()));
      if (!c.changeInside) return;
      w->RemoveObject(at[20]);
      Register(early, 5);
      Register(late, 70);
    };
    for (OBJID id : {10u, 40u}) {
      at[id]->RegisterEvent(&PrepareToRenderEventID);
      at[id]->RegisterEventHandler(&PrepareToRenderEventID, id == 10 ? &onRender : &onUser, 0);
    }
    AWIND window{};
    window.pAppDevice = static_cast<D3D10DisplayDevice*>(c.device);
    {
      ozv_test::ReportCapture reports;
      chain_broadcast(13, 0, c.data ? &window : nullptr);
      EXPECT_EQ(reports.assertions(), c.report ? 1 : 0);
      if (c.report) {
        EXPECT_TRUE(reports.contains(c.report));
      }
    }
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_EQ(log.size(), c.prepared.empty() ? 0u : 1u);  // the user's handler never
    EXPECT_EQ(at[10]->preRenders, 0);
    for (TestObject* o : {at[20], at[60]}) {
      const bool once = !c.prepared.empty() && (o == at[60] || !c.changeInside);
      EXPECT_EQ(o->preRenders, once ? 1 : 0);
      EXPECT_EQ(o->lastRenderer, once ? &g2d : nullptr);
    }
    for (auto& [id, o] : at) {
      o->UnregisterEventHandler(&PrepareToRenderEventID, id == 10 ? &onRender : &onUser);
      o->UnregisterEvent(&PrepareToRenderEventID);
      w->RemoveObject(o);
      EXPECT_EQ(o->refs, 1u);
    }
    w->RemoveObject(early);
    w->RemoveObject(late);
    EXPECT_EQ(CRenderEventParams::GetMemoryPool().GetAllocatedCount(), paramsBefore);
  }
}

int live_entries(int chain) {
  const CHAIN_LIST* list = chain_list_get(chain);
  int n = 0;
  for (int i = 0; list && i < list->count; ++i) n += !(list->entries[i].flags & CHAIN_ENTRY_DELETED);
  return n;
}

TEST_F(WorldTest, TheWorldJoinsItsChainsAndEndsItsEventsBeforeItsListenerLists) {
  const int chains[] = {34, 13, 36, CHAIN_MESSAGE};
  std::vector<int> with;
  for (int chain : chains) with.push_back(live_entries(chain));
  Log log;
  Listener l("L", &log);
  NoteHandler h("H", &log);
  w->AddObjectListener(&l);
  w->RegisterEventHandler(&RegisterObjectEventID, &h, 0);
  Register(Make());
  w->RemoveObject(m_objects.back());
  {
    // The world's event, then the remove list, then the register list.
    ozv_test::ReportCapture reports;
    world_deinit();
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "m_ActiveHandlerList.size() == 0"), 3);
    EXPECT_EQ(reports.assertions(), 3);
  }
  EXPECT_EQ(log, (Log{"L reg", "H", "L rem"}));
  EXPECT_FALSE(g_SceneryServices.WorldAddObjectListener || g_SceneryServices.WorldRemoveObjectListener);
  for (std::size_t i = 0; i < std::size(chains); ++i) EXPECT_EQ(live_entries(chains[i]), with[i] - 1) << chains[i];
  world_init();
  w = world_impl();
  for (std::size_t i = 0; i < std::size(chains); ++i) EXPECT_EQ(live_entries(chains[i]), with[i]) << chains[i];
}

}  // namespace
}  // namespace world_test
