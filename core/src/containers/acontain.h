// The container module's start-up, shut-down and messages.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

class IWorld;
class QMID;

// The world registry between messages 54 and 321, else null.
extern IWorld* g_pWorld;
extern unsigned g_categoryAirplane;
extern unsigned g_categoryHelicopter;
extern unsigned g_categoryControlTower;

void module_init_ACONTAIN();
void module_deinit_ACONTAIN();
void ChainMessageHandlerAC(DWORD code, void* data);
// A terrain cell's elevation changed: every container on the ground in the
// cell is placed again where it stands.
void ChainMessageElevationChangedHandler(const QMID& cell);
// Flips the aircraft-label display flag; the new value.
int aircraft_labels_toggle();
int aircraft_labels_shown();
// Fills the shell's slots of the module.
void acontain_services_install();
