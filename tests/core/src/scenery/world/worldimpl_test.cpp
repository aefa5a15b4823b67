#include "core/src/scenery/world/worldimpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/core/src/scenery/world/world_fixture.h"
#include "tests/support/report_capture.h"

namespace world_test {
namespace {

TEST_F(WorldTest, IdsFollowTheNodeAndTheCounter) {
  struct Case {
    const char* what;
    std::function<std::vector<OBJID>(WorldTest&)> run;
    std::vector<OBJID> ids;
  } const cases[] = {
      {"fresh node 0", [](WorldTest& t) { return std::vector<OBJID>{t.Register(t.Make())}; }, {1}},
      {"node 3",
       [](WorldTest& t) {
         t.w->SetNodeId(3);
         return std::vector<OBJID>{t.Register(t.Make())};
       },
       {0x00030001}},
      {"explicit id in use refused",
       [](WorldTest& t) {
         TestObject* a = t.Make();
         TestObject* b = t.Make();
         t.Register(a, 7);
         const OBJID refused = t.Register(b, 7);
         return std::vector<OBJID>{refused, object_id(b), object_id(t.w->FindObjectById(7))};
       },
       {0, 0, 7}},
      {"SetNodeId renumbers in old order after the last id handed out",
       [](WorldTest& t) {
         std::vector<TestObject*> o;
         for (int i = 0; i < 5; ++i) {
           o.push_back(t.Make());
           t.Register(o.back());
         }
         t.w->RemoveObject(o[2]);
         t.w->RemoveObject(o[3]);
         t.w->SetNodeId(1);
         return std::vector<OBJID>{object_id(o[0]), object_id(o[1]), object_id(o[4])};
       },
       {0x10006, 0x10007, 0x10008}},
      {"SetNodeId to the same node changes nothing",
       [](WorldTest& t) {
         TestObject* a = t.Make();
         t.Register(a);
         t.w->SetNodeId(0);
         return std::vector<OBJID>{object_id(a), t.Register(t.Make())};
       },
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    m_objects.clear();
    SetUp();
    EXPECT_EQ(c.run(*this), c.ids);
  }
}

TEST_F(WorldTest, AFullNodeRefusesThenWrapsToLowHalfOne) {

  std::vector<TestObject*> all;
  for (int i = 0; i < 65535; ++i) {
    all.push_back(Make());
    all.back()->worldObject = false;
    ASSERT_NE(Register(all.back()), 0u);
  }
  TestObject* extra = Make();
  EXPECT_EQ(Register(extra), 0u);
  EXPECT_EQ(object_id(extra), 0u);
  w->RemoveObject(all.front());
  EXPECT_EQ(Register(extra), 1u);
}

TEST_F(WorldTest, AnObjectThatFindsNoIdOnTheNewNodeKeepsItsOldOneAndFlightStartStillEnds) {
  // 65535 objects fill node 1; one more, with an id of its own, cannot move.
  ozv_test::ReportCapture reports;
  for (int i = 0; i < 65535; ++i) {
    TestObject* o = Make();
    o->worldObject = false;  // no region records: the ids are the point
    Register(o, REQUEST_NEW_ID, true);
  }
  TestObject* last = Make();
  Register(last, 0x00020005, true);
  w->SetNodeId(1);
  EXPECT_TRUE(reports.contains("AddObjectToTheHash((*(*it)), INVALID_OBJECT_ID)"));
  EXPECT_EQ(object_id(last), 0x00020005u);
  EXPECT_EQ(w->FindObjectById(0x00020005), last);
  chain_broadcast(CHAIN_MESSAGE, 39, nullptr);
  EXPECT_TRUE(w->Objects().Empty());
  EXPECT_EQ(last->refs, 1u);
}

TEST_F(WorldTest, UserObjectRemovalAndStaleIds) {
  TestObject* first = Make(1, true);
  TestObject* second = Make(1, true);
  Register(first);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "m_spPlayer == NULL"}});
    Register(second);
  }
  EXPECT_EQ(w->GetPlayer(), second);

  // Not found under its id: null, yet the user slot clears and the object
  // stops.
  const OBJID real = object_id(second);
  second->id = 999;
  EXPECT_EQ(w->RemoveObject(second), nullptr);
  EXPECT_EQ(w->GetPlayer(), nullptr);
  EXPECT_FALSE(second->active);
  second->id = real;
  EXPECT_EQ(w->RemoveObject(second), second);
  EXPECT_EQ(object_id(second), INVALID_OBJECT_ID);
  EXPECT_EQ(w->FindObjectById(real), nullptr);
  EXPECT_EQ(second->refs, 1u);

  // A stale id held by another object: registered afresh, not skipped.
  TestObject* copy = Make();
  copy->SetID(object_id(first));
  EXPECT_EQ(w->RegisterObject(copy, REQUEST_NEW_ID, false), copy);
  EXPECT_NE(object_id(copy), object_id(first));
  EXPECT_EQ(w->FindObjectById(object_id(copy)), copy);
  // Its own id again: nothing happens.
  const OBJID before = object_id(copy);
  EXPECT_EQ(w->RegisterObject(copy, REQUEST_NEW_ID, false), copy);
  EXPECT_EQ(object_id(copy), before);

  TestObject* plain = Make();
  plain->worldObject = false;
  Register(plain);
  EXPECT_EQ(w->FindObjectById(object_id(plain)), plain);
  EXPECT_EQ(w->GetWorldObjectById(object_id(plain)), nullptr);
  EXPECT_EQ(w->GetWorldObjectById(object_id(copy)), copy);
}

TEST_F(WorldTest, ForEachAircraftStopsAtTrueAndSurvivesARemovalInside) {
  struct Walk {
    std::vector<OBJID> seen;
    OBJID stopAt = 0;
    ISimSystemObject* removeAt = nullptr;
  };
  auto fun = [](ISimSystemObject* o, void* user) {
    auto* walk = static_cast<Walk*>(user);
    walk->seen.push_back(object_id(o));
    if (o == walk->removeAt) world_impl()->RemoveObject(o);
    return walk->stopAt != 0 && object_id(o) == walk->stopAt;
  };
  TestObject* a = Make(1);
  Register(a);
  Register(Make(7));
  TestObject* b = Make(1);
  Register(b);
  TestObject* c = Make(1);
  Register(c);

  Walk stop{.seen = {}, .stopAt = object_id(b), .removeAt = nullptr};
  EXPECT_TRUE(w->ForEachAircraft(fun, &stop));
  EXPECT_EQ(stop.seen, (std::vector<OBJID>{1, 3}));

  Walk remove{.seen = {}, .stopAt = 0, .removeAt = b};
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "!s_bProtectRemoveObjectInForEach"}});
    EXPECT_FALSE(w->ForEachAircraft(fun, &remove));
  }
  EXPECT_EQ(remove.seen, (std::vector<OBJID>{1, 3, 4}));
  EXPECT_FALSE(world_in_for_each());
}

TEST_F(WorldTest, FlightStartAndShutdownRemoveTheFlaggedObjectsAndAnnounceOnce) {
  static int announced;
  auto listen = [](DWORD code, void*) { announced += code == 436; };
  chain_insert(CHAIN_MESSAGE, listen);
  for (DWORD message : {39u, 55u}) {
    SCOPED_TRACE(message);
    announced = 0;
    TestObject* kept = Make();
    TestObject* flagged = Make();
    Register(kept);
    Register(flagged, REQUEST_NEW_ID, true);
    chain_broadcast(CHAIN_MESSAGE, message, nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(object_id(flagged), INVALID_OBJECT_ID);
    EXPECT_EQ(w->FindObjectById(object_id(kept)), kept);
    EXPECT_EQ(flagged->refs, 1u);
    EXPECT_EQ(kept->refs, 2u);
    w->RemoveObject(kept);
  }
  chain_delete(CHAIN_MESSAGE, listen);
}

TEST_F(WorldDbTest, ObjectsAreFiledInTheRegionOfTheirCellAndFollowItAfterEachStep) {
  TestObject* o = MakeAt(47.5, 8.5);
  Register(o);
  const QMID here = QMID::FromLatLonDeg(47.5, 8.5, 15);
  EXPECT_EQ(db.CellsOf(o), std::vector<QMID>{here});
  o->position = lla_deg(-33.9, 151.2);
  chain_broadcast(34, 0, nullptr);
  EXPECT_EQ(db.CellsOf(o), std::vector<QMID>{QMID::FromLatLonDeg(-33.9, 151.2, 15)});

  // No region to be had: reported, registered without one, filed later.
  db.refuseRegions = true;
  TestObject* late = MakeAt(10, 10);
  {
    ozv_test::ExpectReports expect({{DEBUGR_LEVEL_ASSERT, "pNewReg"}});
    Register(late);
  }
  EXPECT_TRUE(db.CellsOf(late).empty());
  db.refuseRegions = false;
  late->position = lla_deg(10, 10.0001);
  {
    ozv_test::ReportCapture quiet;  // the first object's own region is found again
    chain_broadcast(34, 0, nullptr);
  }
  EXPECT_EQ(db.CellsOf(late).size(), 1u);

  w->DestroyInstance(late);
  EXPECT_TRUE(db.CellsOf(late).empty());
  w->DestroyInstance(late);  // already out: nothing
  w->DestroyInstance(nullptr);
  w->RemoveObject(late);
  EXPECT_TRUE(db.CellsOf(o).size() == 1);
  w->RemoveObject(o);
  EXPECT_TRUE(db.CellsOf(o).empty());
}

QMID cell_of(const LATLONALT& lla) {
  const double lat = static_cast<double>(lla.lat & LLA48_MASK) * 90.0 / (10001750.0 * 4294967296.0);
  const double lon = static_cast<double>(lla.lon & LLA48_MASK) * 360.0 / 18446744073709551616.0;
  return QMID::FromLatLonDeg(lat, lon, 15);
}

// Every operation in a seeded random order; after each, the registry's
// invariants hold as seen from outside.
TEST_F(WorldDbTest, ARandomRunKeepsTheInvariants) {
  std::mt19937 rng(5606);
  std::vector<TestObject*> pool;
  for (int i = 0; i < 40; ++i) {
    pool.push_back(MakeAt(-60.0 + 3.0 * i, -170.0 + 8.5 * i, 1 + i % 3));
    pool.back()->user = i == 7;
  }
  ozv_test::ReportCapture reports;  // user objects and refusals report on purpose
  for (int step = 0; step < 1500; ++step) {
    TestObject* o = pool[rng() % pool.size()];
    switch (rng() % 8) {
      case 0:
      case 1:
        w->RegisterObject(o, REQUEST_NEW_ID, rng() % 2);
        break;
      case 2:
        // An explicit id; a registered object asked in again is refused.
        if (!object_id(o) || rng() % 8 == 0) w->RegisterObject(o, rng() % 64, false);
        break;
      case 3:
      case 4:
        w->RemoveObject(o);
        break;
      case 5:
        w->SetNodeId(static_cast<std::uint16_t>(rng() % 3));
        break;
      case 6:
        o->position = lla_deg(-80.0 + (rng() % 160), -180.0 + (rng() % 360));
        chain_broadcast(34, 0, nullptr);
        break;
      case 7:
        chain_broadcast(CHAIN_MESSAGE, 39, nullptr);
        break;
    }
    const auto filed = db.Filing();
    for (TestObject* p : pool) {
      const OBJID id = object_id(p);
      const bool registered = id != INVALID_OBJECT_ID && w->FindObjectById(id) == p;
      ASSERT_TRUE(registered || id == INVALID_OBJECT_ID) << "step " << step;
      const auto cell = filed.find(p);
      ASSERT_EQ(cell == filed.end() ? 0 : cell->second.size(), registered ? 1u : 0u) << "step " << step;
      if (registered) {
        LATLONALT lla{};
        p->GetLLA(&lla);
        ASSERT_EQ(cell->second.front(), cell_of(lla)) << "step " << step;
      }
      // The registry's references come and go with the registration.
      if (registered) {
        ASSERT_GE(p->refs, 2u) << "step " << step;
      } else {
        ASSERT_EQ(p->refs, 1u) << "step " << step;
      }
    }
    if (ISimWorldObject* player = w->GetPlayer()) {
      ASSERT_EQ(w->FindObjectById(object_id(player)), player);
    }
    w->Objects().ForEach([](const WorldEntry& e) { ASSERT_EQ(object_id(e.object), e.id); });
  }
}

}  // namespace
}  // namespace world_test

namespace world_test {
namespace {

TEST_F(WorldTest, OneRegistryServesTheProgramAndUnbuiltPartsAnswerAbsent) {
  EXPECT_EQ(scenedb_get_world(), w);
  {
    ozv_test::ExpectReports twice({{DEBUGR_LEVEL_ASSERT, "!s_pWorld"}});
    world_init();
  }
  EXPECT_EQ(world_impl(), w);
  TestObject* user = Make(1, true);
  Register(user);
  ASSERT_TRUE(g_SceneryServices.WorldUserObjectGet);
  EXPECT_EQ(g_SceneryServices.WorldUserObjectGet(), user);
  g_SceneryServices.WorldRemoveObject(user);
  EXPECT_EQ(object_id(user), INVALID_OBJECT_ID);

  // The listener entries come and go with the world.
  EXPECT_TRUE(g_SceneryServices.WorldAddObjectListener && g_SceneryServices.WorldRemoveObjectListener);

  // Each unbuilt operation reports once and answers its absent value.
  {
    ozv_test::ExpectReports absent({{DEBUGR_LEVEL_ERROR, "IWorld::GetPendingLoadCount"},
                                    {DEBUGR_LEVEL_ERROR, "IWorld::Create"}});
    EXPECT_EQ(w->GetPendingLoadCount(), 0u);
    EXPECT_EQ(w->GetPendingLoadCount(), 0u);
    w->Create(nullptr, 0, nullptr, nullptr, nullptr);
  }
  {
    TScopedServices<WorldServices> built(g_WorldServices);
    built->GetPendingLoadCount = [] { return DWORD{3}; };
    EXPECT_EQ(w->GetPendingLoadCount(), 3u);
  }
}

}  // namespace
}  // namespace world_test
