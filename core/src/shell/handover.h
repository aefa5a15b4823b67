// The record a starting instance hands to the running one through
// WM_COPYDATA. Both ends are this program on one machine, so the record
// travels in memory order (little-endian here).
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

constexpr ULONG_PTR HANDOVER_COPYDATA_ID = 0x20000000;
constexpr std::uint32_t HANDOVER_KIND_APP_EVENT = 0;
constexpr std::uint32_t HANDOVER_KIND_FOREGROUND = 1;
constexpr std::uint32_t APP_EVENT_OPEN_FLIGHT = 0x2000D;
constexpr std::uint32_t APP_EVENT_FLIGHT_FILE = 0x20028;
constexpr std::uint32_t APP_EVENT_VIEW_MODEL = 0x2002C;
constexpr std::uint32_t APP_EVENT_COPYDATA = 0x20042;
constexpr int HANDOVER_STRING_SIZE = 260;

struct HANDOVER_RECORD {
  std::uint32_t kind;       // 0: application event
  std::uint32_t event;      // APP_EVENT_OPEN_FLIGHT or APP_EVENT_VIEW_MODEL
  std::uint32_t parameter;  // 39 (.FLT) or the model-view mode
  char first[HANDOVER_STRING_SIZE];   // the flight file or the model path
  char second[HANDOVER_STRING_SIZE];  // the texture path
};
static_assert(sizeof(HANDOVER_RECORD) == 532);
