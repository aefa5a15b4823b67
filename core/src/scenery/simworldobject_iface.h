// The simulated-object family as the world registry sees it: every
// registered object is an ISimSystemObject; world objects (those with a
// place in the world) are ISimWorldObjects, the same pointer.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/platform/com/comtypes.h"

class IEventHandler;
struct IEventParams;
class IG2D;

// A world object id: node id in the high half, the node's counter in the
// low half. 0 is no object.
using OBJID = DWORD;
constexpr OBJID INVALID_OBJECT_ID = 0;
// As the id argument of a registration: the registry chooses the id.
constexpr OBJID REQUEST_NEW_ID = INVALID_OBJECT_ID;

// Object classes (signed 32-bit); 1 is the aircraft container.
using ClassId = std::int32_t;
constexpr ClassId SIM_WORLD_OBJECT_TYPE_CONTAINER = 1;

// {03A936A1-C0BC-42E5-A8C0-9F75E9675497}
inline constexpr GUID IID_ISimUnknown = {
    0x03A936A1, 0xC0BC, 0x42E5, {0xA8, 0xC0, 0x9F, 0x75, 0xE9, 0x67, 0x54, 0x97}};
// {D754CE55-21BC-42DE-B55A-0C3D3ECEEA61}
inline constexpr GUID IID_ISimSystemObject = {
    0xD754CE55, 0x21BC, 0x42DE, {0xB5, 0x5A, 0x0C, 0x3D, 0x3E, 0xCE, 0xEA, 0x61}};
// {F33D07CA-04D7-4EF7-B047-B1A5F4F2D17F}
inline constexpr GUID IID_ISimWorldObject = {
    0xF33D07CA, 0x04D7, 0x4EF7, {0xB0, 0x47, 0xB1, 0xA5, 0xF4, 0xF2, 0xD1, 0x7F}};

// Named events of an object or of the world. Ids are compared by value.
class ISimEventHost {
 public:
  // 0, or -1 when the id is already registered (or cannot be).
  virtual int RegisterEvent(const GUID* eventId) = 0;
  // 0, or -1 when the id is not registered.
  virtual int UnregisterEvent(const GUID* eventId) = 0;
  virtual bool RegisterEventHandler(const GUID* eventId, IEventHandler* handler, std::uint32_t value) = 0;
  virtual bool UnregisterEventHandler(const GUID* eventId, IEventHandler* handler) = 0;
  // False when the host has no event of that id.
  virtual bool FireEvent(const GUID* eventId, IEventParams* params) = 0;

 protected:
  ~ISimEventHost() = default;
};

class ISimUnknown : public IUnknown {
 protected:
  ~ISimUnknown() = default;
};

// Every registered object is its own event host: the world fires the
// remove and render events on it.
class ISimSystemObject : public ISimUnknown, public ISimEventHost {
 public:
  // Whether the object implements the interface; no reference is taken.
  virtual bool SupportsInterface(REFIID iid) = 0;
  // Writes the object's id into `out` and returns `out`.
  virtual OBJID* GetID(OBJID* out) = 0;
  virtual void SetID(OBJID id) = 0;
  virtual bool IsObjectType(ClassId classId) = 0;
  virtual ClassId GetClassId() = 0;
  // Setting the current state again does nothing.
  virtual void Activate(bool on) = 0;
  virtual bool IsActive() = 0;

 protected:
  ~ISimSystemObject() = default;
};

// The id an object reports.
inline OBJID object_id(ISimSystemObject* object) {
  OBJID id = INVALID_OBJECT_ID;
  object->GetID(&id);
  return id;
}

class ISimWorldObject : public ISimSystemObject {
 public:
  // The first state bit: the user's own object.
  virtual bool IsUser() = 0;
  // The object's current position; true.
  virtual bool GetLLA(LATLONALT* out) = 0;
  // Whether the world prepares the object for each drawn 3D window.
  virtual bool IsRenderable() = 0;
  // The preparation of an object without a render event of its own.
  virtual bool PreRender(IG2D* renderer) = 0;

 protected:
  ~ISimWorldObject() = default;
};
