// The pilot records' start and stop as the executive's start-up and
// shutdown call them. The pilot-records subsystem fills the slots when it
// is built into the program; while they are empty there are no records.
#pragma once

inline void (*g_pfnLogbookSystemInit)() = nullptr;
inline void (*g_pfnLogbookSystemDeinit)() = nullptr;
inline void (*g_pfnRewardSystemInit)() = nullptr;
inline void (*g_pfnRewardSystemDeinit)() = nullptr;

inline void LogbookSystemInit() {
  if (g_pfnLogbookSystemInit) g_pfnLogbookSystemInit();
}
inline void LogbookSystemDeinit() {
  if (g_pfnLogbookSystemDeinit) g_pfnLogbookSystemDeinit();
}
inline void RewardSystemInit() {
  if (g_pfnRewardSystemInit) g_pfnRewardSystemInit();
}
inline void RewardSystemDeinit() {
  if (g_pfnRewardSystemDeinit) g_pfnRewardSystemDeinit();
}
