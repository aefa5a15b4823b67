// How a placed object of a mission is written into and read back from its
// property set: the mission runtime asks the object for this interface.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/scenery/simworldobject_iface.h"

struct FlightFileInfo;
struct ISimPropertySet;

// {64BCCD5F-F76A-4C67-9694-5DC62FDEB94C}
inline constexpr IID IID_ISerializable = {
    0x64BCCD5F, 0xF76A, 0x4C67, {0x96, 0x94, 0x5D, 0xC6, 0x2F, 0xDE, 0xB9, 0x4C}};

class ISerializable : public ISimUnknown {
 public:
  virtual bool SupportsInterface(REFIID iid) = 0;
  virtual ULONG GetRefCount() = 0;
  // A new set holding the object's properties (one reference for the
  // caller); the object's simulation saves its state into `store` under the
  // object's id. S_OK or the first failure.
  virtual HRESULT Serialize(FlightFileInfo* store, ISimPropertySet** set) = 0;
  // Places the object as the set says (or from its saved state in `store`).
  // S_OK, or the failure that stopped it.
  virtual HRESULT Init(ISimPropertySet* set, FlightFileInfo* store) = 0;

 protected:
  ~ISerializable() = default;
};
