// The world's object listeners: a listener is told of every object that
// joins the world and of every object that leaves it. The world fills the
// entries while it exists; while they are empty no listener is added.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/scenery/scenery_services.h"

class IWorldCallback {
 public:
  virtual void OnObjectAdded(IUnknown* object) = 0;
  virtual void OnObjectRemoved(IUnknown* object) = 0;

 protected:
  ~IWorldCallback() = default;
};
