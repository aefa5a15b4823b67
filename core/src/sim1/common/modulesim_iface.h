// What the application shell needs of the simulation framework: the user's
// simulation and its variables, the world-object interface and the
// simulation rate of the simulation globals. The framework fills the entry at
// its start-up; while it is empty there is no user simulation.
#pragma once

#include <cstdint>

#include "core/src/platform/com/comtypes.h"
#include "core/src/sim1/common/sim1_services.h"

// Simulation variables the shell reads or sets.
constexpr int SIMVAR_PARTIAL_PANEL_ADF = 445;
constexpr int SIMVAR_PARTIAL_PANEL_TRANSPONDER = 457;
constexpr int SIMVAR_PARTIAL_PANEL_NAV = 458;
constexpr int SIMVAR_NAV_AVAILABLE = 620;
constexpr int SIMVAR_STRUCT_REALISM_VARS = 683;
constexpr int SIMVAR_IS_SLEW_ACTIVE = 734;

// Unit ids of the unit table.
constexpr int UNITS_NUMBER = 50;
constexpr int UNITS_SECONDS = 115;
constexpr int UNITS_ENUM = 143;

class ModuleSim {
 public:
  // Reads a variable in the given unit; 0 on success.
  virtual int VarGet(int id, int unit, double* value, int index) = 0;
  // Sets a structure variable (STRUCT REALISM VARS) from a record of `size`
  // bytes; 0 on success.
  virtual int VarSetStruct(int id, const void* record, int size) = 0;

 protected:
  ~ModuleSim() = default;
};

inline ModuleSim* UserSimGet() { return g_Sim1Services.UserSimGet ? g_Sim1Services.UserSimGet() : nullptr; }

// The world-object interface of objects in the world.
// {F33D07CA-04D7-4EF7-B047-B1A5F4F2D17F}
inline constexpr GUID IID_ISimWorldObject = {
    0xF33D07CA, 0x04D7, 0x4EF7, {0xB0, 0x47, 0xB1, 0xA5, 0xF4, 0xF2, 0xD1, 0x7F}};

class ISimWorldObject : public IUnknown {
 public:
  // The first state-bit test: true once the object is in place in the world.
  virtual bool IsStateBitSet() = 0;

 protected:
  ~ISimWorldObject() = default;
};
