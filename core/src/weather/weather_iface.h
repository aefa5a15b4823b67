// What the loading screen needs of the weather subsystem. It fills the slot
// at start-up; while it is empty there is nothing to refresh.
#pragma once

// Weather_RefreshVisuals: re-seeds the sky after a weather change.
inline void (*g_pfnWeatherRefreshVisuals)() = nullptr;

inline void Weather_RefreshVisuals() {
  if (g_pfnWeatherRefreshVisuals) g_pfnWeatherRefreshVisuals();
}
