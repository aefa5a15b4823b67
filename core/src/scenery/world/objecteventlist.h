// The events of one event host, by id: what the world keeps for its own
// register and remove events, and what any object can keep for the events
// others fire on it. Each event is an ObjectEvent, so handlers come and go
// through its queue.
#pragma once

#include <cstdint>

#include "core/src/include/tvector.h"
#include "core/src/propsys/objectevent.h"

class ObjectEventList {
 public:
  ObjectEventList();
  // Destroys the events still listed.
  ~ObjectEventList();
  ObjectEventList(const ObjectEventList&) = delete;
  ObjectEventList& operator=(const ObjectEventList&) = delete;

  // 0, or -1 when the id has an event or none can be made.
  int RegisterEvent(const GUID* eventId);
  // 0, or -1 when the id has no event.
  int UnregisterEvent(const GUID* eventId);
  // False when the id has no event or the event refused the handler.
  bool RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value);
  bool UnregisterEventHandler(const GUID* eventId, IEventHandler* handler);
  // False when the id has no event.
  bool FireEvent(const GUID* eventId, IEventParams* params);

  // The first event of the id (all 16 bytes compared), or null.
  IEvent* Find(const GUID* eventId);
  int Count() const { return m_EventList.GetCount(); }
  // Releases every event, in registration order.
  void DestroyAll();

 private:
  int IndexOf(const GUID* eventId) const;

  TVector<IEvent*> m_EventList;  // one reference each
};
