// The world's events and object listeners: what it tells the rest of the
// program when objects join or leave it, and the render event of each
// drawn 3D window.
#include "core/src/api/debugr.h"
#include "core/src/g2d/d3d10displaydevice.h"
#include "core/src/propsys/objectevent.h"
#include "core/src/scenery/world/worldimpl.h"
#include "core/src/scenery/worldlisteners_iface.h"
#include "core/src/window/awind.h"


// --- the event host -----------------------------------------------------------

int WorldImpl::RegisterEvent(const GUID* eventId) { return m_EventList.RegisterEvent(eventId); }

int WorldImpl::UnregisterEvent(const GUID* eventId) { return m_EventList.UnregisterEvent(eventId); }

bool WorldImpl::RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value) {
  return m_EventList.RegisterEventHandler(eventId, handler, value);
}

bool WorldImpl::UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) {
  return m_EventList.UnregisterEventHandler(eventId, handler);
}

bool WorldImpl::FireEvent(const GUID* eventId, IEventParams* params) { return m_EventList.FireEvent(eventId, params); }

// --- listeners ------------------------------------------------------------------

void WorldImpl::QueueListenerChange(std::uint32_t operation, IWorldCallback* listener) {
  // A null listener would be called through at the next notification.
  if (!listener) {
    OZV_ASSERT_MSG(false, "pCallback != NULL");
    return;
  }
  auto* forRegister = new HandlerListOperation;
  auto* forRemove = new HandlerListOperation;
  if (!forRegister || !forRemove) {
    OZV_ASSERT_MSG(false, "Out of memory");
    delete forRegister;
    delete forRemove;
    return;
  }
  forRegister->m_uOperation = operation;
  forRegister->m_pHandler = listener;
  *forRemove = *forRegister;
  m_RegisterObjectEvent.Queue(forRegister);
  m_RemoveObjectEvent.Queue(forRemove);
}

void WorldImpl::AddObjectListener(IWorldCallback* listener) {
  QueueListenerChange(HandlerListOperation::ADD, listener);
}

void WorldImpl::RemoveObjectListener(IWorldCallback* listener) {
  QueueListenerChange(HandlerListOperation::REMOVE, listener);
}

// --- what registration and removal tell --------------------------------------------

void WorldImpl::NotifyRegistered(ISimSystemObject* object) {
  m_RegisterObjectEvent.CallOnRegisterObject(object);
  auto* params = new CRegisterObjectEventParams(&RegisterObjectEventID, object);
  if (!params) {
    OZV_ASSERT_MSG(false, "Out of memory");
    return;
  }
  FireEvent(&RegisterObjectEventID, params);
  params->Release();
}

void WorldImpl::NotifyRemoved(ISimSystemObject* object) {
  // The parameters hold the object, so a handler may drop its own
  // reference; the removal's caller holds one more until it returns.
  auto* params = new CRemoveObjectEventParams(&RemoveObjectEventID, object);
  if (!params) OZV_ASSERT_MSG(false, "Out of memory");
  // An object without the event ignores it.
  if (params) object->FireEvent(&RemoveObjectEventID, params);
  m_RemoveObjectEvent.CallOnRemoveObject(object);
  if (!params) return;
  FireEvent(&RemoveObjectEventID, params);
  params->Release();
}

// --- the render pass ----------------------------------------------------------------

void WorldImpl::PreRender(AWIND* window) {
  IG2D* pRenderer = window->pAppDevice ? window->pAppDevice->GetIG2D() : nullptr;
  // Without a device there is nothing to prepare for; objects would only
  // be handed a null renderer.
  if (!pRenderer) {
    OZV_ASSERT_MSG(false, "pRenderer != NULL");
    return;
  }
  auto* pREP = new CRenderEventParams(pRenderer, &PrepareToRenderEventID);
  if (!pREP) {
    OZV_ASSERT_MSG(false, "Out of memory");
    return;
  }
  for (std::size_t i = 0; i < m_hashObjects.Slots();) {
    const WorldEntry entry = m_hashObjects.Slot(i);
    ISimWorldObject* object = entry.info ? entry.info->pWorldObj : nullptr;
    if (!object || !object->IsRenderable() || object->IsUser()) {
      ++i;
      continue;
    }
    const std::uint64_t shifts = m_hashObjects.ShiftCount();
    OZV_ASSERT_MSG(pREP->m_pRenderedObject == nullptr, "pREP->m_pRenderedObject==NULL");
    object->AddRef();
    pREP->m_pRenderedObject = object;
    if (!object->FireEvent(&PrepareToRenderEventID, pREP)) object->PreRender(pRenderer);
    pREP->m_pRenderedObject = nullptr;
    object->Release();
    // Objects registered or removed meanwhile may have moved the entries:
    // go on after this id.
    if (shifts != m_hashObjects.ShiftCount()) {
      if (entry.id == 0xFFFFFFFFu) break;
      i = m_hashObjects.LowerBound(entry.id + 1);
      continue;
    }
    ++i;
  }
  pREP->Release();
  // Re-centring the window's view on its camera comes with the views.
}
