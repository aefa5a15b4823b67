// The session description's flags word (Multi::GetSessionDesc). The
// multiplayer module fills the entry while a session exists; while it is
// empty the flags read as 0.
#pragma once

#include <cstdint>

#include "core/src/multiplayer/multiplayer_services.h"

// Bit 5: clients may use the map and go-to commands.
constexpr std::uint32_t SESSION_FLAG_CLIENT_MAP = 0x20;
// Bit 10: slew mode is allowed.
constexpr std::uint32_t SESSION_FLAG_ALLOW_SLEW = 0x400;
