// What other subsystems need of the simulation framework: the user's
// simulation and its variables, and the world-object interface. The
// framework fills its table at start-up; while the entry is empty there is
// no user simulation.
#pragma once

#include <cstdint>

#include "core/src/scenery/simworldobject_iface.h"
#include "core/src/sim1/common/isim.h"
#include "core/src/sim1/common/sim1_services.h"
#include "core/src/sim1/common/simvartables.h"

// Unit ids of the unit table.
constexpr int UNITS_NUMBER = 50;
constexpr int UNITS_SECONDS = 115;
constexpr int UNITS_ENUM = 143;
constexpr int UNITS_MASK = 145;

inline ISim* UserSimGet() { return g_Sim1Services.UserSimGet ? g_Sim1Services.UserSimGet() : nullptr; }
