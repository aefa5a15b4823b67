// What the object base needs of an object's system manager to keep failed
// and armed systems in saved flights. The system manager fills the table at
// its start-up and empties it at shutdown; while an entry is empty no
// system state is written or read.
#pragma once

#include <cstdint>

class SystemManager;

// One failable system as a saved flight keeps it.
struct SYSTEM_FAILURE_STATE {
  std::uint8_t id[16];
  std::int32_t subIndex;
  float health;  // 1 = intact
  std::int32_t armed;
  std::int32_t armedFromTime;
  std::int32_t armedToTime;
};

struct SystemManagerServices {
  // The number of systems in the manager's list.
  int (*SystemCount)(SystemManager* manager) = nullptr;
  // The k-th system of the list; false past its end.
  bool (*SystemStateGet)(SystemManager* manager, int k, SYSTEM_FAILURE_STATE* out) = nullptr;
  // The system with that identifier and sub-index, or null.
  void* (*SystemFind)(SystemManager* manager, const std::uint8_t* id, int subIndex) = nullptr;
  // Health and armed flag; a change of the armed flag marks the system changed.
  void (*SystemHealthSet)(void* system, float health, int armed) = nullptr;
  // The armed window and the time within it at which the failure fires.
  void (*SystemArmedTimesSet)(void* system, int fromTime, int toTime, int failureTime) = nullptr;
};
inline SystemManagerServices g_SystemManagerServices;
