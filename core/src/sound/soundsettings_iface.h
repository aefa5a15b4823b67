// What the settings file needs of the sound module: its settings record.
// The sound module fills the slots at its start-up; while they are empty the
// settings file keeps the record alone.
#pragma once

#include <cstdint>

// Output quality 0 to 3 (3: 44100 Hz) and level of detail 0 or 1.
struct SOUND_SETTINGS {
  std::int32_t quality;
  std::int32_t lod;
};

// The sound module's current record.
inline void (*g_pfnSoundSettingsGet)(SOUND_SETTINGS* out) = nullptr;
// sound_settings_set: picks the output format and reloads every sound.
inline void (*g_pfnSoundSettingsSet)(const SOUND_SETTINGS* settings) = nullptr;
