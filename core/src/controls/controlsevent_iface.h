// What the event procedure hands to the controls: key events as records.
// The controls fill the entry at their start-up; while it is empty no key
// event is handled.
#pragma once

#include <cstdint>

#include "core/src/controls/controls_services.h"
#include "core/src/platform/sys/wintypes.h"

// A key event as the controls procedure and chain 8 receive it.
struct KEY_EVENT_RECORD {
  std::uint32_t id;
  std::int32_t source;
  std::int32_t handled;  // set by whoever took the event
  std::uint64_t data;
};
