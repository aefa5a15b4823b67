// What a vehicle's container needs of its AI pilot: a counted object that
// is told which container it flies. The AI objects implement it; until they
// are built no container has a pilot.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class IAircraftContainer;

class IObjectAI {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // The container the pilot now flies, or null when it is taken off.
  virtual void AttachToContainer(IAircraftContainer* container) = 0;

 protected:
  ~IObjectAI() = default;
};
