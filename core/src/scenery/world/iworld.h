// The world registry: the one process-wide directory of the objects of the
// simulated world, found by id, class, interface or place, and made by class
// id through registered factories.
#pragma once

#include <cstdint>

#include "core/src/scenery/simworldobject_iface.h"

class IWorldCallback;
struct ISimPropertySet;
class IObjectSpawner;
class WorldObjectLoader;
class QMID;
struct FlightFileInfo;

// --- creation by class id --------------------------------------------------

constexpr std::uint32_t SUCCESS = 1;
constexpr std::uint32_t FAILURE = 2;

struct CREATE_INSTANCE_STATUS {
  std::uint32_t eStatus;  // SUCCESS or FAILURE
  std::uint64_t uDetail;  // 0; nobody reads it
};

struct CREATE_INSTANCE_CALLBACK_PARAMS {
  std::uint32_t uRequestID;
  void* pContext;
  // The new object with one reference for the receiver, or null.
  ISimSystemObject* pObject;
  CREATE_INSTANCE_STATUS Status;
};

using CREATE_INSTANCE_CALLBACK = void (*)(CREATE_INSTANCE_CALLBACK_PARAMS* params);

struct CREATE_INSTANCE_PARAMS {
  // Class-specific creation data, owned by the caller until the factory
  // has taken what it needs.
  void* pInitData;
  // Receives the request id before the factory runs; may be null.
  std::uint32_t* puRequestID;
  void* pReserved1;
  void* pReserved2;
  CREATE_INSTANCE_CALLBACK pCallback;
  void* pContext;
};

struct OBJECT_FACTORY {
  // Builds an object from the request and answers once through its
  // callback, now or later, on the main thread. The result means nothing.
  std::uint64_t (*pfnCreate)(CREATE_INSTANCE_PARAMS* params);
  // The registrant's own value; stored, never read.
  std::uint32_t uValue;
};

using OBJECT_SPAWNER_CALLBACK = void (*)(IObjectSpawner* spawner, void* userData);

// --- the registry ------------------------------------------------------------

class IWorld : public ISimEventHost {
 public:
  // A walk over registered objects. Objects come as plain pointers, no
  // reference added. Deleting the iterator returns it to its pool.
  class IObjectIt {
   public:
    virtual ~IObjectIt() = default;
    virtual ISimSystemObject* GetCurrent() = 0;
    virtual ISimSystemObject* Next() = 0;
    virtual void Reset() = 0;
  };

  virtual void SetNodeId(std::uint16_t node) = 0;
  virtual void RegisterFactory(ClassId classId, const OBJECT_FACTORY* factory) = 0;
  virtual void UnregisterFactory(ClassId classId) = 0;
  virtual void CreateInstance(ClassId classId, const CREATE_INSTANCE_PARAMS* params) = 0;
  virtual void DestroyInstance(ISimSystemObject* object) = 0;
  virtual void Create(ISimPropertySet* objectList, std::uint32_t count, FlightFileInfo* flightInfo,
                      OBJECT_SPAWNER_CALLBACK callback, void* userData) = 0;
  // S_OK with the GUID written, S_FALSE when the id has no entry.
  virtual HRESULT GetSystemObjectGuid(OBJID id, GUID* out) = 0;
  virtual void LookupSystemObject(ISimSystemObject* object, GUID* out) = 0;
  virtual ISimSystemObject* LookupObjectByGuid(const GUID& guid) = 0;
  virtual void DeleteSystemObjectMap() = 0;
  virtual bool RegisterSystemObject(const GUID& guid, ISimSystemObject* object) = 0;
  virtual void UnregisterSystemObject(ISimSystemObject* object) = 0;
  virtual void RegisterWorldObjectLoader(WorldObjectLoader* loader) = 0;
  virtual void UnregisterWorldObjectLoader(WorldObjectLoader* loader) = 0;
  virtual void FlushWorldObjectLoader(std::uint32_t priority) = 0;
  virtual void DoneLoadingNotification(const QMID* cell, std::uint32_t priority) = 0;
  virtual DWORD GetPendingLoadCount() = 0;
  virtual void UpdateViewCenters() = 0;
  virtual void AddObjectListener(IWorldCallback* listener) = 0;
  virtual void RemoveObjectListener(IWorldCallback* listener) = 0;
  // The object on success (the caller keeps its own reference), or null.
  virtual ISimSystemObject* RegisterObject(ISimSystemObject* object, OBJID id, bool removeOnFlightStart) = 0;
  // The object when it was removed, or null.
  virtual ISimSystemObject* RemoveObject(ISimSystemObject* object) = 0;
  virtual ISimWorldObject* GetPlayer() = 0;
  virtual ISimSystemObject* FindObjectById(OBJID id) = 0;
  virtual ISimWorldObject* GetWorldObjectById(OBJID id) = 0;
  // True when `fun` answered true for some aircraft (the walk ended there).
  virtual bool ForEachAircraft(bool (*fun)(ISimSystemObject* object, void* user), void* user) = 0;
  // A position and a radius of 1..20000 m make a walk over the objects
  // around it; otherwise the walk covers the whole registry. Null when no
  // iterator could be had. The caller deletes it.
  virtual IObjectIt* CreateObjectIteratorByClassId(ClassId classId, const LATLONALT* position,
                                                   std::uint32_t radius) = 0;
  virtual IObjectIt* CreateObjectIteratorByInterface(const GUID* iid, const LATLONALT* position,
                                                     std::uint32_t radius) = 0;

 protected:
  ~IWorld() = default;
};

// The registry, null before world_init and after world_deinit.
IWorld* scenedb_get_world();
void world_init();
void world_deinit();
