// Object events: queued adds and removes applied at the next fire, handlers
// changing the list during a walk, nested fires, lifetime during a walk,
// and the parameter objects' references.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/src/propsys/objectevent.h"
#include "core/src/sim1/common/modulesim_iface.h"
#include "tests/support/report_capture.h"
#include "tests/support/sim_object_double.h"

namespace {

constexpr GUID kEventId = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Records its calls in a shared log and runs an optional action.
class Recorder : public IEventHandler {
 public:
  Recorder(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  void Handler(IEventParams* params) override {
    m_log->push_back(m_name);
    m_last = params;
    if (action) action();
  }
  std::function<void()> action;
  IEventParams* m_last = nullptr;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

class ObjectEventTest : public ::testing::Test {
 public:
  ObjectEventTest() {
    event = new ObjectEvent;
    event->SetEventId(&kEventId);
  }
  ~ObjectEventTest() override {
    for (Recorder* r : {&a, &b, &c}) event->RemoveHandler(r);
    event->Release();
  }
  // Fires once and returns who was called, in order.
  std::vector<std::string> FireOnce() {
    log.clear();
    EXPECT_EQ(event->Fire(nullptr), S_OK);
    return log;
  }
  using Names = std::vector<std::string>;
  std::vector<std::string> log;
  Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
  ObjectEvent* event;
};

TEST_F(ObjectEventTest, QueuedOperationsApplyInOrderAtTheNextFire) {
  struct Case {
    const char* what;
    std::function<void(ObjectEventTest*)> queue;
    std::vector<std::string> called;
    int assertions;
  } cases[] = {
      {"adds in order", [](ObjectEventTest* t) { t->event->AddHandler(&t->a); t->event->AddHandler(&t->b); },
       {"a", "b"}, 0},
      {"add then remove", [](ObjectEventTest* t) { t->event->AddHandler(&t->a); t->event->RemoveHandler(&t->a); },
       {}, 0},
      {"add twice", [](ObjectEventTest* t) { t->event->AddHandler(&t->a); t->event->AddHandler(&t->a); }, {"a"}, 1},
      {"remove absent", [](ObjectEventTest* t) { t->event->RemoveHandler(&t->c); }, {}, 0},
  };
  for (const Case& k : cases) {
    ozv_test::ReportCapture reports;
    k.queue(this);
    EXPECT_EQ(FireOnce(), k.called) << k.what;
    EXPECT_EQ(FireOnce(), k.called) << k.what;
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "it == HandlerList.end()"), k.assertions) << k.what;
    for (Recorder* r : {&a, &b, &c}) event->RemoveHandler(r);
    EXPECT_EQ(event->GetHandlerCount(), 0);
  }
}

TEST_F(ObjectEventTest, RemoveThenAddMovesAHandlerToTheEnd) {
  event->AddHandler(&a);
  event->AddHandler(&b);
  EXPECT_EQ(FireOnce(), (Names{"a", "b"}));
  event->RemoveHandler(&a);
  event->AddHandler(&a);
  EXPECT_EQ(FireOnce(), (Names{"b", "a"}));
}

TEST_F(ObjectEventTest, CountAppliesWhatIsQueued) {
  event->AddHandler(&a);
  EXPECT_EQ(event->GetHandlerCount(), 1);
  event->RemoveHandler(&a);
  EXPECT_EQ(event->GetHandlerCount(), 0);
  EXPECT_EQ(FireOnce(), Names{});
}

TEST_F(ObjectEventTest, HandlersChangingTheListDuringAWalk) {
  event->AddHandler(&a);
  event->AddHandler(&b);
  event->AddHandler(&c);
  // a removes itself and c: the walk still reaches c, and the next fire
  // calls neither.
  a.action = [this] {
    event->RemoveHandler(&a);
    event->RemoveHandler(&c);
  };
  EXPECT_EQ(FireOnce(), (Names{"a", "b", "c"}));
  a.action = nullptr;
  EXPECT_EQ(FireOnce(), Names{"b"});
  // A handler added during a walk is first called in the next fire.
  b.action = [this] { event->AddHandler(&a); };
  EXPECT_EQ(FireOnce(), Names{"b"});
  b.action = nullptr;
  EXPECT_EQ(FireOnce(), (Names{"b", "a"}));
}

TEST_F(ObjectEventTest, NestedFireLeavesTheOuterWalkAlone) {
  event->AddHandler(&a);
  event->AddHandler(&b);
  event->AddHandler(&c);
  int depth = 0;
  // a removes itself and b, then fires again: the inner walk goes over the
  // same list and changes nothing, so the outer walk still calls b and c.
  a.action = [&] {
    if (depth++ > 0) return;
    event->RemoveHandler(&a);
    event->RemoveHandler(&b);
    EXPECT_EQ(event->GetHandlerCount(), 1);  // as it will be
    event->Fire(nullptr);
  };
  EXPECT_EQ(FireOnce(), (Names{"a", "a", "b", "c", "b", "c"}));
  a.action = nullptr;
  EXPECT_EQ(FireOnce(), Names{"c"});
  EXPECT_EQ(event->GetHandlerCount(), 1);
}

TEST_F(ObjectEventTest, AnEmptyEventOnlyAppliesItsQueue) {
  EXPECT_EQ(FireOnce(), Names{});
  EXPECT_EQ(event->AddHandler(nullptr), E_POINTER);
  event->AddHandler(&a);
  event->RemoveHandler(&a);
  EXPECT_EQ(FireOnce(), Names{});
  EXPECT_EQ(event->GetHandlerCount(), 0);
}

TEST_F(ObjectEventTest, IdentityAndInterfaces) {
  EXPECT_EQ(*event->GetEventId(), kEventId);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(event->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(event));
  EXPECT_EQ(unknown->Release(), 1u);
  void* other = &other;
  EXPECT_EQ(event->QueryInterface(IID_IRenderEventParams, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

TEST(ObjectEventLifetime, DestroyingWithHandlersAssertsAndAHandlerMayReleaseDuringTheWalk) {
  std::vector<std::string> log;
  Recorder a{"a", &log}, b{"b", &log};
  const int before = ObjectEvent::GetMemoryPool().GetAllocatedCount();
  ObjectEvent* event = new ObjectEvent;
  event->AddHandler(&a);
  event->AddHandler(&b);
  // a drops the event's only reference; the walk still reaches b.
  a.action = [&] {
    event->RemoveHandler(&a);
    event->RemoveHandler(&b);
    event->Release();
  };
  ozv_test::ReportCapture reports;
  event->Fire(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reports.assertions(), 0);
  EXPECT_EQ(ObjectEvent::GetMemoryPool().GetAllocatedCount(), before);

  ObjectEvent* kept = new ObjectEvent;
  kept->AddHandler(&b);
  kept->Release();
  EXPECT_TRUE(reports.contains("m_ActiveHandlerList.size() == 0"));
}

// A world object that counts its references.
class FakeObject : public ozv_test::TSimObjectFields<ISimWorldObject> {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  bool IsUser() override { return true; }
  ULONG refs = 1;
};

TEST(EventParams, RegisterAndRemoveHoldTheirObjectForTheFiring) {
  FakeObject object;
  {
    auto* reg = new CRegisterObjectEventParams(&RegisterObjectEventID, &object);
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(reg->GetObject(), &object);
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(*reg->GetEventTypeID(), RegisterObjectEventID);
    IRegisterObjectEventParams* asked = nullptr;
    EXPECT_EQ(reg->QueryInterface(IID_IRegisterObjectEventParams, reinterpret_cast<void**>(&asked)), S_OK);
    EXPECT_EQ(asked->Release(), 1u);
    void* other = &other;
    EXPECT_EQ(reg->QueryInterface(IID_IRemoveObjectEventParams, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(reg->Release(), 0u);
    EXPECT_EQ(object.refs, 1u);
  }
  auto* rem = new CRemoveObjectEventParams(&RemoveObjectEventID, &object);
  EXPECT_EQ(object.refs, 2u);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(rem->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  rem->Release();
  EXPECT_EQ(object.refs, 1u);
}

TEST(EventParams, RenderParamsReleaseAnObjectStillSet) {
  FakeObject object;
  const int before = CRenderEventParams::GetMemoryPool().GetAllocatedCount();
  auto* params = new CRenderEventParams(nullptr, &PrepareToRenderEventID);
  EXPECT_EQ(*params->GetEventTypeID(), PrepareToRenderEventID);
  EXPECT_EQ(params->GetG2D(), nullptr);
  object.AddRef();
  params->m_pRenderedObject = &object;
  EXPECT_EQ(params->GetRenderedObject(), &object);
  params->Release();
  EXPECT_EQ(object.refs, 1u);
  EXPECT_EQ(CRenderEventParams::GetMemoryPool().GetAllocatedCount(), before);
}

}  // namespace
