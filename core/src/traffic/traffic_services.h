// What the rest of the program calls in the living world and the traffic. The
// traffic module fills the table at its start-up and empties it at shutdown;
// while an entry is empty that part is not built or not started, and each
// caller takes the absent path its own code defines.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class IZivAzotainer;
struct ISimPropertySet;

struct TrafficServices {
  // What the application shell needs of the traffic manager and the living
  // world at start-up and shutdown. Filled when they are built into the
  // program; while an entry is null there is no traffic.
  // living_world_init.
  void (*LivingWorldInit)() = nullptr;
  // living_world_deinit.
  void (*LivingWorldDeinit)() = nullptr;
  // Constructs the program-wide CTrafficManager.
  void (*TrafficManagerCreate)() = nullptr;
  // traffic_init: the "ITrafficInfo" panel service and its handlers.
  void (*TrafficInit)() = nullptr;
  // traffic_deinit.
  void (*TrafficDeinit)() = nullptr;
  // BoatManager::ProcessOutstandingCells and FreewayTrafficManager::ForceLoad.
  void (*BoatManagerProcessOutstandingCells)() = nullptr;
  void (*FreewayTrafficManagerForceLoad)() = nullptr;
  // The traffic manager's part of a container's mission set: its save, and
  // its load (S_OK or the failure). Empty while there is no traffic manager.
  void (*TrafficContainerSave)(IZivAzotainer* container, ISimPropertySet* set) = nullptr;
  HRESULT (*TrafficContainerLoad)(IZivAzotainer* container, ISimPropertySet* set) = nullptr;
};
inline TrafficServices g_TrafficServices;
