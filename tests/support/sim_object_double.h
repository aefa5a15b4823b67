// The world-object operations of a test double: plain fields the test sets
// and reads. Derive from TSimObjectFields<Interface> for ISimWorldObject or an
// interface built on it and add what the test needs.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/src/scenery/simworldobject_iface.h"

namespace ozv_test {

template <class Interface>
class TSimObjectFields : public Interface {
  static_assert(std::is_base_of_v<ISimWorldObject, Interface>);

 public:
  bool SupportsInterface(REFIID iid) override {
    return iid == IID_ISimUnknown || iid == IID_ISimSystemObject || (worldObject && iid == IID_ISimWorldObject);
  }
  OBJID* GetID(OBJID* out) override {
    *out = id;
    return out;
  }
  void SetID(OBJID newId) override { id = newId; }
  bool IsObjectType(ClassId c) override { return c == classId; }
  ClassId GetClassId() override { return classId; }
  void Activate(bool on) override { active = on; }
  bool IsActive() override { return active; }
  bool IsUser() override { return user; }
  bool GetLLA(LATLONALT* out) override {
    *out = position;
    return true;
  }
  bool IsRenderable() override { return renderable; }
  bool PreRender(IG2D* renderer) override {
    ++preRenders;
    lastRenderer = renderer;
    return true;
  }
  // An event host without events; a test that needs some overrides these.
  int RegisterEvent(const GUID*) override { return -1; }
  int UnregisterEvent(const GUID*) override { return -1; }
  bool RegisterEventHandler(const GUID*, IEventHandler*, std::uint32_t) override { return false; }
  bool UnregisterEventHandler(const GUID*, IEventHandler*) override { return false; }
  bool FireEvent(const GUID*, IEventParams*) override { return false; }

  OBJID id = INVALID_OBJECT_ID;
  ClassId classId = 0;
  bool active = true;
  bool user = false;
  bool worldObject = true;
  bool renderable = false;
  int preRenders = 0;
  IG2D* lastRenderer = nullptr;
  LATLONALT position{};
};

// A world object the test owns: counted, never freed by its count, and
// answering the interfaces it supports.
class CountedSimObject final : public TSimObjectFields<ISimWorldObject> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || SupportsInterface(iid) ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

}  // namespace ozv_test
