// What the settings file needs of the sound module: its settings record.
// The sound module fills the entries at its start-up; while they are empty the
// settings file keeps the record alone.
#pragma once

#include <cstdint>

#include "core/src/sound/sound_services.h"

// Output quality 0 to 3 (3: 44100 Hz) and level of detail 0 or 1.
struct SOUND_SETTINGS {
  std::int32_t quality;
  std::int32_t lod;
};
