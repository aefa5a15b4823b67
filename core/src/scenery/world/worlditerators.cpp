// Walks over the registered objects: by class or interface over the whole
// id map, or a snapshot of the world objects around a position.
#include <cstdint>
#include <vector>

#include "core/src/api/debugr.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/scenery/world/worldimpl.h"

namespace {

constexpr std::uint32_t MAX_SPATIAL_RADIUS = 20000;
constexpr int SPATIAL_LEVEL = 15;
constexpr std::int32_t kLevel15Rows = 1 << 14;
constexpr std::int32_t kLevel15Columns = 3 << 13;

// A live walk in id order. It keeps the slot and the id it stands on: a
// removal leaves a hole there and the walk goes on at the next object; when
// entries have moved it finds its place again by id.
class ObjectItLive : public IWorld::IObjectIt {
 public:
  explicit ObjectItLive(WorldImpl* world) : m_table(world->Objects()) {}

  ISimSystemObject* GetCurrent() override {
    Refind();
    return AtEnd() ? nullptr : m_table.Slot(m_uPos).object;
  }

  ISimSystemObject* Next() override {
    // After a removal took the current object away the place found again
    // is already the next one.
    const bool onCurrent = Refind();
    if (AtEnd()) return nullptr;
    if (onCurrent) ++m_uPos;
    SkipToMatch();
    return AtEnd() ? nullptr : m_table.Slot(m_uPos).object;
  }

  void Reset() override {
    m_uPos = 0;
    m_bEnd = false;
    m_uShifts = m_table.ShiftCount();
    SkipToMatch();
  }

 protected:
  virtual bool Matches(ISimSystemObject* object) = 0;

 private:
  // Once at its end a walk stays there until Reset, whatever joins later.
  bool AtEnd() const { return m_bEnd || m_uPos >= m_table.Slots(); }

  void SkipToMatch() {
    while (!AtEnd()) {
      const WorldEntry& e = m_table.Slot(m_uPos);
      if (e.object && Matches(e.object)) {
        m_id = e.id;
        return;
      }
      ++m_uPos;
    }
    m_bEnd = true;
  }

  // True when the position still stands on a matching object of its id.
  bool Refind() {
    if (m_bEnd) return true;
    if (m_uShifts != m_table.ShiftCount()) {
      m_uShifts = m_table.ShiftCount();
      m_uPos = m_table.LowerBound(m_id);
    }
    if (AtEnd()) return true;
    const WorldEntry& e = m_table.Slot(m_uPos);
    if (e.id == m_id && e.object && Matches(e.object)) return true;
    SkipToMatch();
    return false;
  }

  ObjectTable& m_table;
  std::size_t m_uPos = 0;
  OBJID m_id = INVALID_OBJECT_ID;
  std::uint64_t m_uShifts = 0;
  bool m_bEnd = false;
};

class ObjectItByClassId final : public ObjectItLive {
  OZV_MEMORY_POOL(ObjectItByClassId, 1, 33);

 public:
  ObjectItByClassId(WorldImpl* world, ClassId classId) : ObjectItLive(world), m_ClassId(classId) { Reset(); }

 private:
  bool Matches(ISimSystemObject* object) override { return object->IsObjectType(m_ClassId); }
  ClassId m_ClassId;
};

class ObjectItByInterface final : public ObjectItLive {
  OZV_MEMORY_POOL(ObjectItByInterface, 1, 33);

 public:
  // The caller's GUID, not a copy: callers pass the static interface ids.
  ObjectItByInterface(WorldImpl* world, const GUID* iid) : ObjectItLive(world), m_pIid(iid) { Reset(); }

 private:
  bool Matches(ISimSystemObject* object) override { return m_pIid && object->SupportsInterface(*m_pIid); }
  const GUID* m_pIid;
};

// The world objects near a position, collected once. Each holds a reference
// for the life of the iterator, so an object removed and released meanwhile
// is still a live object when the walk reaches it.
class SpatialIterator final : public IWorld::IObjectIt {
  OZV_MEMORY_POOL(SpatialIterator, 1, 33);

 public:
  SpatialIterator() = default;
  ~SpatialIterator() override {
    for (ISimWorldObject* object : m_Objects) object->Release();
  }

  void FindObjects(const LATLONALT* center, float radius, const ClassId* classId, const GUID* iid);

  ISimSystemObject* GetCurrent() override {
    if (!m_bValidIt) Reset();
    if (m_uPos >= m_Objects.size()) {
      m_bValidIt = false;
      return nullptr;
    }
    return m_Objects[m_uPos];
  }

  ISimSystemObject* Next() override {
    if (!m_bValidIt) Reset();
    if (m_uPos < m_Objects.size()) ++m_uPos;
    return m_uPos < m_Objects.size() ? m_Objects[m_uPos] : nullptr;
  }

  void Reset() override {
    m_uPos = 0;
    m_bValidIt = true;
  }

 private:
  struct Query {
    SpatialIterator* self;
    const LATLONALT* center;
    double radiusSquared;
    const GUID* iid;
  };

  static void Consider(void* context, ISimWorldObject* object) {
    auto* q = static_cast<Query*>(context);
    if (q->iid && !object->SupportsInterface(*q->iid)) return;
    LATLONALT lla{};
    object->GetLLA(&lla);
    XYZF64 offset{};
    lla_to_xyzf64(&lla, q->center, &offset);
    // Horizontal distance only: altitude does not count.
    if (offset.x * offset.x + offset.z * offset.z <= q->radiusSquared) q->self->AddObject(object);
  }

  void AddObject(ISimWorldObject* object) {
    OZV_ASSERT(m_bValidIt == false);
    object->AddRef();
    m_Objects.push_back(object);
  }

  std::vector<ISimWorldObject*> m_Objects;
  std::size_t m_uPos = 0;
  bool m_bValidIt = false;
};

void SpatialIterator::FindObjects(const LATLONALT* center, float radius, const ClassId* classId, const GUID* iid) {
  const WorldServices& db = g_WorldServices;
  if (!db.FindRegion || !db.RegionForEachWorldObject) {
    OZV_ASSERT_MSG(false, "CSceneryDataBase is not inititialized \n");
    return;
  }
  if (!center) return;
  QMID nw, se;
  QMID::CornersAround(*center, SPATIAL_LEVEL, radius, &nw, &se);
  const double r = radius;
  Query query{this, center, r * r, classId ? nullptr : iid};
  for (std::int32_t v = nw.GetAdjV();; v = (v + 1) % kLevel15Rows) {
    for (std::int32_t u = nw.GetAdjU();; u = (u + 1) % kLevel15Columns) {
      if (CSceneryRegion* region = db.FindRegion(QMID(u, v, SPATIAL_LEVEL)))
        db.RegionForEachWorldObject(region, classId == nullptr, classId ? *classId : 0, &Consider, &query);
      if (u == se.GetAdjU()) break;
    }
    if (v == se.GetAdjV()) break;
  }
}

bool is_spatial(const LATLONALT* position, std::uint32_t radius) {
  return position && radius >= 1 && radius <= MAX_SPATIAL_RADIUS;
}

}  // namespace

IWorld::IObjectIt* WorldImpl::CreateObjectIteratorByClassId(ClassId classId, const LATLONALT* position,
                                                            std::uint32_t radius) {
  if (!is_spatial(position, radius)) return new ObjectItByClassId(this, classId);
  auto* it = new SpatialIterator;
  if (it) it->FindObjects(position, static_cast<float>(radius), &classId, nullptr);
  return it;
}

IWorld::IObjectIt* WorldImpl::CreateObjectIteratorByInterface(const GUID* iid, const LATLONALT* position,
                                                              std::uint32_t radius) {
  if (!is_spatial(position, radius)) return new ObjectItByInterface(this, iid);
  auto* it = new SpatialIterator;
  if (it) it->FindObjects(position, static_cast<float>(radius), nullptr, iid);
  return it;
}
