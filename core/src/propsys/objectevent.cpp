#include "core/src/propsys/objectevent.h"

#include <cstring>

#include "core/src/api/debugr.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/sim1/common/modulesim_iface.h"

using plat::sys::InterlockedDecrement;
using plat::sys::InterlockedIncrement;

ULONG EventRefCount::Up() { return static_cast<ULONG>(InterlockedIncrement(&m_count)); }

ULONG EventRefCount::Down(bool* last) {
  const LONG n = InterlockedDecrement(&m_count);
  if (n < 0) debugr_break();  // released more often than referenced
  *last = n == 0;
  return static_cast<ULONG>(n < 0 ? 0 : n);
}

// ---- ObjectEvent ----

ObjectEvent::ObjectEvent()
    : m_OpList(5, TVector<EventHandlerListOperation*>::GROWTH_DOUBLING),
      m_ActiveHandlerList(5, TVector<IEventHandler*>::GROWTH_DOUBLING) {
  std::memset(&m_EventId, 0, sizeof m_EventId);
}

ObjectEvent::~ObjectEvent() {
  ApplyOperations();
  OZV_ASSERT_MSG(m_OpList.GetCount() == 0, "m_OpList.size() == 0");
  OZV_ASSERT_MSG(m_ActiveHandlerList.GetCount() == 0, "m_ActiveHandlerList.size() == 0");
}

HRESULT ObjectEvent::QueryInterface(REFIID riid, void** object) {
  return Answer(riid, object, {{&IID_IUnknown, static_cast<IUnknown*>(this)}});
}

HRESULT ObjectEvent::Queue(std::uint32_t kind, IEventHandler* handler) {
  // A null handler would be called by the next fire.
  if (!handler) return E_POINTER;
  auto* op = new EventHandlerListOperation;
  if (!op) return E_OUTOFMEMORY;
  op->m_uKind = kind;
  op->m_pHandler = handler;
  if (!m_OpList.PushBack(op)) {
    delete op;
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ObjectEvent::AddHandler(IEventHandler* handler) { return Queue(EventHandlerListOperation::ADD, handler); }

HRESULT ObjectEvent::RemoveHandler(IEventHandler* handler) {
  return Queue(EventHandlerListOperation::REMOVE, handler);
}

int ObjectEvent::ActiveIndex(const IEventHandler* handler) const {
  for (int i = 0; i < m_ActiveHandlerList.GetCount(); ++i)
    if (m_ActiveHandlerList[i] == handler) return i;
  return -1;
}

void ObjectEvent::ApplyOperations() {
  if (m_iWalkDepth > 0) return;  // the list a walk is on stays as it is
  for (EventHandlerListOperation* op : m_OpList) {
    const int at = ActiveIndex(op->m_pHandler);
    if (op->m_uKind == EventHandlerListOperation::ADD) {
      const bool absent = at < 0;
      OZV_ASSERT_MSG(absent, "it == HandlerList.end()");
      if (absent) m_ActiveHandlerList.PushBack(op->m_pHandler);
    } else if (at >= 0) {
      m_ActiveHandlerList.Remove(at);
    }
    delete op;
  }
  m_OpList.Clear();
}

int ObjectEvent::CountAfterOperations() const {
  int count = m_ActiveHandlerList.GetCount();
  const int n = m_OpList.GetCount();
  const EventHandlerListOperation* const* ops = m_OpList.GetArray();
  for (int k = 0; k < n; ++k) {
    const IEventHandler* handler = ops[k]->m_pHandler;
    bool seen = false;
    for (int j = 0; j < k && !seen; ++j) seen = ops[j]->m_pHandler == handler;
    if (seen) continue;
    const bool before = ActiveIndex(handler) >= 0;
    bool after = before;
    for (int j = k; j < n; ++j)
      if (ops[j]->m_pHandler == handler) after = ops[j]->m_uKind == EventHandlerListOperation::ADD ? true : false;
    count += static_cast<int>(after) - static_cast<int>(before);
  }
  return count;
}

HRESULT ObjectEvent::Fire(IEventParams* params) {
  // A handler may drop the last other reference to the event; it stays
  // alive until this walk ends.
  AddRef();
  ApplyOperations();
  ++m_iWalkDepth;
  // Handlers only queue changes, so the list is stable during the walk; a
  // nested fire walks it too and changes nothing.
  const int count = m_ActiveHandlerList.GetCount();
  for (int i = 0; i < count; ++i) m_ActiveHandlerList[i]->Handler(params);
  --m_iWalkDepth;
  Release();
  return S_OK;
}

void ObjectEvent::SetEventId(const GUID* id) {
  if (id) std::memcpy(&m_EventId, id, sizeof m_EventId);
}

int ObjectEvent::GetHandlerCount() {
  if (m_iWalkDepth > 0) return CountAfterOperations();
  ApplyOperations();
  return m_ActiveHandlerList.GetCount();
}

// ---- Parameters ----

CRegisterObjectEventParams::CRegisterObjectEventParams(const GUID* eventId, ISimSystemObject* object)
    : m_pEventId(eventId), m_pObject(object) {
  if (m_pObject) m_pObject->AddRef();
}

CRegisterObjectEventParams::~CRegisterObjectEventParams() {
  if (m_pObject) m_pObject->Release();
}

CRemoveObjectEventParams::CRemoveObjectEventParams(const GUID* eventId, ISimSystemObject* object)
    : m_pEventId(eventId), m_pObject(object) {
  if (m_pObject) m_pObject->AddRef();
}

CRemoveObjectEventParams::~CRemoveObjectEventParams() {
  if (m_pObject) m_pObject->Release();
}

CRenderEventParams::CRenderEventParams(IG2D* device, const GUID* eventId) : m_pG2D(device), m_pEventId(eventId) {}

CRenderEventParams::~CRenderEventParams() {
  if (m_pRenderedObject) m_pRenderedObject->Release();
}
