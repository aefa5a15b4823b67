// What a vehicle's container needs of its AI pilot: a counted object that
// is told which container it flies and keeps its own properties in the
// container's mission set. The AI objects implement it; until they are
// built no container has a pilot.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class IAircraftContainer;
struct ISimPropertySet;

class IObjectAI {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // The container the pilot now flies, or null when it is taken off.
  virtual void AttachToContainer(IAircraftContainer* container) = 0;
  // Adds the pilot's properties to a mission set.
  virtual void SaveToPropertySet(ISimPropertySet* set) = 0;
  // Reads them back; S_OK or the failure.
  virtual HRESULT LoadFromPropertySet(ISimPropertySet* set) = 0;

 protected:
  ~IObjectAI() = default;
};
