// The world-object interface of objects registered in the world.
#pragma once

#include "core/src/platform/com/comtypes.h"

// {F33D07CA-04D7-4EF7-B047-B1A5F4F2D17F}
inline constexpr GUID IID_ISimWorldObject = {
    0xF33D07CA, 0x04D7, 0x4EF7, {0xB0, 0x47, 0xB1, 0xA5, 0xF4, 0xF2, 0xD1, 0x7F}};

// Object types of the world registry.
constexpr int SIM_WORLD_OBJECT_TYPE_CONTAINER = 1;

class ISimWorldObject : public IUnknown {
 public:
  // The first state-bit test: true once the object is in place in the world.
  virtual bool IsStateBitSet() = 0;
  // True when the object is of that type (1: a container).
  virtual bool IsObjectType(int type) = 0;

 protected:
  ~ISimWorldObject() = default;
};
