// What other subsystems need of the simulation framework: the user's
// simulation and its variables, and the world-object interface. The
// framework fills its table at start-up; while the entry is empty there is
// no user simulation.
#pragma once

#include <cstdint>

#include "core/src/scenery/simworldobject_iface.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/sim1_services.h"

// Simulation variables read or set from outside the framework.
constexpr int SIMVAR_PARTIAL_PANEL_ADF = 445;
constexpr int SIMVAR_PARTIAL_PANEL_TRANSPONDER = 457;
constexpr int SIMVAR_PARTIAL_PANEL_NAV = 458;
constexpr int SIMVAR_NAV_AVAILABLE = 620;
constexpr int SIMVAR_STRUCT_REALISM_VARS = 683;
constexpr int SIMVAR_IS_SLEW_ACTIVE = 734;
constexpr int SIMVAR_ENGINE_CONTROL_SELECT = 304;
constexpr int SIMVAR_NUMBER_OF_ENGINES = 305;
constexpr int SIMVAR_ENGINE_TYPE = 311;
constexpr int SIMVAR_COM_AVAILABLE = 603;
constexpr int SIMVAR_PUSHBACK_STATE = 717;

// Unit ids of the unit table.
constexpr int UNITS_NUMBER = 50;
constexpr int UNITS_SECONDS = 115;
constexpr int UNITS_ENUM = 143;
constexpr int UNITS_MASK = 145;

inline ISim* UserSimGet() { return g_Sim1Services.UserSimGet ? g_Sim1Services.UserSimGet() : nullptr; }
