// Objects made by class id: factories, creation requests and their single
// completion, the objects' filing in regions, and the system-object map.
#include "core/src/api/debugr.h"
#include "core/src/scenery/world/objectspawner.h"
#include "core/src/scenery/world/world_services.h"
#include "core/src/scenery/world/worldimpl.h"

void WorldImpl::RegisterFactory(ClassId classId, const OBJECT_FACTORY* factory) {
  OZV_ASSERT(factory);
  if (!factory) return;
  OBJECT_FACTORY*& copy = m_FactoryMap[classId];
  if (!copy) {
    copy = new OBJECT_FACTORY{nullptr, 0};
  } else if (copy->pfnCreate) {
    OZV_ASSERT_MSG(false, "Factory already registered");
  }
  copy->pfnCreate = factory->pfnCreate;
  copy->uValue = factory->uValue;
}

void WorldImpl::UnregisterFactory(ClassId classId) {
  auto it = m_FactoryMap.find(classId);
  if (it == m_FactoryMap.end()) {
    OZV_ASSERT_MSG(false, "Attempting to Unregister a Factory that wasn't registered");
    return;
  }
  delete it->second;
  m_FactoryMap.erase(it);
}

// A request that cannot reach a factory still gets its id and one FAILURE
// completion, so its creator never waits for ever.
void WorldImpl::CompleteWithoutFactory(const CREATE_INSTANCE_PARAMS* params) {
  const std::uint32_t id = ++m_uRequestCounter;
  if (params->puRequestID) *params->puRequestID = id;
  if (!params->pCallback) return;
  CREATE_INSTANCE_CALLBACK_PARAMS failed{id, params->pContext, nullptr, {FAILURE, 0}};
  params->pCallback(&failed);
}

void WorldImpl::CreateInstance(ClassId classId, const CREATE_INSTANCE_PARAMS* params) {
  OZV_ASSERT(params);
  if (!params) return;
  auto it = m_FactoryMap.find(classId);
  if (it == m_FactoryMap.end() || !it->second->pfnCreate) {
    OZV_ASSERT_MSG(false, "Error handling Not Yet Implemented");
    CompleteWithoutFactory(params);
    return;
  }
  // Read now: the factory may unregister itself while it runs.
  const auto create = it->second->pfnCreate;
  auto* request = new CreateInstanceRequest;
  if (!request) {
    OZV_ASSERT_MSG(false, "no block for a CreateInstance request");
    CompleteWithoutFactory(params);
    return;
  }
  request->m_ClassId = classId;
  request->m_Params = *params;
  request->m_uRequestID = ++m_uRequestCounter;
  if (params->puRequestID) *params->puRequestID = request->m_uRequestID;
  request->m_bDone = false;
  request->m_pCallerCallback = params->pCallback;
  request->m_pCallerContext = params->pContext;
  request->m_Params.pCallback = &CreateInstanceCallbackWrapper;
  request->m_Params.pContext = request;
  request->m_Params.puRequestID = &request->m_uRequestID;
  m_RequestList.Add(request->m_uRequestID, request);
  create(&request->m_Params);
}

void WorldImpl::CreateInstanceCallbackWrapper(CREATE_INSTANCE_CALLBACK_PARAMS* params) {
  OZV_ASSERT(params);
  WorldImpl* world = world_impl();
  if (!params || !world) return;
  CreateInstanceRequest** found = world->m_RequestList.Find(params->uRequestID);
  if (!found) {
    OZV_ASSERT_MSG(false, "Can't find request for CreateInstance callback");
    return;
  }
  CreateInstanceRequest* request = *found;
  OZV_ASSERT(request->m_uRequestID == params->uRequestID);
  OZV_ASSERT(params->pContext == request);
  // One completion per request: a second one would call a cleared callback.
  if (request->m_bDone) {
    OZV_ASSERT_MSG(false, "CreateInstance request completed twice");
    return;
  }
  CREATE_INSTANCE_CALLBACK_PARAMS local = *params;
  local.pContext = request->m_pCallerContext;
  if (!is_primary_thread()) OZV_ASSERT_MSG(false, "NOT PRIMARY THREAD!");
  if (request->m_pCallerCallback) {
    request->m_pCallerCallback(&local);
  } else if (local.pObject) {
    // Nobody receives the object's reference; it must not leak.
    local.pObject->Release();
  }
  request->m_bDone = true;
  request->m_Params.pInitData = nullptr;
  request->m_pCallerCallback = nullptr;
}

void WorldImpl::PurgeCompletedRequests() {
  for (int i = m_RequestList.GetCount() - 1; i >= 0; --i) {
    CreateInstanceRequest* request = m_RequestList.At(i).value;
    if (!request->m_bDone) continue;
    delete request;
    m_RequestList.GetVector().Remove(i);
  }
}

void WorldImpl::DestroyInstance(ISimSystemObject* object) {
  if (!object) return;
  WorldEntry* entry = m_hashObjects.Find(object_id(object));
  if (!entry || !entry->info || entry->object != object) {
    OZV_ASSERT_MSG(false, "DestroyInstance called on a obj that wasn't found");
    return;
  }
  WorldObjectInfo* info = entry->info;
  if (!info->pReg) return;
  OZV_ASSERT(info->pWorldObj->SupportsInterface(IID_ISimWorldObject));
  const bool removed =
      g_WorldServices.RegionRemoveWorldObject && g_WorldServices.RegionRemoveWorldObject(info->pReg, info->pWorldObj);
  OZV_ASSERT(removed);
  info->pReg = nullptr;
}

HRESULT WorldImpl::GetSystemObjectGuid(OBJID id, GUID* out) { return ObjectSpawner::GetSystemObjectGuid(id, out); }
void WorldImpl::LookupSystemObject(ISimSystemObject* object, GUID* out) {
  ObjectSpawner::LookupSystemObject(object, out);
}
ISimSystemObject* WorldImpl::LookupObjectByGuid(const GUID& guid) { return ObjectSpawner::LookupObjectByGuid(guid); }
void WorldImpl::DeleteSystemObjectMap() { ObjectSpawner::DeleteStaticData(); }
bool WorldImpl::RegisterSystemObject(const GUID& guid, ISimSystemObject* object) {
  return ObjectSpawner::RegisterSystemObject(guid, object);
}
void WorldImpl::UnregisterSystemObject(ISimSystemObject* object) { ObjectSpawner::UnregisterSystemObject(object); }
