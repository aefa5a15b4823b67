// What the rest of the program calls in sound: the frame, the master switch,
// the settings, start-up and the audio manager. The sound module fills the
// table at its start-up and empties it at shutdown; while an entry is empty
// that part is not built or not started, and each caller takes the absent path
// its own code defines.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

struct SOUND_SETTINGS;
class GeoDataCache;
struct AUDIO_VOICE_FORMAT;

struct SoundServices {
  // sound_frame: master on/off transitions, listener, object sounds.
  void (*SoundFrame)() = nullptr;
  // sound_master_switch: the global on/off state of sound.
  int (*SoundMasterSwitch)() = nullptr;
  // XAudioManager::Update; set only while the audio manager is active.
  void (*XAudioManagerUpdate)() = nullptr;
  // The sound module's current record.
  void (*SoundSettingsGet)(SOUND_SETTINGS* out) = nullptr;
  // sound_settings_set: picks the output format and reloads every sound.
  void (*SoundSettingsSet)(const SOUND_SETTINGS* settings) = nullptr;
  // sound_startup: chain handlers and sound sets; sound_shutdown stops them.
  void (*SoundStartup)() = nullptr;
  void (*SoundShutdown)() = nullptr;
  GeoDataCache* (*GeoDataCacheCreate)() = nullptr;
  void (*GeoDataCacheDestroy)(GeoDataCache* cache) = nullptr;
  // XAudioManager::Create, with its default voice format set, then started:
  // true when the manager exists and started.
  bool (*XAudioManagerCreateAndStart)(const AUDIO_VOICE_FORMAT* format) = nullptr;
  // XAudioManager::Shutdown.
  void (*XAudioManagerShutdown)() = nullptr;
  // XAudioManager::DebugOutput: every voice's state into "AudioDbgOut.txt";
  // set only while the audio manager is active.
  void (*XAudioManagerDebugOutput)() = nullptr;
};
inline SoundServices g_SoundServices;
