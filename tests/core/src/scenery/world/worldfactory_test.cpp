#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/src/scenery/world/objectspawner.h"
#include "tests/core/src/scenery/world/world_fixture.h"
#include "tests/support/report_capture.h"

namespace world_test {
namespace {

// What the callers' callbacks saw, and what the factories keep.
struct Log {
  std::vector<std::string> events;
  std::vector<CREATE_INSTANCE_PARAMS*> pending;  // requests the factory answers later
  std::uint32_t nestedId = 0;
};
Log* g_log = nullptr;

void caller_callback(CREATE_INSTANCE_CALLBACK_PARAMS* p) {
  g_log->events.push_back("done " + std::to_string(p->uRequestID) + " ctx " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(p->pContext)) +
                          (p->Status.eStatus == SUCCESS ? " ok" : " failed"));
  if (p->pObject) p->pObject->Release();
}

void answer(CREATE_INSTANCE_PARAMS* params, ISimSystemObject* object) {
  CREATE_INSTANCE_CALLBACK_PARAMS done{*params->puRequestID, params->pContext, object,
                                       {object ? SUCCESS : FAILURE, 0}};
  params->pCallback(&done);
}

std::uint64_t inline_factory(CREATE_INSTANCE_PARAMS* params) {
  g_log->events.push_back("create " + std::to_string(*params->puRequestID));
  answer(params, TestObject::Make());
  return 0;
}

std::uint64_t later_factory(CREATE_INSTANCE_PARAMS* params) {
  g_log->pending.push_back(params);
  return 0;
}

// Like the library objects: makes a request of its own while it runs.
std::uint64_t nesting_factory(CREATE_INSTANCE_PARAMS* params) {
  CREATE_INSTANCE_PARAMS inner{nullptr, &g_log->nestedId, nullptr, nullptr, &caller_callback,
                               reinterpret_cast<void*>(9)};
  world_impl()->CreateInstance(1, &inner);
  answer(params, nullptr);
  return 0;
}

class WorldFactoryTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    g_log = &m_log;
  }
  void TearDown() override {
    for (ClassId c : {1, 2, 3}) {
      ozv_test::ReportCapture quiet;  // not every test registered all three
      w->UnregisterFactory(c);
    }
    chain_broadcast(36, 0, nullptr);
    WorldTest::TearDown();
    g_log = nullptr;
  }
  void Factory(ClassId c, std::uint64_t (*create)(CREATE_INSTANCE_PARAMS*)) {
    const OBJECT_FACTORY f{create, 8};
    w->RegisterFactory(c, &f);
  }
  std::uint32_t Ask(ClassId c, std::uintptr_t context = 0) {
    std::uint32_t id = 0;
    CREATE_INSTANCE_PARAMS p{nullptr, &id, nullptr, nullptr, &caller_callback, reinterpret_cast<void*>(context)};
    w->CreateInstance(c, &p);
    return id;
  }
  Log m_log;
};

TEST_F(WorldFactoryTest, RequestsGetIdsAndOneCompletionEach) {
  Factory(1, &inline_factory);
  Factory(2, &later_factory);
  Factory(3, &nesting_factory);

  // Inline: the callback runs before CreateInstance returns, id written.
  EXPECT_EQ(Ask(1, 5), 1u);
  EXPECT_EQ(m_log.events, (std::vector<std::string>{"create 1", "done 1 ctx 5 ok"}));
  EXPECT_EQ(Ask(2, 6), 2u);
  EXPECT_EQ(m_log.events.size(), 2u);
  EXPECT_EQ(w->RequestCount(), 2u);
  // Chain 36 reclaims the finished request only.
  chain_broadcast(36, 0, nullptr);
  EXPECT_EQ(w->RequestCount(), 1u);
  answer(m_log.pending.front(), nullptr);
  EXPECT_EQ(m_log.events.back(), "done 2 ctx 6 failed");
  // A second completion of the same request is reported and dropped.
  {
    ozv_test::ExpectReports twice({{DEBUGR_LEVEL_ASSERT, "completed twice"}});
    answer(m_log.pending.front(), nullptr);
  }
  EXPECT_EQ(m_log.events.size(), 3u);
  chain_broadcast(36, 0, nullptr);
  EXPECT_EQ(w->RequestCount(), 0u);

  // Nested: the inner request takes the next id and completes by itself.
  m_log.events.clear();
  EXPECT_EQ(Ask(3, 7), 3u);
  EXPECT_EQ(m_log.nestedId, 4u);
  EXPECT_EQ(m_log.events,
            (std::vector<std::string>{"create 4", "done 4 ctx 9 ok", "done 3 ctx 7 failed"}));

  // No factory: reported, yet the id is written and FAILURE comes once.
  m_log.events.clear();
  {
    ozv_test::ExpectReports none({{DEBUGR_LEVEL_ASSERT, "Error handling Not Yet Implemented"}});
    EXPECT_EQ(Ask(42, 8), 5u);
  }
  EXPECT_EQ(m_log.events, (std::vector<std::string>{"done 5 ctx 8 failed"}));

  // A completion for no request: reported, nothing called.
  {
    ozv_test::ExpectReports stray({{DEBUGR_LEVEL_ASSERT, "Can't find request for CreateInstance callback"}});
    CREATE_INSTANCE_CALLBACK_PARAMS bogus{999, nullptr, nullptr, {FAILURE, 0}};
    WorldImpl::CreateInstanceCallbackWrapper(&bogus);
  }
  EXPECT_EQ(m_log.events.size(), 1u);
}

TEST_F(WorldFactoryTest, RegistrationReportsRepeatsAndStrangers) {
  Factory(1, &later_factory);
  {
    ozv_test::ExpectReports again({{DEBUGR_LEVEL_ASSERT, "Factory already registered"}});
    Factory(1, &inline_factory);
  }
  Ask(1);
  EXPECT_TRUE(m_log.pending.empty());  // the second one won
  w->UnregisterFactory(1);
  {
    ozv_test::ExpectReports gone({{DEBUGR_LEVEL_ASSERT, "Attempting to Unregister a Factory that wasn't registered"},
                                  {DEBUGR_LEVEL_ASSERT, "Error handling Not Yet Implemented"}});
    w->UnregisterFactory(1);
    Ask(1);
  }
}

TEST_F(WorldFactoryTest, ACompletionOffTheMainThreadIsReportedAndStillDelivered) {
  Factory(2, &later_factory);
  Ask(2, 3);
  {
    ozv_test::ExpectReports thread({{DEBUGR_LEVEL_ASSERT, "NOT PRIMARY THREAD!"}});
    std::thread([&] { answer(m_log.pending.front(), nullptr); }).join();
  }
  EXPECT_EQ(m_log.events, (std::vector<std::string>{"done 1 ctx 3 failed"}));
}

TEST_F(WorldTest, SystemObjectsGetOneStableGuid) {
  TestObject* a = Make();
  TestObject* b = Make();
  Register(a);
  GUID untouched = {1, 2, 3, {4}};
  EXPECT_EQ(w->GetSystemObjectGuid(object_id(a), &untouched), S_FALSE);
  EXPECT_EQ(untouched.Data1, 1u);

  GUID first{}, second{};
  w->LookupSystemObject(a, &first);
  w->LookupSystemObject(a, &second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.Data3 >> 12, 4);  // a version-4 GUID
  EXPECT_EQ(w->LookupObjectByGuid(first), a);
  GUID byId{};
  EXPECT_EQ(w->GetSystemObjectGuid(object_id(a), &byId), S_OK);
  EXPECT_EQ(byId, first);

  // Objects without an id do not share one entry.
  TestObject* idless1 = Make();
  TestObject* idless2 = Make();
  GUID g1{}, g2{};
  w->LookupSystemObject(idless1, &g1);
  w->LookupSystemObject(idless2, &g2);
  EXPECT_FALSE(g1 == g2);

  {
    ozv_test::ExpectReports dup({{DEBUGR_LEVEL_ASSERT, "can't add duplicate keys"}});
    EXPECT_FALSE(w->RegisterSystemObject(first, b));
  }
  EXPECT_EQ(w->LookupObjectByGuid(first), a);

  for (ISimSystemObject* o : {static_cast<ISimSystemObject*>(a), static_cast<ISimSystemObject*>(idless1),
                              static_cast<ISimSystemObject*>(idless2)})
    w->UnregisterSystemObject(o);
  w->DeleteSystemObjectMap();
  EXPECT_EQ(w->LookupObjectByGuid(first), nullptr);
  EXPECT_TRUE(w->RegisterSystemObject(first, b));
  EXPECT_EQ(w->LookupObjectByGuid(first), b);
  {
    ozv_test::ExpectReports left({{DEBUGR_LEVEL_ASSERT, "ms_parSystemObjectMap->Size() == 0"}});
    w->DeleteSystemObjectMap();
  }
}

TEST(SystemObjectMap, GuidsSortByTwoLittleEndianHalves) {
  using Compare = TVectorMap_Defaults<GUID, ISimSystemObject*>;
  struct Case {
    GUID a, b;
    int order;
  } const cases[] = {
      {{1, 0, 0, {}}, {0, 1, 0, {}}, -1},                 // Data2 weighs more than Data1
      {{0, 0, 1, {}}, {0xFFFFFFFF, 0xFFFF, 0, {}}, 1},    // Data3 most of all
      {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, {0, 0, 0, {0xFF}}, 1},  // the last byte leads the second half
      {{5, 0, 0, {1}}, {5, 0, 0, {1}}, 0},
      {{9, 9, 9, {}}, {0, 0, 0, {1}}, 1},                 // the first half decides first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare::CompareKeys(c.a, c.b), c.order);
    EXPECT_EQ(Compare::CompareKeys(c.b, c.a), -c.order);
  }
}

}  // namespace
}  // namespace world_test
