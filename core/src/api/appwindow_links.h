// The window layer's calls into the callback chains and the application
// state. Those modules are not linked into every build yet: until they
// are, a broadcast reaches nobody and the application is never exiting.
#pragma once

#include <cstdint>

// Chains the window layer broadcasts on.
constexpr int APP_WINDOW_CHAIN_RENDER_BEGIN = 17;
constexpr int APP_WINDOW_CHAIN_RENDER_END = 18;
constexpr int APP_WINDOW_CHAIN_MESSAGE = 16;
// CHAIN_MESSAGE code: a window's off-screen surface was made anew.
constexpr std::uint32_t APP_WINDOW_MSG_OFFSCREEN_CHANGED = 112;

void chain_broadcast(int chain, std::uint32_t code, void* data) __attribute__((weak));
bool application_is_exiting() __attribute__((weak));

inline void app_window_chain_broadcast(int chain, std::uint32_t code, void* data) {
  if (&chain_broadcast) chain_broadcast(chain, code, data);
}

inline bool app_window_app_exiting() { return &application_is_exiting ? application_is_exiting() : false; }
