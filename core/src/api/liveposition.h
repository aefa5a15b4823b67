// The live position record of the user's aircraft: refreshed every 8
// seconds on chain 6, written byte for byte by the crash handler, and sent
// as a usage-analytics event every 113th refresh. Main thread only, except
// that the crash handler reads it as it stands.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/shell/startuplinks_iface.h"

constexpr std::uint32_t LIVE_POSITION_SIZE = 72;
// Refreshes between two analytics events (about 15 minutes).
constexpr std::uint32_t LIVE_POSITION_EVENT_INTERVAL = 113;

struct LIVE_POSITION {
  LIVE_POSITION_HEADER header;  // set at start-up: 72, 1, 0, build number, 0
  std::uint32_t refreshes;      // since start-up
  double latitude;
  double longitude;
  double altitude;
  double heading;
  double airspeed;  // indicated
  double vertical_speed;
};

// The record's first five fields, for start-up to fill.
LIVE_POSITION_HEADER* live_position_header();
// The record as it stands.
const LIVE_POSITION* live_position_get();
// Chain 6 callback.
void live_position_tick(DWORD code, void* data);
// Writes the 72 bytes, little-endian, to the file (a program path); false
// when the file cannot be written.
bool live_position_write(const char* fileName);
// Back to the state of a fresh start.
void live_position_reset_for_test();
