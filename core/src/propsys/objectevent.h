// Object events: named broadcast points of world objects and the world
// registry. Handlers attach and detach only through queued operations that
// the next fire applies, so a handler may add or remove handlers (itself
// included) while the event is being fired.
#pragma once

#include <atomic>

#include "core/src/include/tmemorypool.h"
#include "core/src/include/tvector.h"
#include "core/src/platform/com/comobject.h"
#include "core/src/platform/com/comtypes.h"

class ISimSystemObject;
class ISimWorldObject;
class IG2D;

// The parameters of one firing.
struct IEventParams : IUnknown {
  // The id of the event being fired.
  virtual const GUID* GetEventTypeID() = 0;

 protected:
  ~IEventParams() = default;
};

// Handlers are not reference-counted by events: a handler removes itself
// before it goes away.
class IEventHandler {
 public:
  virtual void Handler(IEventParams* params) = 0;

 protected:
  ~IEventHandler() = default;
};

struct IEvent : IUnknown {
  virtual HRESULT AddHandler(IEventHandler* handler) = 0;
  virtual HRESULT RemoveHandler(IEventHandler* handler) = 0;
  virtual HRESULT Fire(IEventParams* params) = 0;
  virtual void SetEventId(const GUID* id) = 0;
  virtual const GUID* GetEventId() = 0;
  virtual int GetHandlerCount() = 0;

 protected:
  ~IEvent() = default;
};

// The count of events and their parameters: interlocked, from 1. A release
// past 0 (the object already gone) breaks into the debugger and says 0.
class EventRefCount {
 public:
  ULONG Up();
  ULONG Down(bool* last);

 private:
  std::atomic<LONG> m_count{1};
};

// One queued request on a handler list.
class EventHandlerListOperation {
  OZV_MEMORY_POOL(EventHandlerListOperation, 128, 34);

 public:
  static constexpr std::uint32_t ADD = 0;
  static constexpr std::uint32_t REMOVE = 1;  // any kind but ADD removes
  std::uint32_t m_uKind = ADD;
  IEventHandler* m_pHandler = nullptr;
};

class ObjectEvent final : public plat::com::ComRefCounted<EventRefCount, IEvent> {
  OZV_MEMORY_POOL(ObjectEvent, 64, 34);

 public:
  ObjectEvent();
  ObjectEvent(const ObjectEvent&) = delete;
  ObjectEvent& operator=(const ObjectEvent&) = delete;
  // Applies what is queued; every handler should be gone by now.
  ~ObjectEvent();

  // Answers IUnknown only.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  // E_OUTOFMEMORY when no operation block can be had, E_POINTER for a null
  // handler; nothing is queued then.
  HRESULT AddHandler(IEventHandler* handler) override;
  HRESULT RemoveHandler(IEventHandler* handler) override;
  HRESULT Fire(IEventParams* params) override;
  void SetEventId(const GUID* id) override;
  const GUID* GetEventId() override { return &m_EventId; }
  int GetHandlerCount() override;

 private:
  HRESULT Queue(std::uint32_t kind, IEventHandler* handler);
  void ApplyOperations();
  // The handler count once the queued operations are applied, without
  // applying them (a walk is in progress).
  int CountAfterOperations() const;
  // The handler's place in the active list, -1 when it is not there.
  int ActiveIndex(const IEventHandler* handler) const;

  TVector<EventHandlerListOperation*> m_OpList;
  TVector<IEventHandler*> m_ActiveHandlerList;
  GUID m_EventId;
  // Walks in progress (a handler may fire the event again); the list
  // changes only when none is.
  int m_iWalkDepth = 0;
};

// Interface ids of the parameter classes.
inline constexpr IID IID_IRegisterObjectEventParams = {
    0x56BBC626, 0x939C, 0x43DA, {0xB0, 0x28, 0x10, 0x1F, 0x79, 0xDF, 0x59, 0x60}};
inline constexpr IID IID_IRemoveObjectEventParams = {
    0x92D415E4, 0x0A9B, 0x4AB2, {0x84, 0x11, 0xFE, 0x9D, 0x28, 0x69, 0xF1, 0x72}};
inline constexpr IID IID_IRenderEventParams = {
    0x1B885F8B, 0xE932, 0x49C1, {0x85, 0x0B, 0xE7, 0x0B, 0xC2, 0xB3, 0xE4, 0x84}};

// Ids of the events fired with these parameters (the world registry's and
// the world render preparation's).
inline constexpr GUID RegisterObjectEventID = {
    0xBE95D244, 0x664D, 0x48D5, {0xA0, 0x47, 0x02, 0x07, 0xE5, 0x83, 0x40, 0x0C}};
inline constexpr GUID RemoveObjectEventID = {
    0xE957F099, 0xBD2B, 0x4C74, {0x9C, 0x69, 0x7B, 0x45, 0xAB, 0x0E, 0xB5, 0x20}};
inline constexpr GUID PrepareToRenderEventID = {
    0xEFEEB89C, 0x9F4E, 0x4B6F, {0xA8, 0xF2, 0xD4, 0x21, 0x13, 0x34, 0x0F, 0x64}};

struct IRegisterObjectEventParams : IEventParams {
  // No reference is added.
  virtual ISimSystemObject* GetObject() = 0;

 protected:
  ~IRegisterObjectEventParams() = default;
};

struct IRemoveObjectEventParams : IEventParams {
  virtual ISimSystemObject* GetObject() = 0;

 protected:
  ~IRemoveObjectEventParams() = default;
};

struct IRenderEventParams : IEventParams {
  virtual ISimWorldObject* GetRenderedObject() = 0;
  virtual IG2D* GetG2D() = 0;

 protected:
  ~IRenderEventParams() = default;
};

// Holds one reference on the object for the firing.
class CRegisterObjectEventParams final
    : public plat::com::ComObject<IRegisterObjectEventParams, IID_IRegisterObjectEventParams, EventRefCount> {
  OZV_MEMORY_POOL(CRegisterObjectEventParams, 16, 33);

 public:
  CRegisterObjectEventParams(const GUID* eventId, ISimSystemObject* object);
  ~CRegisterObjectEventParams();
  CRegisterObjectEventParams(const CRegisterObjectEventParams&) = delete;
  CRegisterObjectEventParams& operator=(const CRegisterObjectEventParams&) = delete;

  const GUID* GetEventTypeID() override { return m_pEventId; }
  ISimSystemObject* GetObject() override { return m_pObject; }

 private:
  const GUID* m_pEventId;
  ISimSystemObject* m_pObject;
};

class CRemoveObjectEventParams final
    : public plat::com::ComObject<IRemoveObjectEventParams, IID_IRemoveObjectEventParams, EventRefCount> {
  OZV_MEMORY_POOL(CRemoveObjectEventParams, 16, 33);

 public:
  CRemoveObjectEventParams(const GUID* eventId, ISimSystemObject* object);
  ~CRemoveObjectEventParams();
  CRemoveObjectEventParams(const CRemoveObjectEventParams&) = delete;
  CRemoveObjectEventParams& operator=(const CRemoveObjectEventParams&) = delete;

  const GUID* GetEventTypeID() override { return m_pEventId; }
  ISimSystemObject* GetObject() override { return m_pObject; }

 private:
  const GUID* m_pEventId;
  ISimSystemObject* m_pObject;
};

// One per frame of render preparation; the firing code points it at each
// renderable object in turn (holding a reference while it is set).
class CRenderEventParams final
    : public plat::com::ComObject<IRenderEventParams, IID_IRenderEventParams, EventRefCount> {
  OZV_MEMORY_POOL(CRenderEventParams, 16, 33);

 public:
  CRenderEventParams(IG2D* device, const GUID* eventId);
  ~CRenderEventParams();
  CRenderEventParams(const CRenderEventParams&) = delete;
  CRenderEventParams& operator=(const CRenderEventParams&) = delete;

  const GUID* GetEventTypeID() override { return m_pEventId; }
  ISimWorldObject* GetRenderedObject() override { return m_pRenderedObject; }
  IG2D* GetG2D() override { return m_pG2D; }

  ISimWorldObject* m_pRenderedObject = nullptr;

 private:
  IG2D* m_pG2D;
  const GUID* m_pEventId;
};
