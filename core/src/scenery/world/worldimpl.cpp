// The world registry: ids, registration and removal, the user object, the
// objects removed when a flight starts, region sorting and the registry's
// life on the callback chains.
#include "core/src/scenery/world/worldimpl.h"

#include <algorithm>
#include <utility>

#include "core/src/api/chain/chain.h"
#include "core/src/api/debugr.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/scenery/scenery_services.h"
#include "core/src/scenery/world/world_services.h"

OZV_DBG_OBJ(0);

namespace {

constexpr DWORD MSG_FLIGHT_FILE_LOADED = 39;
constexpr DWORD MSG_PROGRAM_SHUTDOWN = 55;
constexpr DWORD MSG_VIEW_WINDOW_OPENED = 355;
constexpr DWORD MSG_VIEW_WINDOW_CLOSED = 356;
constexpr DWORD MSG_REMOVE_ON_FLIGHT_START_DONE = 436;
constexpr int CHAIN_AFTER_SIM_STEP = 34;
constexpr int CHAIN_DRAW_3D_WINDOW = 13;
constexpr int CHAIN_FRAME_RECLAIM = 36;
constexpr int WORLD_REGION_LEVEL = 15;

constexpr double kLatDegreesPerFixed = 90.0 / (MAX_LATITUDE_METERS * 4294967296.0);
constexpr double kLonDegreesPerFixed = 360.0 / 18446744073709551616.0;

struct WorldState {
  WorldImpl* world = nullptr;
  bool protectRemoveInForEach = false;
};
WorldState s_state;

// The world-object face of a registered object, or null; the same object,
// asked through QueryInterface so a bad answer to SupportsInterface cannot
// hand out a pointer of the wrong type.
ISimWorldObject* as_world_object(ISimSystemObject* object) {
  if (!object->SupportsInterface(IID_ISimWorldObject)) return nullptr;
  void* face = nullptr;
  if (object->QueryInterface(IID_ISimWorldObject, &face) < 0 || !face) return nullptr;
  auto* world = static_cast<ISimWorldObject*>(face);
  world->Release();  // the registry's own entry keeps the object alive
  return world;
}

// The region of the level-15 cell in which the object stands; null when the
// scenery database is absent (silently) or cannot give one (reported).
CSceneryRegion* GetObjectRegion(ISimWorldObject* object) {
  if (!g_WorldServices.GetRegion) return nullptr;
  LATLONALT lla{};
  object->GetLLA(&lla);
  const double latDeg = static_cast<double>(lla.lat & LLA48_MASK) * kLatDegreesPerFixed;
  const double lonDeg = static_cast<double>(lla.lon & LLA48_MASK) * kLonDegreesPerFixed;
  CSceneryRegion* pNewReg = g_WorldServices.GetRegion(QMID::FromLatLonDeg(latDeg, lonDeg, WORLD_REGION_LEVEL), 0);
  OZV_ASSERT(pNewReg);
  return pNewReg;
}

bool region_remove(CSceneryRegion* region, ISimWorldObject* object) {
  return g_WorldServices.RegionRemoveWorldObject && g_WorldServices.RegionRemoveWorldObject(region, object);
}

void region_add(CSceneryRegion* region, ISimWorldObject* object) {
  if (g_WorldServices.RegionAddWorldObject) g_WorldServices.RegionAddWorldObject(region, object);
}

void chain_sort(DWORD, void*) {
  if (s_state.world) s_state.world->SortWorldObjects();
}
void chain_prerender(DWORD, void* data) {
  if (s_state.world && data) s_state.world->PreRender(static_cast<AWIND*>(data));
}
void chain_purge(DWORD, void*) {
  if (s_state.world) s_state.world->PurgeCompletedRequests();
}
void chain_message(DWORD code, void* data) {
  if (s_state.world) s_state.world->OnChainMessage(code, data);
}

}  // namespace

void world_report_absent(bool* reported, const char* operation) {
  if (*reported) return;
  *reported = true;
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "IWorld::%s: that part of the world is not built", operation);
}

WorldImpl* world_impl() { return s_state.world; }
bool world_in_for_each() { return s_state.protectRemoveInForEach; }

// --- life --------------------------------------------------------------------

WorldImpl::WorldImpl() {
  chain_insert(CHAIN_AFTER_SIM_STEP, &chain_sort);
  chain_insert(CHAIN_DRAW_3D_WINDOW, &chain_prerender);
  chain_insert(CHAIN_FRAME_RECLAIM, &chain_purge);
  chain_insert(CHAIN_MESSAGE, &chain_message);
  for (const GUID* id : {&RegisterObjectEventID, &RemoveObjectEventID})
    if (m_EventList.RegisterEvent(id) != 0) OZV_ASSERT_MSG(false, "the world's events cannot be made");
}

WorldImpl::~WorldImpl() {
  OZV_ASSERT(m_hashObjects.Size() == 0);
  // Objects left behind lose the registry's references; their filing goes
  // with them.
  std::vector<WorldEntry> left;
  m_hashObjects.ForEach([&](const WorldEntry& e) { left.push_back(e); });
  m_hashObjects.Clear();
  for (WorldEntry& e : left) {
    if (e.info) {
      if (e.info->pReg) region_remove(e.info->pReg, e.info->pWorldObj);
      delete e.info;
    }
    e.object->Release();
  }
  OZV_ASSERT(m_RemoveOnFlightStartList.size() == 0);
  std::vector<ISimSystemObject*> list;
  list.swap(m_RemoveOnFlightStartList);
  for (ISimSystemObject* object : list) object->Release();

  chain_delete(CHAIN_AFTER_SIM_STEP, &chain_sort);
  chain_delete(CHAIN_DRAW_3D_WINDOW, &chain_prerender);
  chain_delete(CHAIN_FRAME_RECLAIM, &chain_purge);
  chain_delete(CHAIN_MESSAGE, &chain_message);
  m_EventList.UnregisterEvent(&RegisterObjectEventID);
  m_EventList.UnregisterEvent(&RemoveObjectEventID);

  OZV_ASSERT(m_FactoryMap.size() == 0);
  OZV_ASSERT(m_RequestList.GetCount() == 0);
  for (auto& [classId, factory] : m_FactoryMap) delete factory;
  for (auto& entry : m_RequestList) delete entry.value;
  // Events others registered on the world; the listener lists follow as
  // members, the remove list first.
  m_EventList.DestroyAll();
  if (m_spPlayer) m_spPlayer->Release();
}

// --- ids -----------------------------------------------------------------------

bool WorldImpl::AddObjectToTheHash(ISimSystemObject* object, OBJID id) {
  if (id != INVALID_OBJECT_ID) {
    if (FindObjectById(id)) return false;
  } else {
    const std::uint16_t start = m_NextObjectId;
    ++m_NextObjectId;
    for (;;) {
      if (m_NextObjectId == 0) ++m_NextObjectId;
      const OBJID candidate = (static_cast<OBJID>(m_NodeId) << 16) | m_NextObjectId;
      if (!FindObjectById(candidate)) {
        id = candidate;
        break;
      }
      ++m_NextObjectId;
      if (m_NextObjectId == start) return false;
    }
  }
  object->SetID(id);
  // The id is free here, so the slot is new.
  object->AddRef();
  m_hashObjects.Insert(id, object);
  return true;
}

void WorldImpl::SetNodeId(std::uint16_t node) {
  if (node == m_NodeId) return;
  std::vector<WorldEntry> objects;
  m_hashObjects.ForEach([&](const WorldEntry& e) { objects.push_back(e); });
  m_hashObjects.Clear();  // the references move into the list
  m_NodeId = node;
  for (WorldEntry& old : objects) {
    ISimSystemObject* object = old.object;
    WorldObjectInfo* info = old.info;
    const bool added = AddObjectToTheHash(object, INVALID_OBJECT_ID);
    OZV_ASSERT_MSG(added, "AddObjectToTheHash((*(*it)), INVALID_OBJECT_ID)");
    // A full node leaves the object under its old id rather than out of the
    // registry while the lists still hold it (message 39 would never get
    // past it). The old id is free unless an object was given it explicitly.
    if (!added && !AddObjectToTheHash(object, old.id)) {
      OZV_ASSERT_MSG(false, "the object keeps no id");
      DropFromLists(object);
      if (info && info->pReg) region_remove(info->pReg, info->pWorldObj);
      delete info;
      info = nullptr;
      object->SetID(INVALID_OBJECT_ID);
    }
    if (info) m_hashObjects.Find(object_id(object))->info = info;
    object->Release();
  }
}

void WorldImpl::DropFromLists(ISimSystemObject* object) {
  auto listed = std::find(m_RemoveOnFlightStartList.begin(), m_RemoveOnFlightStartList.end(), object);
  if (listed != m_RemoveOnFlightStartList.end()) {
    m_RemoveOnFlightStartList.erase(listed);
    object->Release();
  }
  if (m_spPlayer && static_cast<ISimSystemObject*>(m_spPlayer) == object) {
    m_spPlayer->Release();
    m_spPlayer = nullptr;
  }
}

// --- registration ------------------------------------------------------------------

ISimSystemObject* WorldImpl::RegisterObject(ISimSystemObject* object, OBJID id, bool removeOnFlightStart) {
  if (!object) return nullptr;
  // Only the object's own entry makes this a repeat: a stale id that another
  // object holds now does not. A registered object asked in under a second
  // id would be listed twice, so that is refused.
  const OBJID current = object_id(object);
  if (current != INVALID_OBJECT_ID && FindObjectById(current) == object) {
    if (id == INVALID_OBJECT_ID || id == current) return object;
    OZV_ASSERT_MSG(false, "the object is registered under another id");
    return nullptr;
  }
  if (!AddObjectToTheHash(object, id)) return nullptr;
  if (removeOnFlightStart) {
    object->AddRef();
    m_RemoveOnFlightStartList.push_back(object);
  }
  if (ISimWorldObject* world = as_world_object(object)) {
    if (world->IsUser()) {
      OZV_ASSERT_MSG(m_spPlayer == nullptr, "m_spPlayer == NULL");
      world->AddRef();
      if (m_spPlayer) m_spPlayer->Release();
      m_spPlayer = world;
    }
    auto* info = new WorldObjectInfo;
    if (info) {
      info->pWorldObj = world;
      if (CSceneryRegion* region = GetObjectRegion(world)) {
        region_add(region, world);
        info->pReg = region;
      }
      m_hashObjects.Find(object_id(object))->info = info;
    }
  }
  NotifyRegistered(object);
  return object;
}

ISimSystemObject* WorldImpl::RemoveObject(ISimSystemObject* object) {
  if (s_state.protectRemoveInForEach) OZV_ASSERT_MSG(false, "!s_bProtectRemoveObjectInForEach");
  if (!object) return nullptr;
  object->AddRef();
  if (m_spPlayer && static_cast<ISimSystemObject*>(m_spPlayer) == object) {
    m_spPlayer->Release();
    m_spPlayer = nullptr;
  }
  if (object->IsActive()) object->Activate(false);

  ISimSystemObject* result = nullptr;
  const OBJID id = object_id(object);
  WorldEntry* entry = m_hashObjects.Find(id);
  if (!entry) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE, "WorldImpl: Can't find object to be removed.");
  } else if (entry->object != object) {
    OZV_ASSERT_MSG(false, "it->second == pObj");
  } else {
    WorldObjectInfo* record = entry->info;
    m_hashObjects.Erase(entry);
    object->Release();  // the table's reference; the call's own one remains
    auto listed = std::find_if(m_RemoveOnFlightStartList.begin(), m_RemoveOnFlightStartList.end(),
                               [&](ISimSystemObject* o) { return object_id(o) == id; });
    if (listed != m_RemoveOnFlightStartList.end()) {
      ISimSystemObject* dropped = *listed;
      m_RemoveOnFlightStartList.erase(listed);
      dropped->Release();
    }
    if (record) {
      if (record->pReg && !region_remove(record->pReg, record->pWorldObj))
        OZV_ASSERT_MSG(false, "pReg->RemoveWorldObject(pWorldObj)");
      delete record;
    }
    NotifyRemoved(object);
    object->SetID(INVALID_OBJECT_ID);
    result = object;
  }
  object->Release();
  return result;
}

ISimSystemObject* WorldImpl::FindObjectById(OBJID id) {
  WorldEntry* entry = m_hashObjects.Find(id);
  return entry ? entry->object : nullptr;
}

ISimWorldObject* WorldImpl::GetWorldObjectById(OBJID id) {
  WorldEntry* entry = m_hashObjects.Find(id);
  if (!entry) return nullptr;
  return entry->info ? entry->info->pWorldObj : as_world_object(entry->object);
}

bool WorldImpl::ForEachAircraft(bool (*fun)(ISimSystemObject* object, void* user), void* user) {
  OZV_ASSERT(fun);
  if (!fun) return false;
  const bool saved = s_state.protectRemoveInForEach;
  s_state.protectRemoveInForEach = true;
  bool result = false;
  // A removal inside `fun` (reported) leaves a hole; anything that moves
  // the entries makes the walk find its place again by id.
  for (std::size_t i = 0; i < m_hashObjects.Slots();) {
    const WorldEntry entry = m_hashObjects.Slot(i);
    if (entry.object && entry.object->IsObjectType(SIM_WORLD_OBJECT_TYPE_CONTAINER)) {
      const std::uint64_t shifts = m_hashObjects.ShiftCount();
      result = fun(entry.object, user);
      if (result) break;
      if (shifts != m_hashObjects.ShiftCount()) {
        if (entry.id == 0xFFFFFFFFu) break;
        i = m_hashObjects.LowerBound(entry.id + 1);
        continue;
      }
    }
    ++i;
  }
  s_state.protectRemoveInForEach = saved;
  return result;
}

// --- chains -----------------------------------------------------------------------------

void WorldImpl::SortWorldObjects() {
  for (std::size_t i = 0; i < m_hashObjects.Slots(); ++i) {
    WorldObjectInfo* info = m_hashObjects.Slot(i).info;
    if (!info) continue;
    OZV_ASSERT(info->pWorldObj->SupportsInterface(IID_ISimWorldObject));
    CSceneryRegion* region = GetObjectRegion(info->pWorldObj);
    if (region == info->pReg) continue;
    if (info->pReg && !region_remove(info->pReg, info->pWorldObj))
      OZV_ASSERT_MSG(false, "it->second->pReg->RemoveWorldObject(it->second->pWorldObj)");
    if (region) region_add(region, info->pWorldObj);
    info->pReg = region;
  }
}

void WorldImpl::ProcessRemoveOnFlightStart(bool notify) {
  // The list is taken whole and walked in order: each element is removed
  // once, so the loop ends even for an object that is no longer
  // registered, and no removal has to search the list. Objects flagged by
  // a removal's callers join the member list and are taken next.
  while (!m_RemoveOnFlightStartList.empty()) {
    std::vector<ISimSystemObject*> list;
    list.swap(m_RemoveOnFlightStartList);
    for (ISimSystemObject* object : list) {
      RemoveObject(object);
      object->Release();
    }
  }
  if (notify) chain_broadcast(CHAIN_MESSAGE, MSG_REMOVE_ON_FLIGHT_START_DONE, nullptr);
}

void WorldImpl::OnChainMessage(DWORD code, void* data) {
  switch (code) {
    case MSG_FLIGHT_FILE_LOADED:
    case MSG_PROGRAM_SHUTDOWN:
      ProcessRemoveOnFlightStart(true);
      break;
    case MSG_REMOVE_ON_FLIGHT_START_DONE:
      ProcessRemoveOnFlightStart(false);
      break;
    case MSG_VIEW_WINDOW_OPENED:
      if (g_WorldServices.CreateView) g_WorldServices.CreateView(static_cast<AWIND*>(data));
      break;
    case MSG_VIEW_WINDOW_CLOSED:
      if (g_WorldServices.DestroyView) g_WorldServices.DestroyView(static_cast<AWIND*>(data));
      break;
    default:
      break;
  }
}

// --- parts not built yet ---------------------------------------------------------------------

namespace {

// One "reported" flag per operation, and the call or the absent answer.
template <auto Entry, typename Result, typename... Args>
Result forward_or(Result absent, bool& reported, const char* name, Args... args) {
  if (auto fn = g_WorldServices.*Entry) return fn(args...);
  world_report_absent(&reported, name);
  return absent;
}

template <auto Entry, typename... Args>
void forward(bool& reported, const char* name, Args... args) {
  if (auto fn = g_WorldServices.*Entry) return fn(args...);
  world_report_absent(&reported, name);
}

struct AbsentReports {
  bool registerLoader, unregisterLoader, flushLoader, doneLoading, pendingCount, viewCenters, create;
};
AbsentReports s_absent{};

}  // namespace

void WorldImpl::RegisterWorldObjectLoader(WorldObjectLoader* loader) {
  forward<&WorldServices::RegisterWorldObjectLoader>(s_absent.registerLoader, "RegisterWorldObjectLoader", loader);
}
void WorldImpl::UnregisterWorldObjectLoader(WorldObjectLoader* loader) {
  forward<&WorldServices::UnregisterWorldObjectLoader>(s_absent.unregisterLoader, "UnregisterWorldObjectLoader",
                                                       loader);
}
void WorldImpl::FlushWorldObjectLoader(std::uint32_t priority) {
  forward<&WorldServices::FlushWorldObjectLoader>(s_absent.flushLoader, "FlushWorldObjectLoader", priority);
}
void WorldImpl::DoneLoadingNotification(const QMID* cell, std::uint32_t priority) {
  forward<&WorldServices::DoneLoadingNotification>(s_absent.doneLoading, "DoneLoadingNotification", cell,
                                                   priority);
}
DWORD WorldImpl::GetPendingLoadCount() {
  return forward_or<&WorldServices::GetPendingLoadCount>(DWORD{0}, s_absent.pendingCount, "GetPendingLoadCount");
}
void WorldImpl::UpdateViewCenters() {
  forward<&WorldServices::UpdateViewCenters>(s_absent.viewCenters, "UpdateViewCenters");
}

void WorldImpl::Create(ISimPropertySet* objectList, std::uint32_t count, FlightFileInfo* flightInfo,
                       OBJECT_SPAWNER_CALLBACK callback, void* userData) {
  if (!g_WorldServices.Create) return world_report_absent(&s_absent.create, "Create");
  if (!g_WorldServices.Create(objectList, count, flightInfo, callback, userData))
    OZV_ASSERT_MSG(false, "Out of memory");
}

// --- the module ----------------------------------------------------------------------------

IWorld* scenedb_get_world() { return s_state.world; }

namespace {

void world_add_listener(IWorldCallback* listener) {
  if (s_state.world) s_state.world->AddObjectListener(listener);
}
void world_remove_listener(IWorldCallback* listener) {
  if (s_state.world) s_state.world->RemoveObjectListener(listener);
}

void world_remove_object(ISimSystemObject* object) {
  if (s_state.world) s_state.world->RemoveObject(object);
}

ISimWorldObject* world_user_object() { return s_state.world ? s_state.world->GetPlayer() : nullptr; }

bool world_for_each_aircraft(bool (*fun)(ISimSystemObject* object, void* user), void* user) {
  return s_state.world && s_state.world->ForEachAircraft(fun, user);
}

}  // namespace

void world_init() {
  OZV_ASSERT_MSG(!s_state.world, "!s_pWorld");
  if (s_state.world) return;
  s_state.world = new WorldImpl;
  s_state.world->SetNodeId(0);
  s_absent = {};
  g_SceneryServices.WorldRemoveObject = &world_remove_object;
  g_SceneryServices.WorldUserObjectGet = &world_user_object;
  g_SceneryServices.WorldForEachAircraft = &world_for_each_aircraft;
  g_SceneryServices.WorldAddObjectListener = &world_add_listener;
  g_SceneryServices.WorldRemoveObjectListener = &world_remove_listener;
}

void world_deinit() {
  OZV_ASSERT_MSG(s_state.world, "s_pWorld");
  if (!s_state.world) return;
  g_SceneryServices.WorldRemoveObject = nullptr;
  g_SceneryServices.WorldUserObjectGet = nullptr;
  g_SceneryServices.WorldForEachAircraft = nullptr;
  g_SceneryServices.WorldAddObjectListener = nullptr;
  g_SceneryServices.WorldRemoveObjectListener = nullptr;
  WorldImpl* world = s_state.world;
  s_state.world = nullptr;
  delete world;
}
