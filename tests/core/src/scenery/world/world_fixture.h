// The world registry's test fixture: counted test objects, a scenery
// database double that files world objects by level-15 cell, and a
// registry made and ended around each test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/src/api/chain/chain.h"
#include "core/src/include/tservicetable.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/world/objecteventlist.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/scenery/world/worldimpl.h"
#include "tests/support/sim_object_double.h"

namespace world_test {

// A world object (or, with worldObject false, a plain system object) that
// counts its references, deletes itself at 0 and hosts real events.
class TestObject final : public ozv_test::TSimObjectFields<ISimWorldObject> {
 public:
  static TestObject* Make(ClassId cls = 1, bool user = false) {
    auto* o = new TestObject;
    o->classId = cls;
    o->user = user;
    return o;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || SupportsInterface(iid)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) {
      if (deleted) ++*deleted;
      delete this;
    }
    return left;
  }
  int RegisterEvent(const GUID* id) override { return events.RegisterEvent(id); }
  int UnregisterEvent(const GUID* id) override { return events.UnregisterEvent(id); }
  bool RegisterEventHandler(const GUID* id, IEventHandler* h, std::uint32_t v) override {
    return events.RegisterEventHandler(id, h, v);
  }
  bool UnregisterEventHandler(const GUID* id, IEventHandler* h) override {
    return events.UnregisterEventHandler(id, h);
  }
  bool FireEvent(const GUID* id, IEventParams* p) override { return events.FireEvent(id, p); }
  bool PreRender(IG2D* renderer) override {
    if (prepared) prepared->push_back(object_id(this));
    return TSimObjectFields::PreRender(renderer);
  }
  ObjectEventList events;
  // Where the object notes its PreRender calls by id and its end, when set.
  std::vector<OBJID>* prepared = nullptr;
  int* deleted = nullptr;
  // The registry runs on one thread: a plain count keeps the big runs quick
  // under the thread checker.
  ULONG refs = 1;

 private:
  TestObject() = default;
};

// Degrees to the fixed-point position.
inline LATLONALT lla_deg(double lat, double lon, double alt = 0) {
  LLAF64 d{lat, lon, alt};
  LATLONALT out{};
  LLAF64_to_LATLONALT(&d, &out);
  return out;
}

// Regions by level-15 cell, each a class multimap of world objects.
class SceneryDbDouble {
 public:
  struct Region {
    QMID cell;
    std::multimap<ClassId, ISimWorldObject*> objects;
  };

  SceneryDbDouble() {
    s_self = this;
    m_services->GetRegion = [](const QMID& cell, std::uint32_t) { return s_self->Get(cell, true); };
    m_services->FindRegion = [](const QMID& cell) { return s_self->Get(cell, false); };
    m_services->RegionAddWorldObject = [](CSceneryRegion* r, ISimWorldObject* o) {
      as(r)->objects.emplace(o->GetClassId(), o);
    };
    m_services->RegionRemoveWorldObject = [](CSceneryRegion* r, ISimWorldObject* o) {
      auto& m = as(r)->objects;
      for (auto it = m.begin(); it != m.end(); ++it)
        if (it->second == o) {
          m.erase(it);
          return true;
        }
      return false;
    };
    m_services->RegionForEachWorldObject = [](CSceneryRegion* r, bool all, ClassId cls,
                                              void (*each)(void*, ISimWorldObject*), void* context) {
      auto& m = as(r)->objects;
      auto [first, last] = all ? std::make_pair(m.begin(), m.end()) : m.equal_range(cls);
      for (auto it = first; it != last; ++it) each(context, it->second);
    };
  }
  ~SceneryDbDouble() { s_self = nullptr; }

  // The cell whose region lists the object, or none.
  std::vector<QMID> CellsOf(ISimWorldObject* o) const {
    std::vector<QMID> cells;
    for (const auto& [key, region] : m_regions)
      for (const auto& [cls, obj] : region->objects)
        if (obj == o) cells.push_back(region->cell);
    return cells;
  }
  // Every filed object with the cells that list it, in one pass.
  std::map<ISimWorldObject*, std::vector<QMID>> Filing() const {
    std::map<ISimWorldObject*, std::vector<QMID>> filed;
    for (const auto& [key, region] : m_regions)
      for (const auto& [cls, obj] : region->objects) filed[obj].push_back(region->cell);
    return filed;
  }
  bool refuseRegions = false;

 private:
  static Region* as(CSceneryRegion* r) { return reinterpret_cast<Region*>(r); }
  CSceneryRegion* Get(const QMID& cell, bool make) {
    const auto key = std::make_pair(cell.GetAdjU(), cell.GetAdjV());
    auto it = m_regions.find(key);
    if (it == m_regions.end()) {
      if (!make || refuseRegions) return nullptr;
      it = m_regions.emplace(key, std::make_unique<Region>(Region{cell, {}})).first;
    }
    return reinterpret_cast<CSceneryRegion*>(it->second.get());
  }

  TScopedServices<WorldServices> m_services{g_WorldServices};
  std::map<std::pair<int, int>, std::unique_ptr<Region>> m_regions;
  static inline SceneryDbDouble* s_self = nullptr;
};

class WorldTest : public ::testing::Test {
 public:
  void SetUp() override {
    world_init();
    w = world_impl();
  }
  void TearDown() override {
    // Whatever a test left registered goes, so the registry ends empty.
    std::vector<ISimSystemObject*> left;
    w->Objects().ForEach([&](const WorldEntry& e) { left.push_back(e.object); });
    for (ISimSystemObject* o : left) w->RemoveObject(o);
    world_deinit();
    for (TestObject* o : m_objects) o->Release();
  }

  // A new object the fixture releases at the end.
  TestObject* Make(ClassId cls = 1, bool user = false) {
    m_objects.push_back(TestObject::Make(cls, user));
    return m_objects.back();
  }
  TestObject* MakeAt(double lat, double lon, ClassId cls = 1) {
    TestObject* o = Make(cls);
    o->position = lla_deg(lat, lon);
    return o;
  }
  OBJID Register(ISimSystemObject* o, OBJID id = REQUEST_NEW_ID, bool flagged = false) {
    return w->RegisterObject(o, id, flagged) ? object_id(o) : INVALID_OBJECT_ID;
  }

  TScopedServices<WorldServices> m_worldServices{g_WorldServices, {}};
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices};
  WorldImpl* w = nullptr;
  std::vector<TestObject*> m_objects;
};

// With the scenery database double alive for the whole test.
class WorldDbTest : public WorldTest {
 public:
  SceneryDbDouble db;
};

}  // namespace world_test
