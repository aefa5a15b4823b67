// The built-in key events' tables, generated at build time from the token
// list: 1,095 tokens (25 of them without a name) and 4 aliases.
#pragma once

#include "core/src/controls/controlsdata.h"

constexpr std::uint32_t CONTROLS_EVENT_TOKEN_COUNT = 1095;
constexpr std::uint32_t CONTROLS_EVENT_ALIAS_COUNT = 4;

extern const ControlsDataRecord g_ControlsEventTokens[CONTROLS_EVENT_TOKEN_COUNT];
extern const ControlsDataRecord g_ControlsEventAliases[CONTROLS_EVENT_ALIAS_COUNT];
