// The pilot records' start and stop as the executive's start-up and
// shutdown call them. The pilot-records subsystem fills the entries when it
// is built into the program; while they are empty there are no records.
#pragma once

#include "core/src/academy/academy_services.h"

inline void LogbookSystemInit() {
  if (g_AcademyServices.LogbookSystemInit) g_AcademyServices.LogbookSystemInit();
}
inline void LogbookSystemDeinit() {
  if (g_AcademyServices.LogbookSystemDeinit) g_AcademyServices.LogbookSystemDeinit();
}
inline void RewardSystemInit() {
  if (g_AcademyServices.RewardSystemInit) g_AcademyServices.RewardSystemInit();
}
inline void RewardSystemDeinit() {
  if (g_AcademyServices.RewardSystemDeinit) g_AcademyServices.RewardSystemDeinit();
}
