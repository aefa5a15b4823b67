// The world registry's one implementation. Everything here runs on the main
// thread and takes no lock.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/src/include/tmemorypool.h"
#include "core/src/include/tvector.h"
#include "core/src/scenery/world/iworld.h"
#include "core/src/scenery/world/objecteventlist.h"
#include "core/src/scenery/world/objecttable.h"
#include "core/src/scenery/world/worldlisteners.h"

class CSceneryRegion;
struct AWIND;

// Where a registered world object is filed.
struct WorldObjectInfo {
  OZV_MEMORY_POOL(WorldObjectInfo, 64, 33);

 public:
  // No reference of its own: the registry's entry keeps the object alive.
  ISimWorldObject* pWorldObj = nullptr;
  // The region whose class multimap lists the object, or null.
  CSceneryRegion* pReg = nullptr;
};

// One CreateInstance call, from the call until the frame after its
// completion.
class CreateInstanceRequest {
  OZV_MEMORY_POOL(CreateInstanceRequest, 4096, 33);

 public:
  // What the factory gets: the caller's block with the id target, the
  // callback and the context pointing back here.
  CREATE_INSTANCE_PARAMS m_Params{};
  std::uint32_t m_uRequestID = 0;
  ClassId m_ClassId = 0;
  void* m_pCallerContext = nullptr;
  CREATE_INSTANCE_CALLBACK m_pCallerCallback = nullptr;
  bool m_bDone = false;
};

class WorldImpl final : public IWorld {
 public:
  WorldImpl();
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  int RegisterEvent(const GUID* eventId) override;
  int UnregisterEvent(const GUID* eventId) override;
  bool RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value) override;
  bool UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) override;
  bool FireEvent(const GUID* eventId, IEventParams* params) override;
  void SetNodeId(std::uint16_t node) override;
  void RegisterFactory(ClassId classId, const OBJECT_FACTORY* factory) override;
  void UnregisterFactory(ClassId classId) override;
  void CreateInstance(ClassId classId, const CREATE_INSTANCE_PARAMS* params) override;
  void DestroyInstance(ISimSystemObject* object) override;
  void Create(ISimPropertySet* objectList, std::uint32_t count, FlightFileInfo* flightInfo,
              OBJECT_SPAWNER_CALLBACK callback, void* userData) override;
  HRESULT GetSystemObjectGuid(OBJID id, GUID* out) override;
  void LookupSystemObject(ISimSystemObject* object, GUID* out) override;
  ISimSystemObject* LookupObjectByGuid(const GUID& guid) override;
  void DeleteSystemObjectMap() override;
  bool RegisterSystemObject(const GUID& guid, ISimSystemObject* object) override;
  void UnregisterSystemObject(ISimSystemObject* object) override;
  void RegisterWorldObjectLoader(WorldObjectLoader* loader) override;
  void UnregisterWorldObjectLoader(WorldObjectLoader* loader) override;
  void FlushWorldObjectLoader(std::uint32_t priority) override;
  void DoneLoadingNotification(const QMID* cell, std::uint32_t priority) override;
  DWORD GetPendingLoadCount() override;
  void UpdateViewCenters() override;
  void AddObjectListener(IWorldCallback* listener) override;
  void RemoveObjectListener(IWorldCallback* listener) override;
  ISimSystemObject* RegisterObject(ISimSystemObject* object, OBJID id, bool removeOnFlightStart) override;
  ISimSystemObject* RemoveObject(ISimSystemObject* object) override;
  ISimWorldObject* GetPlayer() override { return m_spPlayer; }
  ISimSystemObject* FindObjectById(OBJID id) override;
  ISimWorldObject* GetWorldObjectById(OBJID id) override;
  bool ForEachAircraft(bool (*fun)(ISimSystemObject* object, void* user), void* user) override;
  IObjectIt* CreateObjectIteratorByClassId(ClassId classId, const LATLONALT* position,
                                           std::uint32_t radius) override;
  IObjectIt* CreateObjectIteratorByInterface(const GUID* iid, const LATLONALT* position,
                                             std::uint32_t radius) override;

  // Chain 34: each world object moves to the region of its new position.
  void SortWorldObjects();
  // Chain 13, once per drawn 3D window: each renderable world object but
  // the user's gets the render event, or PreRender when it has none.
  void PreRender(AWIND* window);
  // Chain 36: done creation requests go back to their pool.
  void PurgeCompletedRequests();
  // Message 39 or 55 (notify), and 436.
  void ProcessRemoveOnFlightStart(bool notify);
  void OnChainMessage(DWORD code, void* data);
  // What every factory calls back.
  static void CreateInstanceCallbackWrapper(CREATE_INSTANCE_CALLBACK_PARAMS* params);

  // The registered objects by id, for the iterators.
  ObjectTable& Objects() { return m_hashObjects; }
  std::uint16_t NodeId() const { return m_NodeId; }
  std::size_t RequestCount() const { return static_cast<std::size_t>(m_RequestList.GetCount()); }
  const Event& RegisterListeners() const { return m_RegisterObjectEvent; }
  const Event& RemoveListeners() const { return m_RemoveObjectEvent; }

 private:
  bool AddObjectToTheHash(ISimSystemObject* object, OBJID id);
  void CompleteWithoutFactory(const CREATE_INSTANCE_PARAMS* params);
  // Off the remove-on-flight-start list and out of the user slot.
  void DropFromLists(ISimSystemObject* object);
  // Two records, one for each listener list; nothing when either cannot
  // be had.
  void QueueListenerChange(std::uint32_t operation, IWorldCallback* listener);
  void NotifyRegistered(ISimSystemObject* object);
  void NotifyRemoved(ISimSystemObject* object);

  // Members end in reverse order: the world's events (the destructor has
  // ended them already), then the remove list, then the register list.
  Event m_RegisterObjectEvent;
  Event m_RemoveObjectEvent;
  ObjectEventList m_EventList;

  std::uint16_t m_NodeId = 0;
  std::uint16_t m_NextObjectId = 0;
  // One reference on each object; a world object's entry carries its
  // WorldObjectInfo as well.
  ObjectTable m_hashObjects;
  ISimWorldObject* m_spPlayer = nullptr;  // one reference
  std::uint32_t m_uRequestCounter = 0;
  std::map<ClassId, OBJECT_FACTORY*> m_FactoryMap;
  TVectorMap<std::uint32_t, CreateInstanceRequest*> m_RequestList{5, TVector<int>::GROWTH_DOUBLING};
  std::vector<ISimSystemObject*> m_RemoveOnFlightStartList;  // one reference each
};

// The registry as it was made; null outside world_init .. world_deinit.
WorldImpl* world_impl();
// The flag ForEachAircraft raises while it walks.
bool world_in_for_each();
// Reports that an IWorld operation of an unbuilt part was called, once per
// operation.
void world_report_absent(bool* reported, const char* operation);
