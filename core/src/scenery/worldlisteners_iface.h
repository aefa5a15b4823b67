// The world's object listeners: a listener is told of every object that
// joins the world and of every object that leaves it. The world fills the
// entries while it exists; while they are empty no listener is added.
#pragma once

#include "core/src/platform/com/comtypes.h"
#include "core/src/scenery/scenery_services.h"

class IWorldCallback {
 public:
  // The object comes as a plain pointer; a listener that keeps it takes
  // its own reference.
  virtual void OnRegisterObject(ISimSystemObject* object) = 0;
  virtual void OnRemoveObject(ISimSystemObject* object) = 0;

 protected:
  ~IWorldCallback() = default;
};
