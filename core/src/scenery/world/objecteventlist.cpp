#include "core/src/scenery/world/objecteventlist.h"

#include <cstring>

ObjectEventList::ObjectEventList() : m_EventList(2, TVector<IEvent*>::GROWTH_DOUBLING) {}

ObjectEventList::~ObjectEventList() { DestroyAll(); }

int ObjectEventList::IndexOf(const GUID* eventId) const {
  if (!eventId) return -1;
  for (int i = 0; i < m_EventList.GetCount(); ++i)
    if (std::memcmp(m_EventList[i]->GetEventId(), eventId, sizeof(GUID)) == 0) return i;
  return -1;
}

IEvent* ObjectEventList::Find(const GUID* eventId) {
  const int i = IndexOf(eventId);
  return i < 0 ? nullptr : m_EventList[i];
}

int ObjectEventList::RegisterEvent(const GUID* eventId) {
  if (!eventId || IndexOf(eventId) >= 0) return -1;
  auto* event = new ObjectEvent;
  if (!event) return -1;
  event->SetEventId(eventId);
  if (!m_EventList.PushBack(event)) {
    event->Release();
    return -1;
  }
  return 0;
}

int ObjectEventList::UnregisterEvent(const GUID* eventId) {
  const int i = IndexOf(eventId);
  if (i < 0) return -1;
  IEvent* event = m_EventList[i];
  m_EventList.Remove(i);
  event->Release();
  return 0;
}

bool ObjectEventList::RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t) {
  // The value is for events that weigh their handlers; ObjectEvent does not.
  IEvent* event = Find(eventId);
  return event && event->AddHandler(handler) >= 0;
}

bool ObjectEventList::UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) {
  IEvent* event = Find(eventId);
  return event && event->RemoveHandler(handler) >= 0;
}

bool ObjectEventList::FireEvent(const GUID* eventId, IEventParams* params) {
  IEvent* event = Find(eventId);
  if (!event) return false;
  event->Fire(params);
  return true;
}

void ObjectEventList::DestroyAll() {
  // Taken off the list first: a handler left on an event is only reported.
  while (m_EventList.GetCount() > 0) {
    IEvent* event = m_EventList[0];
    m_EventList.Remove(0);
    event->Release();
  }
}
