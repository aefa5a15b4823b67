// The world's object listeners: a listener is told of every object that
// joins the world and of every object that leaves it. The world fills the
// slots while it exists; while they are empty no listener is added.
#pragma once

#include "core/src/platform/com/comtypes.h"

class IWorldCallback {
 public:
  virtual void OnObjectAdded(IUnknown* object) = 0;
  virtual void OnObjectRemoved(IUnknown* object) = 0;

 protected:
  ~IWorldCallback() = default;
};

// WorldImpl::AddObjectListener and its removal twin: queue the change on
// both of the world's object-notification lists.
inline void (*g_pfnWorldAddObjectListener)(IWorldCallback* listener) = nullptr;
inline void (*g_pfnWorldRemoveObjectListener)(IWorldCallback* listener) = nullptr;
