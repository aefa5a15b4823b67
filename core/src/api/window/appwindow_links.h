// The window layer's calls into the callback chains and the application
// state, with the chain numbers and message codes it uses.
#pragma once

#include <cstdint>

#include "core/src/api/apiapp.h"
#include "core/src/api/chain/chain.h"

// Chains the window layer broadcasts on around off-screen rendering.
constexpr int APP_WINDOW_CHAIN_RENDER_BEGIN = 17;
constexpr int APP_WINDOW_CHAIN_RENDER_END = 18;
constexpr int APP_WINDOW_CHAIN_MESSAGE = CHAIN_MESSAGE;
// CHAIN_MESSAGE code: a window's off-screen surface was made anew.
constexpr std::uint32_t APP_WINDOW_MSG_OFFSCREEN_CHANGED = 112;

inline void app_window_chain_broadcast(int chain, std::uint32_t code, void* data) {
  chain_broadcast(chain, code, data);
}

inline bool app_window_app_exiting() { return application_is_exiting() != 0; }
