#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/core/src/scenery/world/world_fixture.h"
#include "tests/support/report_capture.h"

namespace world_test {
namespace {

// {7A1B7D20-5E31-4C7A-9E0B-2F1E3D4C5B6A}: an interface only some objects have.
constexpr GUID IID_Special = {0x7A1B7D20, 0x5E31, 0x4C7A, {0x9E, 0x0B, 0x2F, 0x1E, 0x3D, 0x4C, 0x5B, 0x6A}};

using It = std::unique_ptr<IWorld::IObjectIt>;

std::vector<ISimSystemObject*> walk(IWorld::IObjectIt* it) {
  std::vector<ISimSystemObject*> seen;
  for (ISimSystemObject* o = it->GetCurrent(); o; o = it->Next()) seen.push_back(o);
  return seen;
}

TEST_F(WorldTest, LiveIteratorsStartOnTheirFirstMatchAndEndCleanly) {
  EXPECT_EQ(It(w->CreateObjectIteratorByInterface(&IID_ISimWorldObject, nullptr, 0))->GetCurrent(), nullptr);
  TestObject* a = Make(2);
  TestObject* b = Make(5);
  TestObject* c = Make(2);
  TestObject* last = Make(9);
  for (TestObject* o : {a, b, c, last}) Register(o);
  b->worldObject = false;

  struct Case {
    const char* what;
    It it;
    std::vector<ISimSystemObject*> seen;
  };
  Case cases[] = {
      {"class 2", It(w->CreateObjectIteratorByClassId(2, nullptr, 0)), {a, c}},
      {"interface", It(w->CreateObjectIteratorByInterface(&IID_ISimWorldObject, nullptr, 0)), {a, c, last}},
      {"no class", It(w->CreateObjectIteratorByClassId(77, nullptr, 0)), {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(walk(c.it.get()), c.seen);
    c.it->Reset();
    EXPECT_EQ(c.it->GetCurrent(), c.seen.empty() ? nullptr : c.seen.front());
  }

  // The sole match has the highest id: current, then null twice.
  It only(w->CreateObjectIteratorByClassId(9, nullptr, 0));
  EXPECT_EQ(only->GetCurrent(), last);
  EXPECT_EQ(only->Next(), nullptr);
  EXPECT_EQ(only->Next(), nullptr);

  // Removing the current object: the walk goes on at the next one.
  It live(w->CreateObjectIteratorByClassId(2, nullptr, 0));
  EXPECT_EQ(live->GetCurrent(), a);
  w->RemoveObject(a);
  EXPECT_EQ(live->GetCurrent(), c);
  It live2(w->CreateObjectIteratorByInterface(&IID_ISimSystemObject, nullptr, 0));
  EXPECT_EQ(live2->GetCurrent(), b);
  w->RemoveObject(b);
  EXPECT_EQ(live2->Next(), c);
  // Objects registered behind the position are met.
  TestObject* late = Make(2);
  Register(late);
  EXPECT_EQ(live2->Next(), last);
  EXPECT_EQ(live2->Next(), late);
}

TEST_F(WorldTest, PositionAndRadiusChooseAWholeOrASpatialWalk) {
  TestObject* far = MakeAt(-40, 100);
  Register(far);
  const LATLONALT here = lla_deg(10, 10);
  struct Case {
    std::uint32_t radius;
    bool spatial;
  } const cases[] = {{0, false}, {1, true}, {20000, true}, {20001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    // Without a scenery database a spatial walk is reported and empty.
    ozv_test::ReportCapture reports;
    It it(w->CreateObjectIteratorByClassId(1, &here, c.radius));
    EXPECT_EQ(it->GetCurrent(), c.spatial ? nullptr : far);
    EXPECT_EQ(reports.contains("CSceneryDataBase is not inititialized"), c.spatial);
  }
  It whole(w->CreateObjectIteratorByClassId(1, nullptr, 500));
  EXPECT_EQ(whole->GetCurrent(), far);
}

TEST_F(WorldDbTest, SpatialWalksFindWhatLiesWithinTheRadius) {
  const LATLONALT centre = lla_deg(47.0, 8.0, 0);
  // 100 m east at 5000 m: altitude does not count.
  XYZF64 east{100.0, 5000.0, 0.0};
  LATLONALT at{};
  xyzf64_to_lla(&east, &centre, &at);
  TestObject* high = Make(1);
  high->position = at;
  TestObject* other = MakeAt(47.001, 8.0, 3);
  TestObject* special = MakeAt(46.999, 8.0, 3);
  TestObject* away = MakeAt(47.5, 8.0, 1);
  for (TestObject* o : {high, other, special, away}) Register(o);

  struct Case {
    const char* what;
    std::uint32_t radius;
    ClassId cls;  // 0: by interface
    const GUID* iid;
    std::vector<ISimSystemObject*> found;
  } const cases[] = {
      {"radius 100", 100, 1, nullptr, {high}},
      {"radius 99", 99, 1, nullptr, {}},
      {"class 3", 1000, 3, nullptr, {other, special}},
      {"interface", 1000, 0, &IID_ISimWorldObject, {other, high, special}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    It it(c.iid ? w->CreateObjectIteratorByInterface(c.iid, &centre, c.radius)
                : w->CreateObjectIteratorByClassId(c.cls, &centre, c.radius));
    auto seen = walk(it.get());
    EXPECT_EQ(seen.size(), c.found.size());
    for (ISimSystemObject* o : c.found) EXPECT_NE(std::find(seen.begin(), seen.end(), o), seen.end());
  }

  // At its end a spatial walk answers null once, then starts again.
  It it(w->CreateObjectIteratorByClassId(3, &centre, 1000));
  ISimSystemObject* first = it->GetCurrent();
  EXPECT_NE(it->Next(), nullptr);
  EXPECT_EQ(it->Next(), nullptr);
  EXPECT_EQ(it->GetCurrent(), nullptr);
  EXPECT_EQ(it->GetCurrent(), first);
  // A fresh one stands on its first object; Next gives the second.
  It fresh(w->CreateObjectIteratorByClassId(3, &centre, 1000));
  EXPECT_EQ(fresh->Next(), it->Next());

  // The snapshot keeps its objects alive after they leave the world.
  It kept(w->CreateObjectIteratorByClassId(1, &centre, 100));
  w->RemoveObject(high);
  EXPECT_GE(high->refs, 2u);
  EXPECT_EQ(kept->GetCurrent(), high);
  kept.reset();
  EXPECT_EQ(high->refs, 1u);
}

TEST_F(WorldDbTest, ASpatialWalkCrossesTheDateLine) {
  TestObject* west = MakeAt(0.0, 179.99);
  TestObject* east = MakeAt(0.0, -179.99);
  Register(west);
  Register(east);
  const LATLONALT centre = lla_deg(0.0, 180.0);
  It it(w->CreateObjectIteratorByClassId(1, &centre, 5000));
  auto seen = walk(it.get());
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace world_test
